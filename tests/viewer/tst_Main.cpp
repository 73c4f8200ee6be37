// The catalog window built on small catalogs made by each test, checked the
// way a user sees it: pages, sheets, Info rows, hints, messages, layout.
#include "ViewerFixture.h"

#include "ImageFit.h"
#include "PictureCache.h"
#include "PictureView.h"
#include "SheetSplitter.h"
#include "SheetText.h"

#include "catalog/Errors.h"
#include "catalog/Number.h"
#include "catalog/Picture.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <jerror.h>

using fixture::Catalog;
using fixture::Chain;
using fixture::ModulePages;
using fixture::Open;
using fixture::Reports;
using fixture::ShowSheet;

namespace {

QStringList TabTexts(const QTabWidget& tabs)
{
    QStringList texts;
    for (int index = 0; index < tabs.count(); ++index)
        texts << tabs.tabText(index);
    return texts;
}

QStringList InfoCells(const TrackingRec& record)
{
    QStringList cells;
    for (int column = 1; column <= 4; ++column)
        cells << record.InfoItem->text(column);
    return cells;
}

QString Native(const std::string& path)
{
    return QString::fromStdString(path);
}

QRect Fitted(const TrackingRec& record)
{
    const catalog::PictureSize picture = record.Image->PictureSize();
    return sheet::FitImage(record.ImagePanel->size(), QSize(picture.width, picture.height), record.AspectRatio,
                           record.Image->geometry());
}

// A mouse event at a screen position: the handle moves under the mouse while
// it is dragged.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class tst_Main : public QObject {
    Q_OBJECT

private slots:
    void init() { catalog::SetDecimalSeparator('.'); }

    void componentList();
    void sheetComposition();
    void moduleFiles();
    void bareFileName();
    void memoChange();
    void localeChange();
    void openDialog();
    void unreadableList_data();
    void unreadableList();
    void failingModule_data();
    void failingModule();
    void priceSummary_data();
    void priceSummary();
    void fitting_data();
    void fitting();
    void fittingFollowsPanel();
    void splitterDrag_data();
    void splitterDrag();
    void infoDoubleClick();
    void pictureDecodedOnFirstPaint();
    void pictureCacheBudget();
    void sheetText();
};

void tst_Main::componentList()
{
    Catalog catalog;
    catalog.List("Title,First\r\n"
                 "Note,spare parts\r\n"
                 "page,Lower\r\n"
                 "Page\r\n"
                 "\r\n"
                 "Page,Amplifiers,extra\r\n"
                 "Tab,\r\n"
                 "Tab,\"Dual Amp\"\r\n"
                 "Tab,Differential,bought 1999\r\n"
                 "TAB,Ignored\r\n"
                 "Page,Empty\r\n"
                 "Page,\"Time Bases\"\n"
                 "Tab,Sweep\n"
                 "Tab,Dual\n"
                 "Title,\"My Catalog\"");
    Reports reports;
    const auto tek = Open(catalog.ListPath());

    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(tek->windowTitle(), QStringLiteral("My Catalog"));
    QCOMPARE(TabTexts(*tek->Page), (QStringList{"Info", "Amplifiers", "Empty", "Time Bases"}));
    QCOMPARE(tek->Page->currentWidget(), tek->TabInfo);

    const QList<TrackingRec*> chain = Chain(*tek);
    QCOMPARE(chain.size(), 4);
    QCOMPARE(tek->LastModule, chain.last());
    QCOMPARE(tek->InfoList->topLevelItemCount(), 4);
    const QStringList names{"Dual Amp", "Differential", "Sweep", "Dual"};
    for (int index = 0; index < chain.size(); ++index) {
        const TrackingRec* record = chain[index];
        QCOMPARE(tek->InfoList->topLevelItem(index), record->InfoItem);
        QCOMPARE(record->InfoItem->text(0), names[index]);
        QCOMPARE(TTek::RecordOfItem(record->InfoItem), record);
        QCOMPARE(QString::fromStdString(record->ModuleName), names[index]);
    }
    QCOMPARE(chain[0]->CategorySheet, tek->Page->widget(1));
    QCOMPARE(chain[2]->CategorySheet, tek->Page->widget(3));

    QCOMPARE(TabTexts(*ModulePages(*chain[0])), (QStringList{"Dual Amp", "Differential"}));
    QCOMPARE(ModulePages(*chain[0])->tabPosition(), QTabWidget::South);
    QCOMPARE(ModulePages(*chain[0])->currentWidget(), chain[0]->ModuleSheet);
    QCOMPARE(TabTexts(*tek->Page->widget(2)->findChild<QTabWidget*>()), QStringList());
    QCOMPARE(TabTexts(*ModulePages(*chain[2])), (QStringList{"Sweep", "Dual"}));
}

