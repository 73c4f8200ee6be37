// The page control and its tab strip, driven the way a user and a screen
// reader drive them: filling, pages built on demand, mouse, keys, rows of
// tabs and their scrolling, the accessibility tree.
#include "tabs/PageControl.h"
#include "tabs/TabStrip.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionTab>
#include <QToolButton>
#include <QtTest>

namespace {

QString Caption(int index)
{
    return QStringLiteral("Module %1").arg(index);
}

// A control whose lazy pages are labels showing their caption; built lists
// the indexes the factory was asked for, in order.
struct Pages {
    explicit Pages(int tabs, QTabWidget::TabPosition position = QTabWidget::North) : control(position)
    {
        control.setPageFactory([this](int index) {
            built << index;
            return new QLabel(control.tabText(index));
        });
        control.reserve(tabs);
        for (int index = 0; index < tabs; ++index)
            control.addLazyTab(Caption(index));
    }

    bool Show(int width = 400)
    {
        control.resize(width, 300);
        control.show();
        return QTest::qWaitForWindowExposed(&control);
    }

    QString ShownCaption() const
    {
        const auto* label = qobject_cast<QLabel*>(control.currentWidget());
        return label && label->isVisible() ? label->text() : QString();
    }

    PageControl control;
    QList<int> built;
};

// Runs the posted layout requests, and the ones they post in turn.
void RunPostedEvents()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents();
}

QToolButton* ScrollButton(const TabStrip& strip, const char* name)
{
    return strip.findChild<QToolButton*>(QLatin1String(name));
}

// How wide the drawn label of a tab is, from its leftmost to its rightmost
// inked pixel.
int InkWidth(const TabStrip& strip, int index)
{
    QStyleOptionTab option;
    strip.initStyleOption(&option, index);
    option.rect.moveTopLeft(QPoint(0, 0));
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(strip.font());
    strip.style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, &strip);
    painter.end();
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

} // namespace

class tst_PageControl : public QObject {
    Q_OBJECT

private slots:
    void filling();
    void captionsAsWritten_data();
    void captionsAsWritten();
    void buildingOnDemand();
    void mousePress_data();
    void mousePress();
    void keys_data();
    void keys();
    void wrapping_data();
    void wrapping();
    void rowsDrawnApart_data();
    void rowsDrawnApart();
    void scrolling();
    void relayout();
    void repaintsWhatChanged_data();
    void repaintsWhatChanged();
    void sizeHints();
    void accessibility();
};

void tst_PageControl::filling()
{
    const int tabs = 20000;
    Pages pages(0);
    QSignalSpy changed(&pages.control, &PageControl::currentChanged);
    for (int index = 0; index < tabs; ++index)
        QCOMPARE(pages.control.addLazyTab(Caption(index)), index);

    QCOMPARE(pages.control.count(), tabs);
    QCOMPARE(pages.control.tabStrip()->count(), tabs);
    QCOMPARE(pages.control.tabText(0), Caption(0));
    QCOMPARE(pages.control.tabText(tabs - 1), Caption(tabs - 1));
    QCOMPARE(pages.control.tabText(tabs), QString());
    QCOMPARE(pages.control.currentIndex(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 0);

    // Hidden, nothing is built: not the current page, nor one made current.
    pages.control.setCurrentIndex(tabs / 2);
    pages.control.setCurrentIndex(tabs); // out of range: ignored
    QCOMPARE(pages.control.currentIndex(), tabs / 2);
    QCOMPARE(pages.control.currentWidget(), nullptr);
    QCOMPARE(pages.control.widget(0), nullptr);
    QCOMPARE(pages.built, QList<int>());

    // Laid out in one go on demand: the last tab ends where the strip's hint does.
    const TabStrip& strip = *pages.control.tabStrip();
    QCOMPARE(strip.tabRect(tabs - 1).right() - strip.tabRect(0).left() + 1, strip.sizeHint().width());
}

void tst_PageControl::captionsAsWritten_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("asMnemonic"); // what a mnemonic-reading label would show

    QTest::newRow("lone ampersand") << "&" << "";
    QTest::newRow("inside") << "R&D" << "RD";
    QTest::newRow("doubled") << "&&" << "&";
    QTest::newRow("before a space") << "Scopes & Plug-ins" << "Scopes  Plug-ins";
}

