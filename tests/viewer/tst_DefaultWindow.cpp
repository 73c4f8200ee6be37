// The catalog window as a user who never asks for more sees it: the controls
// on screen, their classes, names and places, the tab texts and the Info rows
// in file order. The tables were taken from the window as it was before any
// key-, menu- or window-reached feature existed, so such a feature that leaks
// into the default look fails here.
#include "ViewerFixture.h"

#include <QHeaderView>
#include <QTreeView>
#include <QtTest>

using fixture::Catalog;
using fixture::Open;
using fixture::Reports;

namespace {

// Every visible widget below root, depth first in child order: indentation by
// depth, class, object name, geometry relative to its parent.
void Describe(const QWidget& widget, int depth, QStringList& lines)
{
    const QRect r = widget.geometry();
    lines << QStringLiteral("%1%2 '%3' %4,%5 %6x%7")
                 .arg(QString(depth * 2, QLatin1Char(' ')), QString::fromLatin1(widget.metaObject()->className()),
                      widget.objectName())
                 .arg(r.x())
                 .arg(r.y())
                 .arg(r.width())
                 .arg(r.height());
    for (QObject* child : widget.children()) {
        const auto* childWidget = qobject_cast<const QWidget*>(child);
        if (childWidget != nullptr && childWidget->isVisible() && !childWidget->isWindow())
            Describe(*childWidget, depth + 1, lines);
    }
}

QStringList VisibleTree(const QWidget& root)
{
    QStringList lines;
    Describe(root, 0, lines);
    return lines;
}

QStringList TabTexts(const PageControl& tabs)
{
    QStringList texts;
    for (int index = 0; index < tabs.count(); ++index)
        texts << tabs.tabText(index);
    return texts;
}

// The Info list's rows as the view shows them, top to bottom.
QStringList ShownInfoRows(const QTreeView& list)
{
    QStringList rows;
    const QAbstractItemModel* model = list.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void Settle()
{
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

} // namespace

class tst_DefaultWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void looksAsBefore_data();
    void looksAsBefore();
    void infoListAsBefore();

private:
    Catalog catalog_;
};

void tst_DefaultWindow::initTestCase()
{
    catalog_.List("Title,Plug-ins\r\nPage,Amplifiers\r\nTab,7A18\r\nTab,7A26\r\nPage,\"Time Bases\"\r\nTab,7B53A\r\n");
    catalog_.Picture("7A18", 64, 48);
    catalog_.Description("7A18", "Dual trace amplifier\r\n75 MHz\r\n");
    catalog_.Prices("7A18", "Acme,\"1,250.00\"\r\nBolt,90\r\n");
    catalog_.Prices("7A26", "Bolt,300\r\n");
}

void tst_DefaultWindow::looksAsBefore_data()
{
    QTest::addColumn<int>("module"); // whose sheet is brought to the front, -1 for none
    QTest::addColumn<QStringList>("tree");

    // The window's outer bounds are 545 x 398 at 298,122; the offscreen
    // platform's frame is 2 pixels wide on every side, so the tree starts
    // from a client area of 541 x 394 at 300,124.

    QTest::newRow("Info in front") << -1 << QStringList{
        "TTek 'Tek' 300,124 541x394",
        "  PageControl 'Page' 0,0 541x394",
        "    TabStrip '' 0,0 211x25",
        "    QStackedWidget '' 2,25 537x367",
        "      QWidget 'TabInfo' 0,0 537x367",
        "        QTreeView 'InfoList' 0,0 537x367",
        "          QWidget 'qt_scrollarea_viewport' 1,18 535x348",
        "          QHeaderView '' 1,1 535x17",
        "            QWidget 'qt_scrollarea_viewport' 0,0 535x17",
    };
    QTest::newRow("a module sheet in front") << 0 << QStringList{
        "TTek 'Tek' 300,124 541x394",
        "  PageControl 'Page' 0,0 541x394",
        "    TabStrip '' 0,0 211x25",
        "    QStackedWidget '' 2,25 537x367",
        "      QWidget '' 0,0 537x367",
        "        PageControl '' 0,0 537x367",
        "          TabStrip '' 0,342 104x25",
        "          QStackedWidget '' 2,2 533x340",
        "            ModuleSheet '' 0,0 533x340",
        "              SheetSplitter '' 0,0 533x340",
        "                QFrame '' 348,0 185x340",
        "                  SheetSplitter '' 2,2 181x336",
        "                    QTreeView '' 0,92 181x244",
        "                      QWidget 'qt_scrollarea_viewport' 1,18 179x211",
        "                      QHeaderView '' 1,1 179x17",
        "                        QWidget 'qt_scrollarea_viewport' 0,0 179x17",
        "                      QWidget 'qt_scrollarea_hcontainer' 1,229 179x14",
        "                        QScrollBar '' 0,0 179x14",
        "                    QPlainTextEdit '' 0,0 181x89",
        "                      QWidget 'qt_scrollarea_viewport' 1,1 179x87",
        "                    SheetSplitterHandle 'qt_splithandle_' 0,88 181x5",
        "                QWidget '' 0,0 345x340",
        "                  PictureView '' 0,41 345x258",
        "                SheetSplitterHandle 'qt_splithandle_' 344,0 5x340",
    };
}

void tst_DefaultWindow::looksAsBefore()
{
    QFETCH(int, module);
    QFETCH(QStringList, tree);

    Reports reports;
    const auto tek = Open(catalog_.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    if (module >= 0)
        tek->ShowModule(module);
    Settle();

    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(tek->frameGeometry(), QRect(298, 122, 545, 398));
    QCOMPARE(tek->windowTitle(), QStringLiteral("Plug-ins"));
    QCOMPARE(TabTexts(*tek->Page), (QStringList{"Info", "Amplifiers", "Time Bases"}));
    const QStringList actual = VisibleTree(*tek);
    if (actual != tree)
        qWarning().noquote() << "The window shows:\n" + actual.join(QLatin1Char('\n'));
    QCOMPARE(actual, tree);
}

void tst_DefaultWindow::infoListAsBefore()
{
    Reports reports;
    const auto tek = Open(catalog_.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));

    QCOMPARE(ShownInfoRows(*tek->InfoList), (QStringList{"7A18|90|Bolt|1,250.00|Acme", "7A26|300|Bolt|300|Bolt",
                                                        "7B53A||||"}));
    const QHeaderView* header = tek->InfoList->header();
    QCOMPARE(header->count(), 5);
    for (int column = 0; column < header->count(); ++column)
        QCOMPARE(header->sectionSize(column), (QList<int>{80, 50, 165, 50, 165}.at(column)));
    // No sort indicator is drawn, and the view is not sorted by itself.
    QVERIFY(!header->isSortIndicatorShown());
    QVERIFY(!tek->InfoList->isSortingEnabled());
    QCOMPARE(tek->InfoList->currentIndex().isValid(), false);
}

QTEST_MAIN(tst_DefaultWindow)
#include "tst_DefaultWindow.moc"