void tst_Main::sheetComposition()
{
    Catalog catalog;
    catalog.List("Tab,Early\r\nPage,Scopes\r\nTab,Late\r\n");
    Reports reports;
    const auto tek = Open(catalog.ListPath());
    QCOMPARE(reports.texts, QStringList());

    // A module listed before any category gets a category page of its own.
    QCOMPARE(TabTexts(*tek->Page), (QStringList{"Info", TTek::UnfiledCategory, "Scopes"}));
    TrackingRec* record = tek->FirstModule;
    QCOMPARE(record->CategorySheet, tek->Page->widget(1));

    QHeaderView* info = tek->InfoList->header();
    QCOMPARE(tek->InfoList->headerItem()->text(1), QStringLiteral("Low "));
    const int infoWidths[] = {80, 50, 165, 50, 165};
    for (int column = 0; column < 5; ++column)
        QCOMPARE(info->sectionSize(column), infoWidths[column]);
    QCOMPARE(tek->InfoList->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(tek->InfoList->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(tek->InfoList->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(record->InfoItem->flags() & Qt::ItemIsUserCheckable);

    const QList<QObject*> controls{record->ModuleSheet, record->SidePanel, record->ImagePanel, record->Splitter1,
                                   record->Splitter2,   record->Memo,      record->PriceList,  record->Image};
    for (QObject* control : controls)
        QCOMPARE(TTek::RecordOf(control), record);
    QCOMPARE(record->ImagePanel->children().value(0), record->Image);
    QCOMPARE(record->PriceList->headerItem()->text(0), QStringLiteral("Vendor"));
    QCOMPARE(record->PriceList->headerItem()->text(1), QStringLiteral("Price"));
    QCOMPARE(record->PriceList->columnWidth(0), 150);
    QCOMPARE(record->PriceList->columnWidth(1), 50);

    // A module with none of its files: nothing loaded, nothing marked.
    QCOMPARE(record->InfoItem->checkState(0), Qt::Unchecked);
    QCOMPARE(InfoCells(*record), QStringList(4, QString()));
    QVERIFY(record->Image->toolTip().isEmpty());
    QVERIFY(record->Memo->toolTip().isEmpty());
    QVERIFY(record->PriceList->toolTip().isEmpty());
    QVERIFY(!record->DescriptionChanged);
    QVERIFY(!record->PricesChanged);

    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    ShowSheet(*tek, *record);
    QCOMPARE(record->SidePanel->width(), 185);
    QCOMPARE(record->Memo->height(), 89);
    // 3 pixels between the panes (the handle's grab area reaches a little
    // further).
    QCOMPARE(record->SidePanel->x() - record->ImagePanel->geometry().right() - 1, 3);
    const QWidget* memoSplitter = record->Splitter2->parentWidget();
    QCOMPARE(record->PriceList->y() - record->Memo->geometry().bottom() - 1, 3);
    QCOMPARE(record->Memo->parentWidget(), memoSplitter);
}

void tst_Main::moduleFiles()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,Full\r\nTab,Tall\r\nTab,..\r\n");
    catalog.Picture("Full", 640, 480);
    catalog.Description("Full", "first\nsecond\t\xc2\xa0x\n");
    catalog.Prices("Full", "Acme,100\r\n\"Bay Surplus\",\"1,250.00\",used\r\nSolo,5\r\n");
    catalog.Picture("Tall", 1, 1001);
    // ".." names no file: its files count as missing even where they exist.
    catalog.Picture("..", 16, 16);
    catalog.Prices("..", "Never,1\r\n");
    Reports reports;
    const auto tek = Open(catalog.ListPath());
    QCOMPARE(reports.texts, QStringList());
    const QList<TrackingRec*> chain = Chain(*tek);
    const TrackingRec& full = *chain[0];

    QCOMPARE(Native(full.PictureFile), catalog.Path("Pictures/Full.jpg"));
    QCOMPARE(Native(full.DescriptionFile), catalog.Path("Disc/Full.txt"));
    QCOMPARE(Native(full.PricesFile), catalog.Path("Prices/Full.txt"));
    QCOMPARE(full.InfoItem->checkState(0), Qt::Checked);
    QCOMPARE(full.AspectRatio, 1333);
    QCOMPARE(full.Image->toolTip(), catalog.Path("Pictures/Full.jpg") + " [640 X 480 : 1333]");

    QCOMPARE(sheet::MemoText(*full.Memo), QString::fromUtf8("first\r\nsecond\t\u00a0x\r\n"));
    QCOMPARE(full.Memo->document()->blockCount(), 3);
    QCOMPARE(full.Memo->toolTip(), catalog.Path("Disc/Full.txt"));
    QVERIFY(!full.DescriptionChanged);

    QCOMPARE(full.PriceList->toolTip(), catalog.Path("Prices/Full.txt"));
    QCOMPARE(full.PriceList->topLevelItemCount(), 3);
    const QTreeWidgetItem* bay = full.PriceList->topLevelItem(1);
    QCOMPARE(sheet::PriceRowTexts(*bay), (QStringList{"Bay Surplus", "1,250.00", "used"}));
    QVERIFY(!full.PricesChanged);
    QCOMPARE(InfoCells(full), (QStringList{"5", "Solo", "1,250.00", "Bay Surplus"}));

    QCOMPARE(chain[1]->AspectRatio, 0);
    QCOMPARE(chain[1]->Image->toolTip(), catalog.Path("Pictures/Tall.jpg") + " [1 X 1001 : 0]");

    const TrackingRec& dots = *chain[2];
    QVERIFY(!dots.NamesFiles);
    QCOMPARE(dots.InfoItem->checkState(0), Qt::Unchecked);
    QCOMPARE(dots.PriceList->topLevelItemCount(), 0);
}

void tst_Main::bareFileName()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,M\r\n");
    catalog.Picture("M", 8, 8);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(catalog.Path(QString())));
    Reports reports;
    const auto tek = Open(QStringLiteral("List.Tek"));
    QDir::setCurrent(previous);

    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(tek->CatalogDir, std::string("."));
    QCOMPARE(tek->FirstModule->PictureFile, std::string("./Pictures/M.jpg"));
    QCOMPARE(tek->FirstModule->InfoItem->checkState(0), Qt::Checked);
}