void tst_PageControl::captionsAsWritten()
{
    QFETCH(QString, caption);
    QFETCH(QString, asMnemonic);
    Pages pages(1);
    pages.control.addLazyTab(caption);
    pages.control.setTabText(0, caption);
    QVERIFY(pages.Show());
    const TabStrip& strip = *pages.control.tabStrip();

    QCOMPARE(pages.control.tabText(0), caption);
    QCOMPARE(pages.control.tabText(1), caption);
    // Every '&' is drawn: the label's ink reaches further than the text a
    // mnemonic-reading label would leave.
    const QFontMetrics metrics(strip.font());
    const int ampersand = metrics.horizontalAdvance(QLatin1Char('&'));
    const int ink = InkWidth(strip, 1);
    QVERIFY2(ink > metrics.horizontalAdvance(asMnemonic) + ampersand / 2, qPrintable(QString::number(ink)));
    QCOMPARE(strip.tabRect(0).width(), strip.tabRect(1).width());

    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(pages.control.tabStrip());
    QVERIFY(tabs);
    QCOMPARE(tabs->child(1)->text(QAccessible::Name), caption);
}

void tst_PageControl::buildingOnDemand()
{
    Pages pages(50);
    auto* given = new QLabel(QStringLiteral("given"));
    const int givenIndex = pages.control.addTab(given, QStringLiteral("Given"));
    QCOMPARE(pages.control.widget(givenIndex), given);
    QCOMPARE(pages.control.indexOf(given), givenIndex);

    QSignalSpy changed(&pages.control, &PageControl::currentChanged);
    QSignalSpy builtSpy(&pages.control, &PageControl::pageBuilt);
    QList<QWidget*> currentOnSignal;
    connect(&pages.control, &PageControl::currentChanged, this,
            [&] { currentOnSignal << pages.control.currentWidget(); });

    // Shown: only the current page is built.
    QVERIFY(pages.Show());
    QCOMPARE(pages.built, QList<int>{0});
    QCOMPARE(pages.ShownCaption(), Caption(0));
    QCOMPARE(builtSpy.count(), 1);
    QCOMPARE(builtSpy.first().at(0).toInt(), 0);
    QCOMPARE(builtSpy.first().at(1).value<QWidget*>(), pages.control.widget(0));
    QCOMPARE(pages.control.widget(1), nullptr);

    // Made current while visible: built before the signal.
    pages.control.setCurrentIndex(7);
    QCOMPARE(pages.built, (QList<int>{0, 7}));
    QCOMPARE(pages.ShownCaption(), Caption(7));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 7);
    QCOMPARE(currentOnSignal, QList<QWidget*>{pages.control.widget(7)});
    QCOMPARE(pages.control.indexOf(pages.control.widget(7)), 7);
    QWidget stranger;
    QCOMPARE(pages.control.indexOf(&stranger), -1);

    // A page already built is shown again, not built again; a given page is
    // never asked of the factory.
    pages.control.setCurrentIndex(0);
    pages.control.setCurrentWidget(given);
    QCOMPARE(pages.control.currentIndex(), givenIndex);
    QCOMPARE(pages.built, (QList<int>{0, 7}));

    // ensurePage builds without making current.
    QWidget* ensured = pages.control.ensurePage(30);
    QVERIFY(ensured);
    QCOMPARE(pages.control.widget(30), ensured);
    QCOMPARE(pages.control.currentIndex(), givenIndex);
    QCOMPARE(pages.control.ensurePage(30), ensured);
    QCOMPARE(pages.control.ensurePage(pages.control.count()), nullptr);

    // Dropping deletes the page; it is built anew when next shown.
    QPointer<QWidget> dropped = pages.control.widget(7);
    pages.control.dropPage(7);
    QVERIFY(dropped.isNull());
    QCOMPARE(pages.control.widget(7), nullptr);
    pages.control.setCurrentIndex(7);
    QCOMPARE(pages.built, (QList<int>{0, 7, 30, 7}));
    QCOMPARE(pages.ShownCaption(), Caption(7));

    // The current page cannot be dropped.
    const QPointer<QWidget> current = pages.control.currentWidget();
    pages.control.dropPage(7);
    QVERIFY(current);
    QCOMPARE(pages.control.widget(7), current.data());
    QCOMPARE(pages.ShownCaption(), Caption(7));

    // Hidden again, a change of page builds nothing until shown.
    pages.control.hide();
    pages.control.setCurrentIndex(40);
    QCOMPARE(pages.control.currentWidget(), nullptr);
    QCOMPARE(pages.built.size(), 4);
    pages.control.show();
    QCOMPARE(pages.built.last(), 40);
    QCOMPARE(pages.ShownCaption(), Caption(40));
}