void tst_Main::memoChange()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,M\r\nTab,N\r\n");
    catalog.Description("M", "text");
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    TrackingRec& m = *tek->FirstModule;
    TrackingRec& n = *m.Next;
    ShowSheet(*tek, m);
    QVERIFY(!m.DescriptionChanged);

    m.Memo->setFocus();
    QTest::keyClick(m.Memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m.Memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(m.Memo, "more");
    QVERIFY(m.DescriptionChanged);
    QVERIFY(!n.DescriptionChanged);
    // Every line break typed is a real one in the file.
    QCOMPARE(sheet::MemoText(*m.Memo), QStringLiteral("text\r\nmore"));
}

// The separator is re-read from the user's locale (LC_ALL=C here: ".")
// whenever the system announces a change.
void tst_Main::localeChange()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,M\r\n");
    const auto tek = Open(catalog.ListPath());
    catalog::SetDecimalSeparator(',');
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(tek.get(), &change);
    QCOMPARE(catalog::DecimalSeparator(), '.');
}

void tst_Main::openDialog()
{
    Catalog catalog;
    catalog.List("Title,Chosen\r\nPage,P\r\nTab,M\r\n");
    QString title, suffix, directory;
    QStringList filters;
    const auto previous = TTek::RunOpenDialog;
    TTek::RunOpenDialog = [&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        suffix = dialog.defaultSuffix();
        directory = dialog.directory().absolutePath();
        return catalog.ListPath();
    };
    Reports reports;
    const auto tek = std::make_unique<TTek>(QStringList{});
    TTek::RunOpenDialog = previous;

    QCOMPARE(title, QStringLiteral("Component List"));
    QCOMPARE(filters, QStringList{"Component List (*.Tek)"});
    QCOMPARE(suffix, QStringLiteral("Tek"));
    QCOMPARE(directory, QDir::currentPath());
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(Native(tek->CatalogFile), catalog.ListPath());
    QCOMPARE(tek->windowTitle(), QStringLiteral("Chosen"));
    QCOMPARE(tek->InfoList->topLevelItemCount(), 1);
}