void tst_PageControl::mousePress_data()
{
    QTest::addColumn<QTabWidget::TabPosition>("position");
    QTest::addColumn<int>("index");

    QTest::newRow("north, second tab") << QTabWidget::North << 1;
    QTest::newRow("north, last tab") << QTabWidget::North << 4;
    QTest::newRow("south, first tab") << QTabWidget::South << 0;
    QTest::newRow("south, middle tab") << QTabWidget::South << 2;
}

void tst_PageControl::mousePress()
{
    QFETCH(QTabWidget::TabPosition, position);
    QFETCH(int, index);
    Pages pages(5, position);
    pages.control.setCurrentIndex(3);
    QVERIFY(pages.Show());
    TabStrip& strip = *pages.control.tabStrip();

    // The tabs sit above the pages for North, below them for South.
    const QRect page(pages.control.currentWidget()->mapTo(&pages.control, QPoint(0, 0)),
                     pages.control.currentWidget()->size());
    if (position == QTabWidget::North)
        QVERIFY(strip.geometry().center().y() < page.top());
    else
        QVERIFY(strip.geometry().center().y() > page.bottom());

    QTest::mouseClick(&strip, Qt::RightButton, {}, strip.tabRect(index).center());
    QCOMPARE(pages.control.currentIndex(), 3);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(index).center());
    QCOMPARE(pages.control.currentIndex(), index);
    QCOMPARE(pages.ShownCaption(), Caption(index));
    // Either edge of a tab belongs to it.
    QCOMPARE(strip.tabAt(strip.tabRect(index).topLeft()), index);
    QCOMPARE(strip.tabAt(strip.tabRect(index).bottomRight()), index);
}

void tst_PageControl::keys_data()
{
    QTest::addColumn<bool>("toStrip"); // else to the current page
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Right on the strip") << true << int(Qt::Key_Right) << none << 1 << 2;
    QTest::newRow("Left on the strip") << true << int(Qt::Key_Left) << none << 1 << 0;
    QTest::newRow("Left stops at the first tab") << true << int(Qt::Key_Left) << none << 0 << 0;
    QTest::newRow("Right stops at the last tab") << true << int(Qt::Key_Right) << none << 4 << 4;
    QTest::newRow("Right on a page is the page's") << false << int(Qt::Key_Right) << none << 1 << 1;
    QTest::newRow("Ctrl+Tab") << false << int(Qt::Key_Tab) << ctrl << 1 << 2;
    QTest::newRow("Ctrl+Tab wraps") << false << int(Qt::Key_Tab) << ctrl << 4 << 0;
    QTest::newRow("Ctrl+Shift+Tab") << false << int(Qt::Key_Tab) << ctrlShift << 1 << 0;
    QTest::newRow("Ctrl+Shift+Tab as Backtab wraps") << true << int(Qt::Key_Backtab) << ctrlShift << 0 << 4;
    QTest::newRow("Ctrl+PageDown") << false << int(Qt::Key_PageDown) << ctrl << 2 << 3;
    QTest::newRow("Ctrl+PageUp on the strip") << true << int(Qt::Key_PageUp) << ctrl << 2 << 1;
    QTest::newRow("PageDown alone is the page's") << false << int(Qt::Key_PageDown) << none << 2 << 2;
}

void tst_PageControl::keys()
{
    QFETCH(bool, toStrip);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, from);
    QFETCH(int, expected);
    Pages pages(5);
    pages.control.setCurrentIndex(from);
    QVERIFY(pages.Show());

    QWidget* target = toStrip ? static_cast<QWidget*>(pages.control.tabStrip()) : pages.control.currentWidget();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCOMPARE(pages.control.currentIndex(), expected);
    QCOMPARE(pages.ShownCaption(), Caption(expected));
}

void tst_PageControl::wrapping_data()
{
    QTest::addColumn<QTabWidget::TabPosition>("position");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("rows");

    QTest::newRow("one row") << QTabWidget::North << 3 << 1;
    QTest::newRow("north, wrapped") << QTabWidget::North << 12 << 0;
    QTest::newRow("south, wrapped") << QTabWidget::South << 12 << 0;
}

// Tabs that do not fit wrap into rows, in order, each row starting at the
// left; up to MaxRows rows are all shown and the pages sit clear of them.
void tst_PageControl::wrapping()
{
    QFETCH(QTabWidget::TabPosition, position);
    QFETCH(int, tabs);
    QFETCH(int, rows);
    Pages pages(tabs, position);
    QVERIFY(pages.Show());
    TabStrip& strip = *pages.control.tabStrip();
    const QRect area = strip.tabArea();
    const int height = strip.tabRect(0).height();
    if (rows == 0)
        QVERIFY(strip.rowCount() > 1 && strip.rowCount() <= TabStrip::MaxRows);
    else
        QCOMPARE(strip.rowCount(), rows);
    QCOMPARE(area, strip.rect());
    QVERIFY(!ScrollButton(strip, "ScrollUpButton")->isVisible());
    QCOMPARE(strip.height(), strip.rowCount() * height);
    QCOMPARE(strip.heightForWidth(strip.width()), strip.height());

    QCOMPARE(strip.tabRect(0).topLeft(), area.topLeft());
    int row = 0;
    for (int index = 1; index < tabs; ++index) {
        const QRect previous = strip.tabRect(index - 1);
        const QRect tab = strip.tabRect(index);
        QVERIFY(area.contains(tab));
        if (tab.top() == previous.top()) {
            QCOMPARE(tab.left(), previous.right() + 1);
        } else {
            // A new row only for a tab that did not fit on the last one.
            ++row;
            QCOMPARE(tab.top(), previous.bottom() + 1);
            QCOMPARE(tab.left(), area.left());
            QVERIFY(previous.right() + tab.width() > area.right());
        }
        QCOMPARE(strip.tabAt(tab.center()), index);
    }
    QCOMPARE(row + 1, strip.rowCount());

    // The pages sit clear of every row.
    const QRect page(pages.control.currentWidget()->mapTo(&pages.control, QPoint(0, 0)),
                     pages.control.currentWidget()->size());
    QVERIFY(!page.intersects(strip.geometry()));
    if (position == QTabWidget::North)
        QVERIFY(page.top() > strip.geometry().bottom());
    else
        QVERIFY(page.bottom() < strip.geometry().top());

    // A press and a screen reader find a tab on the last row.
    const QRect last = strip.tabRect(tabs - 1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&strip);
    const QPoint onScreen = strip.mapToGlobal(last.center());
    QCOMPARE(list->childAt(onScreen.x(), onScreen.y()), list->child(tabs - 1));
    QVERIFY(!list->child(tabs - 1)->state().offscreen);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, last.center());
    QCOMPARE(pages.control.currentIndex(), tabs - 1);
    QCOMPARE(pages.ShownCaption(), Caption(tabs - 1));

    // Wider, the tabs take fewer rows, and the strip and pages follow.
    pages.control.resize(4000, 300);
    RunPostedEvents();
    QCOMPARE(strip.rowCount(), 1);
    QCOMPARE(strip.height(), height);
}