void tst_Main::unreadableList_data()
{
    QTest::addColumn<bool>("cancelDialog");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("list missing") << false;
}

void tst_Main::unreadableList()
{
    QFETCH(bool, cancelDialog);
    Catalog catalog;
    const auto previous = TTek::RunOpenDialog;
    TTek::RunOpenDialog = [](QFileDialog&) { return QString(); };
    Reports reports;
    const auto tek = std::make_unique<TTek>(cancelDialog ? QStringList{} : QStringList{catalog.ListPath()});
    TTek::RunOpenDialog = previous;

    const QString expected = cancelDialog ? QStringLiteral("Cannot open file ")
                                          : "Cannot open file " + catalog.ListPath() + ".";
    QCOMPARE(reports.texts, QStringList{expected});
    QCOMPARE(TabTexts(*tek->Page), QStringList{"Info"});
    QCOMPARE(tek->InfoList->topLevelItemCount(), 0);
    QCOMPARE(tek->windowTitle(), QStringLiteral("Tektronix 7000"));
    QVERIFY(tek->FirstModule == nullptr);
    QCOMPARE(tek->CatalogDir.empty(), cancelDialog);
}

void tst_Main::failingModule_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("memoLoaded");
    QTest::addColumn<int>("priceRows");

    const QString noSoi = QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI);
    QTest::newRow("picture not a JPEG") << "Pictures/B.jpg" << QByteArray("not a jpeg") << noSoi << false << false << 0;
    QTest::newRow("picture empty") << "Pictures/B.jpg" << QByteArray() << "Division by zero." << false << false << 0;
    QTest::newRow("description too long")
        << "Disc/B.txt" << QByteArray(TTek::MemoCapacity + 1, 'x') << "Text exceeds memo capacity." << true << false
        << 0;
    QTest::newRow("price line without fields")
        << "Prices/B.txt" << QByteArray("Acme,100\r\n \r\nLate,1\r\n") << "List index out of bounds (0)" << true << true
        << 2;
    QTest::newRow("price summary fails")
        << "Prices/B.txt" << QByteArray("P,10\r\nQ,abc\r\n") << "'abc' is not a valid floating point value." << true
        << true << 2;
}