void tst_PageControl::rowsDrawnApart_data()
{
    QTest::addColumn<QTabWidget::TabPosition>("position");
    QTest::newRow("north") << QTabWidget::North;
    QTest::newRow("south") << QTabWidget::South;
}

// The current tab stands out within its own row: a row between two others
// looks the same whether the current tab is on the row before it or on the
// row after it.
void tst_PageControl::rowsDrawnApart()
{
    QFETCH(QTabWidget::TabPosition, position);
    Pages pages(12, position);
    QVERIFY(pages.Show());
    TabStrip& strip = *pages.control.tabStrip();
    QVERIFY(strip.rowCount() >= 3);
    const int height = strip.tabRect(0).height();
    const QRect middle(strip.tabArea().left(), height, strip.tabArea().width(), height);
    const int last = strip.count() - 1;
    QCOMPARE(strip.tabRect(0).top(), 0);
    QCOMPARE(strip.tabRect(last).top(), (strip.rowCount() - 1) * height);
    const auto middleRow = [&](int current) {
        pages.control.setCurrentIndex(current);
        RunPostedEvents();
        return strip.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(middle);
    };
    const QImage belowCurrent = middleRow(0);
    const QImage aboveCurrent = middleRow(last);
    QCOMPARE(belowCurrent, aboveCurrent);
}