// Start-up stops at the failing module; the window keeps everything built
// before it and the failing module's sheet and row as the error left them.
void tst_Main::failingModule()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(bool, checked);
    QFETCH(bool, memoLoaded);
    QFETCH(int, priceRows);

    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nPage,Q\r\nTab,C\r\n");
    for (const QString& module : QStringList{"A", "B", "C"}) {
        catalog.Picture(module, 64, 48);
        catalog.Description(module, "text of " + module.toUtf8());
        catalog.Prices(module, "V,7\r\n");
    }
    catalog.Write(file, bytes);
    Reports reports;
    const auto tek = Open(catalog.ListPath());

    QCOMPARE(reports.texts, QStringList{message});
    QCOMPARE(TabTexts(*tek->Page), (QStringList{"Info", "P"}));
    QCOMPARE(tek->InfoList->topLevelItemCount(), 2);
    const QList<TrackingRec*> chain = Chain(*tek);
    QCOMPARE(chain.size(), 2);
    QCOMPARE(InfoCells(*chain[0]), (QStringList{"7", "V", "7", "V"}));

    const TrackingRec& b = *chain[1];
    QCOMPARE(tek->LastModule, &b);
    QCOMPARE(b.InfoItem->text(0), QStringLiteral("B"));
    QCOMPARE(InfoCells(b), QStringList(4, QString()));
    QCOMPARE(b.InfoItem->checkState(0), checked ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(b.Image->toolTip().isEmpty(), !checked);
    QCOMPARE(sheet::MemoText(*b.Memo), memoLoaded ? QStringLiteral("text of B") : QString());
    QCOMPARE(b.Memo->toolTip().isEmpty(), !memoLoaded);
    QCOMPARE(b.PriceList->topLevelItemCount(), priceRows);
    QCOMPARE(b.PriceList->toolTip().isEmpty(), !memoLoaded);
    if (priceRows == 2 && message.startsWith("List")) {
        const QTreeWidgetItem* empty = b.PriceList->topLevelItem(1);
        QCOMPARE(empty->columnCount(), 1);
        QCOMPARE(empty->text(0), QString());
    }
    QVERIFY(!b.DescriptionChanged);
    QVERIFY(!b.PricesChanged);
}

void tst_Main::priceSummary_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("message");

    const QStringList blank(4, QString());
    QTest::newRow("no offers") << QByteArray() << blank << QString();
    QTest::newRow("above the start minimum") << QByteArray("A,\"12,000,000\"") << QStringList{"", "", "12,000,000", "A"}
                                             << QString();
    QTest::newRow("below the start maximum") << QByteArray("B,-5") << QStringList{"-5", "B", "", ""} << QString();
    QTest::newRow("one offer is low and high") << QByteArray("C,0") << QStringList{"0", "C", "0", "C"} << QString();
    QTest::newRow("first of equal prices wins")
        << QByteArray("X,100\r\nY,100\r\nZ,50") << QStringList{"50", "Z", "100", "X"} << QString();
    QTest::newRow("commas removed, text shown as written")
        << QByteArray("A,\"1,250.00\"\r\nB,\"12,50\"\r\nC,999.5") << QStringList{"999.5", "C", "1,250.00", "A"}
        << QString();
    QTest::newRow("single precision makes prices equal")
        << QByteArray("P,\"1,234,567.89\"\r\nQ,\"1,234,567.90\"\r\nR,\"1,234,567.80\"")
        << QStringList{"1,234,567.80", "R", "1,234,567.89", "P"} << QString();
    QTest::newRow("9999999 and more is never the low")
        << QByteArray("H,9999999.4\r\nI,9999999.5") << QStringList{"", "", "9999999.5", "I"} << QString();
    QTest::newRow("empty vendor") << QByteArray("\"\",5") << QStringList{"5", "", "5", ""} << QString();
    QTest::newRow("not a number") << QByteArray("P,10\r\nQ,\"1,2a\"") << blank
                                  << "'12a' is not a valid floating point value.";
    QTest::newRow("empty price") << QByteArray("P,10\r\nQ,\"\"") << blank << "'' is not a valid floating point value.";
    QTest::newRow("vendor only") << QByteArray("P,10\r\nQ") << blank << "List index out of bounds (0)";
    QTest::newRow("too large for single precision") << QByteArray("P,10\r\nO,1E39") << blank
                                                    << "Floating point overflow.";
}

void tst_Main::priceSummary()
{
    QFETCH(QByteArray, prices);
    QFETCH(QStringList, cells);
    QFETCH(QString, message);

    Catalog catalog;
    catalog.List("Page,P\r\nTab,M\r\n");
    catalog.Prices("M", prices);
    Reports reports;
    const auto tek = Open(catalog.ListPath());

    QCOMPARE(reports.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(InfoCells(*tek->FirstModule), cells);
    QCOMPARE(tek->FirstModule->InfoItem->text(0), QStringLiteral("M"));
}

void tst_Main::fitting_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("current");
    QTest::addColumn<QRect>("expected");

    const QRect panel(0, 0, 300, 300);
    QTest::newRow("wide in square panel") << QSize(300, 300) << QSize(640, 480) << panel << QRect(0, 37, 300, 225);
    QTest::newRow("wide in wide panel") << QSize(400, 200) << QSize(640, 480) << panel << QRect(67, 0, 266, 200);
    QTest::newRow("tall in square panel") << QSize(300, 300) << QSize(480, 640) << panel << QRect(37, 0, 225, 300);
    QTest::newRow("tall in tall panel") << QSize(200, 400) << QSize(480, 640) << panel << QRect(0, 67, 200, 266);
    QTest::newRow("tall in narrow panel") << QSize(100, 300) << QSize(480, 640) << panel << QRect(0, 83, 100, 133);
    QTest::newRow("square keeps its size") << QSize(100, 100) << QSize(500, 500) << QRect(0, 0, 105, 105)
                                           << QRect(-2, -2, 105, 105);
    QTest::newRow("ratio 1000 counts as square") << QSize(300, 200) << QSize(2000, 1999) << QRect(10, 10, 50, 60)
                                                 << QRect(125, 70, 50, 60);
    QTest::newRow("ratio 1001 fits by width") << QSize(300, 300) << QSize(1001, 1000) << panel
                                              << QRect(0, 0, 300, 299);
    QTest::newRow("ratio 0 gets no width") << QSize(300, 200) << QSize(1, 1001) << panel << QRect(150, 0, 0, 200);
    QTest::newRow("no picture stays put") << QSize(300, 200) << QSize(0, 0) << QRect(5, 6, 7, 8) << QRect(5, 6, 7, 8);
}

void tst_Main::fitting()
{
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(QRect, current);
    QFETCH(QRect, expected);
    const std::int32_t ratio = picture.height() == 0 ? 0 : picture.width() * 1000 / picture.height();
    QCOMPARE(sheet::FitImage(client, picture, ratio, current), expected);
}

void tst_Main::fittingFollowsPanel()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,Wide\r\nTab,None\r\nPage,Q\r\nTab,Square\r\n");
    catalog.Picture("Wide", 640, 480);
    catalog.Picture("Square", 420, 420);
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    TrackingRec& wide = *tek->FirstModule;
    TrackingRec& none = *wide.Next;
    TrackingRec& square = *none.Next;

    for (const QSize size : {QSize(545, 398), QSize(900, 420), QSize(500, 700)}) {
        tek->resize(size);
        ShowSheet(*tek, wide);
        const QRect image = wide.Image->geometry();
        const QSize panel = wide.ImagePanel->size();
        QVERIFY(image.width() == panel.width() || image.height() == panel.height());
        QVERIFY(qAbs(image.width() * 480 - image.height() * 640) <= 640);
        QVERIFY(qAbs(image.center().x() - panel.width() / 2) <= 1);
        QVERIFY(qAbs(image.center().y() - panel.height() / 2) <= 1);
    }

    ShowSheet(*tek, none);
    const QRect before = none.Image->geometry();
    QCOMPARE(before, QRect(QPoint(0, 0), none.ImagePanel->size()));
    tek->resize(700, 600);
    ShowSheet(*tek, none);
    QCOMPARE(none.Image->geometry(), before);

    // A square picture keeps the area it was first drawn in, only re-centred.
    ShowSheet(*tek, square);
    const QSize first = square.ImagePanel->size();
    QCOMPARE(square.Image->geometry(), QRect(QPoint(0, 0), first));
    tek->resize(500, 350);
    ShowSheet(*tek, square);
    const QSize panel = square.ImagePanel->size();
    QVERIFY(panel.width() < first.width());
    QCOMPARE(square.Image->geometry(),
             QRect((panel.width() - first.width()) / 2, (panel.height() - first.height()) / 2, first.width(),
                   first.height()));
}

void tst_Main::splitterDrag_data()
{
    QTest::addColumn<int>("splitter");
    QTest::newRow("vertical splitter: side panel width") << 1;
    QTest::newRow("horizontal splitter: memo height") << 2;
}