void tst_PageControl::scrolling()
{
    Pages few(3);
    QVERIFY(few.Show());
    const TabStrip& fitting = *few.control.tabStrip();
    QVERIFY(!ScrollButton(fitting, "ScrollUpButton")->isVisible());
    QVERIFY(!ScrollButton(fitting, "ScrollDownButton")->isVisible());
    QCOMPARE(fitting.tabArea(), fitting.rect());

    // Tabs added to a shown control wrap; beyond MaxRows rows they bring the
    // buttons, and the strip stays MaxRows rows high.
    for (int index = 3; index < 200; ++index)
        few.control.addLazyTab(Caption(index));
    RunPostedEvents();
    QCOMPARE(fitting.width(), few.control.width());
    QVERIFY(ScrollButton(fitting, "ScrollUpButton")->isVisible());
    QCOMPARE(fitting.height(), TabStrip::MaxRows * fitting.tabRect(0).height());

    Pages pages(200);
    QVERIFY(pages.Show(300));
    TabStrip& strip = *pages.control.tabStrip();
    QToolButton* back = ScrollButton(strip, "ScrollUpButton");
    QToolButton* forward = ScrollButton(strip, "ScrollDownButton");
    QVERIFY(back->isVisible());
    QVERIFY(forward->isVisible());
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    const QRect area = strip.tabArea();
    const int height = strip.tabRect(0).height();
    QCOMPARE(area.height(), TabStrip::MaxRows * height);
    QVERIFY(!area.intersects(back->geometry()));
    QVERIFY(!area.intersects(forward->geometry()));
    QCOMPARE(strip.tabRect(0).topLeft(), area.topLeft());
    QCOMPARE(strip.tabAt(back->geometry().center()), -1);
    // The tab drawn first in view, at the top left.
    const auto firstShown = [&] {
        const int index = strip.tabAt(area.topLeft());
        return strip.tabRect(index).topLeft() == area.topLeft() ? index : -1;
    };

    // The current tab is scrolled into view, whichever way it becomes current.
    pages.control.setCurrentIndex(150);
    QVERIFY(area.contains(strip.tabRect(150)));
    QVERIFY(!area.intersects(strip.tabRect(0)));
    QVERIFY(back->isEnabled());
    QTest::keyClick(&strip, Qt::Key_Right);
    QVERIFY(area.contains(strip.tabRect(151)));
    pages.control.setCurrentIndex(2);
    QVERIFY(area.contains(strip.tabRect(2)));

    // The buttons step one row; the last row can be reached and no further.
    pages.control.setCurrentIndex(0);
    const QList<int> built = pages.built;
    QCOMPARE(strip.firstShownRow(), 0);
    QCOMPARE(firstShown(), 0);
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(strip.firstShownRow(), 1);
    const int secondRow = firstShown();
    QVERIFY(secondRow > 0);
    QCOMPARE(strip.tabRect(secondRow - 1).bottom(), area.top() - 1);
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(firstShown(), 0);
    for (int clicks = 0; forward->isEnabled() && clicks < pages.control.count(); ++clicks)
        QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(strip.firstShownRow(), strip.rowCount() - TabStrip::MaxRows);
    QCOMPARE(strip.tabRect(199).bottom(), area.bottom());
    QVERIFY(area.contains(strip.tabRect(199)));
    QCOMPARE(pages.control.currentIndex(), 0); // scrolling selects nothing

    // The wheel scrolls: a notch up goes back a row, a notch down on one.
    const auto wheel = [&](int angle) {
        QWheelEvent event(QPointF(area.center()), QPointF(strip.mapToGlobal(area.center())), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&strip, &event);
    };
    wheel(1000 * 120);
    QCOMPARE(firstShown(), 0);
    wheel(-120);
    QCOMPARE(firstShown(), secondRow);
    wheel(60);
    QCOMPARE(firstShown(), secondRow);
    wheel(60);
    QCOMPARE(firstShown(), 0);
    QCOMPARE(pages.control.currentIndex(), 0);
    QCOMPARE(pages.built, built); // tabs scrolled past are not built

    // A press lands on the tab drawn there, scrolled or not.
    wheel(-2 * 120);
    QCOMPARE(strip.firstShownRow(), 2);
    const int shown = firstShown();
    QVERIFY(shown > secondRow);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(shown + 1).center());
    QCOMPARE(pages.control.currentIndex(), shown + 1);
}

void tst_PageControl::relayout()
{
    Pages pages(3);
    const TabStrip& strip = *pages.control.tabStrip();
    const QRect first = strip.tabRect(0);
    QCOMPARE(strip.tabRect(1).left(), first.right() + 1);

    // A longer caption widens its tab and pushes the tabs after it along.
    pages.control.setTabText(0, Caption(0) + QStringLiteral(" and more"));
    QVERIFY(strip.tabRect(0).width() > first.width());
    QCOMPARE(strip.tabRect(1).left(), strip.tabRect(0).right() + 1);

    // A larger font measures every tab again.
    const QRect second = strip.tabRect(2);
    QFont font = pages.control.font();
    font.setPointSizeF(font.pointSizeF() * 2);
    pages.control.setFont(font);
    QVERIFY(strip.tabRect(2).width() > second.width());
    QVERIFY(strip.tabRect(2).height() > second.height());
    QCOMPARE(strip.sizeHint().height(), strip.tabRect(2).height());
}

// A change of the current tab repaints only the parts it changed: what is on
// screen afterwards must be what a whole repaint draws, whether the new tab
// is a neighbour, in another row in view, or scrolled into view.
void tst_PageControl::repaintsWhatChanged_data()
{
    QTest::addColumn<QString>("style");
    // Fusion draws a tab alike beside the selected one or not; the Windows
    // style does not.
    QTest::newRow("Fusion") << "Fusion";
    QTest::newRow("Windows") << "Windows";
}