// A drag with the mouse on one sheet's splitter lines up every other sheet,
// in every category, including sheets not shown yet.
void tst_Main::splitterDrag()
{
    QFETCH(int, splitter);
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nPage,Q\r\nTab,C\r\n");
    catalog.Picture("A", 640, 480);
    catalog.Picture("C", 480, 640);
    const auto tek = Open(catalog.ListPath());
    tek->resize(700, 500);
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    const QList<TrackingRec*> chain = Chain(*tek);
    TrackingRec& source = *chain[0];
    ShowSheet(*tek, source);

    QWidget* handle = splitter == 1 ? source.Splitter1 : source.Splitter2;
    QSignalSpy finished(static_cast<SheetSplitter*>(handle->parentWidget()), &SheetSplitter::DragFinished);
    const QPoint start = handle->mapToGlobal(handle->rect().center());
    SendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(handle, QEvent::MouseButtonRelease, start, Qt::NoButton);
    QCOMPARE(finished.count(), 0); // a click moves nothing

    const QPoint end = start + (splitter == 1 ? QPoint(-60, 0) : QPoint(0, 61));
    SendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(handle, QEvent::MouseMove, start + (end - start) / 2, Qt::LeftButton);
    SendMouse(handle, QEvent::MouseMove, end, Qt::LeftButton);
    QCOMPARE(finished.count(), 0);
    SendMouse(handle, QEvent::MouseButtonRelease, end, Qt::NoButton);
    QCOMPARE(finished.count(), 1);

    const auto measure = [splitter](const TrackingRec& record) {
        return splitter == 1 ? record.SidePanel->width() : record.Memo->height();
    };
    const int moved = measure(source);
    // Qt's handle can land a pixel off the mouse: its grab area is wider
    // than the 3 pixels it shows.
    QVERIFY(qAbs(moved - (splitter == 1 ? 185 + 60 : 89 + 61)) <= 1);
    for (TrackingRec* record : chain) {
        ShowSheet(*tek, *record);
        QCOMPARE(measure(*record), moved);
        QCOMPARE(record->Image->geometry(), Fitted(*record));
    }
}

void tst_Main::infoDoubleClick()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nPage,Q\r\nTab,C\r\n");
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    const QList<TrackingRec*> chain = Chain(*tek);

    // Nothing selected: a double-click on the empty part of the list does nothing.
    QTest::mouseDClick(tek->InfoList->viewport(), Qt::LeftButton, {}, QPoint(10, 200));
    QApplication::processEvents();
    QCOMPARE(tek->Page->currentWidget(), tek->TabInfo);

    for (const int index : {1, 2, 0}) {
        const TrackingRec& record = *chain[index];
        tek->Page->setCurrentWidget(tek->TabInfo);
        const QPoint row = tek->InfoList->visualItemRect(record.InfoItem).center();
        QTest::mouseDClick(tek->InfoList->viewport(), Qt::LeftButton, {}, row);
        QApplication::processEvents();
        QCOMPARE(tek->Page->currentWidget(), record.CategorySheet);
        QCOMPARE(ModulePages(record)->currentWidget(), record.ModuleSheet);
    }
}

void tst_Main::pictureDecodedOnFirstPaint()
{
    PictureCache::Shared().Clear();
    Catalog catalog;
    catalog.List("Page,P\r\nTab,Big\r\nTab,Cut\r\n");
    catalog.Picture("Big", 1600, 1200);
    catalog.Picture("Cut", 640, 480);
    QFile cut(catalog.Path("Pictures/Cut.jpg"));
    QVERIFY(cut.open(QIODevice::ReadWrite));
    QVERIFY(cut.resize(cut.size() / 3)); // the header stays, the data break off
    cut.close();

    Reports reports;
    const auto tek = Open(catalog.ListPath());
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(PictureCache::Shared().Count(), std::size_t(0)); // only headers so far

    tek->resize(600, 400);
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    TrackingRec& big = *tek->FirstModule;
    ShowSheet(*tek, big);
    big.Image->repaint();
    const PictureCache::Entry* decoded = PictureCache::Shared().Find(big.PictureFile, 1);
    QVERIFY(decoded != nullptr);
    const int scale = catalog::ScaleNumeratorFor({1600, 1200}, big.Image->width(), big.Image->height());
    QVERIFY(scale < 8);
    QCOMPARE(decoded->scale, scale);
    QVERIFY(decoded->image.width() >= big.Image->width());

    tek->resize(1400, 1100);
    ShowSheet(*tek, big);
    big.Image->repaint();
    decoded = PictureCache::Shared().Find(big.PictureFile, 1);
    QVERIFY(decoded->scale > scale);
    QVERIFY(decoded->image.width() >= big.Image->width());

    // What decodes of a damaged picture is shown; nothing fails.
    TrackingRec& damaged = *big.Next;
    ShowSheet(*tek, damaged);
    damaged.Image->repaint();
    decoded = PictureCache::Shared().Find(damaged.PictureFile, 1);
    QVERIFY(decoded != nullptr && !decoded->image.isNull());
    QCOMPARE(reports.texts, QStringList());
}

void tst_Main::pictureCacheBudget()
{
    const auto image = [](int side) {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        return picture;
    };
    const std::size_t one = 100 * 100 * 4;
    PictureCache cache(3 * one);
    cache.Insert("a", 2, image(100));
    cache.Insert("b", 2, image(100));
    cache.Insert("c", 2, image(100));
    QVERIFY(cache.Find("a", 1) != nullptr); // a is now the most recent
    cache.Insert("d", 2, image(100));
    QCOMPARE(cache.Count(), std::size_t(3));
    QCOMPARE(cache.Bytes(), 3 * one);
    QVERIFY(cache.Find("b", 1) == nullptr);
    QVERIFY(cache.Find("a", 2) != nullptr);
    QVERIFY(cache.Find("a", 3) == nullptr); // a coarser decode does not serve a finer need

    cache.Insert("a", 4, image(50)); // replaced, not added
    QCOMPARE(cache.Count(), std::size_t(3));
    QCOMPARE(cache.Bytes(), 2 * one + one / 4);

    cache.Insert("huge", 8, image(200)); // over budget alone: kept, all others go
    QCOMPARE(cache.Count(), std::size_t(1));
    QVERIFY(cache.Find("huge", 8) != nullptr);
}

void tst_Main::sheetText()
{
    // The memo gives back its text exactly, line breaks as CR LF.
    QPlainTextEdit memo;
    const QString text = QString::fromUtf8("a\tb\u00a0c\r\n\r\nd\u2028e  ");
    memo.setPlainText(sheet::TextForMemo(text));
    QCOMPARE(sheet::MemoText(memo), text);
    catalog::TextEncoding encoding = catalog::TextEncoding::Windows1252;
    QCOMPARE(sheet::MemoBytes(memo, encoding), sheet::MemoText(memo).toStdString());
    QCOMPARE(encoding, catalog::TextEncoding::Utf8); // U+2028 has no Windows-1252 byte

    // A price row keeps its bytes in the encoding it was read in.
    QTreeWidget prices;
    const catalog::TextList row{"Caf\xe9", "1,5", "x"};
    const QTreeWidgetItem* item = sheet::AddPriceRow(prices, row, catalog::TextEncoding::Windows1252);
    QCOMPARE(item->text(0), QString::fromUtf8("Caf\u00e9"));
    QCOMPARE(sheet::PriceListEncoding(prices, catalog::TextEncoding::Windows1252),
             catalog::TextEncoding::Windows1252);
    QCOMPARE(sheet::PriceRowFields(*item, catalog::TextEncoding::Windows1252), row);

    sheet::AddPriceRow(prices, catalog::TextList{"\xce\xa9"}, catalog::TextEncoding::Utf8);
    QCOMPARE(sheet::PriceListEncoding(prices, catalog::TextEncoding::Windows1252), catalog::TextEncoding::Utf8);
    QCOMPARE(sheet::PriceRowFields(*item, catalog::TextEncoding::Utf8), (catalog::TextList{"Caf\xc3\xa9", "1,5", "x"}));
}

QTEST_MAIN(tst_Main)
#include "tst_Main.moc"