void tst_PageControl::repaintsWhatChanged()
{
    QFETCH(QString, style);
    const QString before = QApplication::style()->name();
    QApplication::setStyle(style);
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(before); });
    QCOMPARE(QApplication::style()->name().toLower(), style.toLower());
    for (const auto position : {QTabWidget::North, QTabWidget::South}) {
        Pages pages(200, position);
        QVERIFY(pages.Show(300));
        const auto onScreen = [&] {
            return pages.control.screen()
                ->grabWindow(pages.control.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const auto whole = [&] { return pages.control.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const TabStrip& strip = *pages.control.tabStrip();
        const int height = strip.tabRect(0).height();
        const int belowFirstRow = strip.tabAt(strip.tabRect(0).center() + QPoint(0, height));
        QVERIFY(belowFirstRow > 0);
        for (const int index : {1, 2, 1, belowFirstRow, 150, 151, 3, 0}) {
            pages.control.setCurrentIndex(index);
            QTRY_COMPARE(pages.ShownCaption(), Caption(index));
            RunPostedEvents();
            QCoreApplication::processEvents();
            QTRY_COMPARE(onScreen(), whole());
        }
    }
}

void tst_PageControl::sizeHints()
{
    Pages some(30);
    Pages many(5000);
    QVERIFY(some.Show(300));
    QVERIFY(many.Show(300));
    const TabStrip& strip = *many.control.tabStrip();

    QCOMPARE(strip.sizeHint().height(), strip.tabRect(0).height());
    QCOMPARE(strip.minimumSizeHint().height(), strip.tabRect(0).height());
    QCOMPARE(many.control.minimumSizeHint(), some.control.minimumSizeHint());
    QCOMPARE(many.control.sizeHint().width(), some.control.sizeHint().width());
    QVERIFY(many.control.minimumSizeHint().width() < 300);

    // The page area sits inside the frame, clear of the strip.
    const QRect page(many.control.currentWidget()->mapTo(&many.control, QPoint(0, 0)),
                     many.control.currentWidget()->size());
    QVERIFY(!page.intersects(strip.geometry()));
    QVERIFY(many.control.rect().contains(page));

    // An empty control has no strip to show.
    PageControl empty(QTabWidget::North);
    QCOMPARE(empty.count(), 0);
    QCOMPARE(empty.currentIndex(), -1);
    QCOMPARE(empty.tabStrip()->sizeHint(), QSize(0, 0));
    QCOMPARE(empty.ensurePage(0), nullptr);
}

void tst_PageControl::accessibility()
{
    Pages pages(4);
    pages.control.addLazyTab(QStringLiteral("R&D"));
    QVERIFY(pages.Show());

    // The strip is found from the control, as a screen reader walks the tree.
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(&pages.control);
    QVERIFY(control);
    QAccessibleInterface* list = nullptr;
    for (int index = 0; index < control->childCount(); ++index) {
        if (control->child(index) && control->child(index)->role() == QAccessible::PageTabList)
            list = control->child(index);
    }
    QVERIFY(list);
    QCOMPARE(list->object(), pages.control.tabStrip());
    QVERIFY(list->childCount() >= pages.control.count());

    const QStringList captions{Caption(0), Caption(1), Caption(2), Caption(3), QStringLiteral("R&D")};
    for (int index = 0; index < captions.size(); ++index) {
        QAccessibleInterface* tab = list->child(index);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), captions[index]);
        QCOMPARE(tab->parent(), list);
        QCOMPARE(list->indexOfChild(tab), index);
        QCOMPARE(list->child(index), tab); // the same interface each time
        QCOMPARE(bool(tab->state().selected), index == 0);
        const QRect onScreen = tab->rect();
        QCOMPARE(list->childAt(onScreen.center().x(), onScreen.center().y()), tab);
    }

    QAccessibleInterface* tab = list->child(3);
    QAccessibleActionInterface* actions = tab->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pages.control.currentIndex(), 3);
    QCOMPARE(pages.ShownCaption(), Caption(3));
    QVERIFY(tab->state().selected);
    QVERIFY(!list->child(0)->state().selected);
}

QTEST_MAIN(tst_PageControl)
#include "tst_PageControl.moc"
