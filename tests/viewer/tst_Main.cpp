// The catalog window built on small catalogs made by each test, checked the
// way a user sees it: pages, sheets, Info rows, hints, messages, layout.
#include "ViewerFixture.h"

#include "pictures/PictureCache.h"
#include "pictures/PictureView.h"
#include "sheet/ImageFit.h"
#include "sheet/PriceListModel.h"
#include "sheet/SheetSplitter.h"
#include "sheet/SheetText.h"
#include "tabs/TabStrip.h"

#include "catalog/Errors.h"
#include "catalog/Number.h"
#include "catalog/Picture.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest>

#include <jerror.h>

#include "TestFiles.h"

using fixture::Catalog;
using fixture::InfoCells;
using fixture::InfoCheck;
using fixture::InfoRow;
using fixture::ModulePages;
using fixture::Open;
using fixture::Reports;
using fixture::ShowSheet;

namespace {

// Collects each tab's label in index order, so a page control's whole tab set can be checked
// against one expected list in a single QCOMPARE; a control with no tabs gives an empty list.
QStringList TabTexts(const PageControl& tabs)
{
    QStringList texts;
    for (int index = 0; index < tabs.count(); ++index)
        texts << tabs.tabText(index);
    return texts;
}

// Model paths are kept as std::string; converting them lets them compare directly with the
// fixture's QString paths.
QString Native(const std::string& path)
{
    return QString::fromStdString(path);
}

// Computes where the sheet's picture belongs now, through the same FitImage the sheet uses. It
// takes the panel's current size, the picture's pixel size, the module's stored aspect ratio and
// the picture's present geometry, so checks made after a layout change can compare the real
// geometry against it.
QRect Fitted(const TTek& tek, const ModuleSheet& sheet)
{
    const catalog::PictureSize picture = sheet.Image->PictureSize();
    return sheet::FitImage(sheet.ImagePanel->size(), QSize(picture.width, picture.height),
                           tek.Model.At(sheet.Module()).aspectRatio, sheet.Image->geometry());
}

// A mouse event at a screen position: the handle moves under the mouse while
// it is dragged.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    // Press and release name the left button as their cause; a move names no button, and the held
    // buttons travel separately in buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local position is mapped from the global point as each event is built. The mouse
    // therefore stays on the same screen spot even after the handle has moved under it.
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Each private slot is one test, and init runs before every one of them.
class tst_Main : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with '.' as the decimal separator. The prices and expected cells below are
    // written for it, and localeChange leaves it changed.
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
    void buildsOnDemand();
    void neighboursPicturesPrefetched();
    void neighboursPrefetchDroppedOnMovingOn();
    void portraitPhotoShownUpright();
    void sheetsDroppedAndRebuilt();
    void sheetStateKeptWhileDropped();
    void outerBounds();
    void tabStripScrollKept();
    void sheetText();
};

void tst_Main::componentList()
{
    Catalog catalog;
    // This list exercises the parsing rules. Keywords match only in their exact case, so the page
    // and TAB lines add nothing. A Page line without a name and a blank line add nothing either, a
    // Tab with an empty name makes no module, and extra fields are ignored. LF-only endings read
    // like CR LF, and the last Title wins.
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
    // Info comes first, and the accepted categories follow in list order.
    QCOMPARE(TabTexts(*tek->Page), (QStringList{"Info", "Amplifiers", "Empty", "Time Bases"}));
    QCOMPARE(tek->Page->currentWidget(), tek->TabInfo);

    QCOMPARE(tek->Model.ModuleCount(), 4);
    QCOMPARE(tek->Info->rowCount(), 4);
    const QStringList names{"Dual Amp", "Differential", "Sweep", "Dual"};
    // Categories are numbered from the first accepted Page line: Amplifiers 0, Empty 1, Time Bases
    // 2. Empty keeps its number although it holds no module.
    const int categories[] = {0, 0, 2, 2};
    for (int module = 0; module < 4; ++module) {
        QCOMPARE(InfoRow(*tek, module).first(), names[module]);
        QCOMPARE(QString::fromStdString(tek->Model.At(module).name), names[module]);
        QCOMPARE(tek->Model.At(module).category, categories[module]);
    }

    QCOMPARE(TabTexts(*ModulePages(*tek, 0)), (QStringList{"Dual Amp", "Differential"}));
    // Module tabs run along the bottom of their category page, and the first module is selected.
    QCOMPARE(ModulePages(*tek, 0)->tabPosition(), QTabWidget::South);
    QCOMPARE(ModulePages(*tek, 0)->currentIndex(), 0);
    // The Empty page, fetched through ensurePage, holds a page control that has no tabs.
    QCOMPARE(TabTexts(*tek->Page->ensurePage(2)->findChild<PageControl*>()), QStringList());
    QCOMPARE(TabTexts(*ModulePages(*tek, 2)), (QStringList{"Sweep", "Dual"}));

    // Each module's sheet lies on its category's page; the first is in front.
    for (int module = 0; module < 4; ++module) {
        // ShowModule returns the module's sheet after bringing both its category page and its own
        // tab to the front; the next three checks confirm all three.
        ModuleSheet* sheet = tek->ShowModule(module);
        QCOMPARE(sheet->Module(), module);
        QCOMPARE(tek->Page->currentIndex(), TTek::PageIndexOf(categories[module]));
        QCOMPARE(ModulePages(*tek, module)->currentWidget(), sheet);
    }
}

void tst_Main::sheetComposition()
{
    Catalog catalog;
    // Early comes before any Page line, and Late belongs to Scopes.
    catalog.List("Tab,Early\r\nPage,Scopes\r\nTab,Late\r\n");
    Reports reports;
    const auto tek = Open(catalog.ListPath());
    QCOMPARE(reports.texts, QStringList());

    // A module listed before any category gets a category page of its own.
    QCOMPARE(TabTexts(*tek->Page), (QStringList{"Info", TTek::UnfiledCategory, "Scopes"}));
    // The unfiled page takes category 0.
    QCOMPARE(tek->Model.At(0).category, 0);

    QHeaderView* info = tek->InfoList->header();
    // The low-price header text ends in a space and is compared exactly.
    QCOMPARE(tek->Info->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Low "));
    // Starting pixel widths of the five Info columns: module, low price, low vendor, high price
    // and high vendor.
    const int infoWidths[] = {80, 50, 165, 50, 165};
    for (int column = 0; column < 5; ++column)
        QCOMPARE(info->sectionSize(column), infoWidths[column]);
    QCOMPARE(tek->InfoList->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(tek->InfoList->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(tek->InfoList->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The module column carries the check box that InfoCheck reads.
    QVERIFY(tek->Info->flags(tek->Info->index(0, 0)) & Qt::ItemIsUserCheckable);

    ModuleSheet* sheet = tek->ShowModule(0);
    // Every named control must lie somewhere inside the sheet, however the splitters nest them.
    const QList<QWidget*> controls{sheet->SidePanel, sheet->ImagePanel, sheet->Splitter1, sheet->Splitter2,
                                   sheet->Memo,      sheet->PriceList,  sheet->Image};
    for (QWidget* control : controls)
        QVERIFY(sheet->isAncestorOf(control));
    // The picture view is the image panel's first child.
    QCOMPARE(sheet->ImagePanel->children().value(0), sheet->Image);
    QCOMPARE(sheet->PriceList->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Vendor"));
    QCOMPARE(sheet->PriceList->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Price"));
    QCOMPARE(sheet->PriceList->columnWidth(0), 150);
    QCOMPARE(sheet->PriceList->columnWidth(1), 50);

    // A module with none of its files: nothing loaded, nothing marked.
    QCOMPARE(InfoCheck(*tek, 0), Qt::Unchecked);
    // InfoCells gives the four price cells without the module name. They are all empty when the
    // module has no prices file.
    QCOMPARE(InfoCells(*tek, 0), QStringList(4, QString()));
    QVERIFY(sheet->Image->toolTip().isEmpty());
    QVERIFY(sheet->Memo->toolTip().isEmpty());
    QVERIFY(sheet->PriceList->toolTip().isEmpty());
    // Missing files still leave the memo and price list editable, unlike files that failed while
    // loading in failingModule.
    QVERIFY(!sheet->Memo->isReadOnly());
    QVERIFY(sheet->PricesEditable());
    QVERIFY(!tek->Model.At(0).descriptionChanged);
    QVERIFY(!tek->Model.At(0).pricesChanged);

    // Sizes are only meaningful once the window is exposed and laid out.
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    ShowSheet(*tek, 0);
    // The starting sizes: a side panel 185 pixels wide and a memo 89 high. splitterDrag measures
    // its drags from these.
    QCOMPARE(sheet->SidePanel->width(), 185);
    QCOMPARE(sheet->Memo->height(), 89);
    // 3 pixels between the panes (the handle's grab area reaches a little
    // further).
    QCOMPARE(sheet->SidePanel->x() - sheet->ImagePanel->geometry().right() - 1, 3);
    // The memo is a direct child of the widget that holds the second handle, and the price list
    // starts 3 pixels below the memo.
    const QWidget* memoSplitter = sheet->Splitter2->parentWidget();
    QCOMPARE(sheet->PriceList->y() - sheet->Memo->geometry().bottom() - 1, 3);
    QCOMPARE(sheet->Memo->parentWidget(), memoSplitter);
}

void tst_Main::moduleFiles()
{
    Catalog catalog;
    // '..' is kept as a module in the list, although it names no files.
    catalog.List("Page,P\r\nTab,Full\r\nTab,Tall\r\nTab,..\r\n");
    catalog.Picture("Full", 640, 480);
    catalog.Description("Full", "first\nsecond\t\xc2\xa0x\n");
    // The second price row has a quoted vendor, a quoted price containing commas and a third
    // field, and all three are kept as written.
    catalog.Prices("Full", "Acme,100\r\n\"Bay Surplus\",\"1,250.00\",used\r\nSolo,5\r\n");
    // A 1 by 1001 picture gives a ratio of 1*1000/1001, which truncates to 0.
    catalog.Picture("Tall", 1, 1001);
    // ".." names no file: its files count as missing even where they exist.
    catalog.Picture("..", 16, 16);
    catalog.Prices("..", "Never,1\r\n");
    Reports reports;
    const auto tek = Open(catalog.ListPath());
    QCOMPARE(reports.texts, QStringList());
    const catalog::Module& data = tek->Model.At(0);

    QCOMPARE(Native(data.picture.path), catalog.Path("Pictures/Full.jpg"));
    QCOMPARE(Native(data.description.path), catalog.Path("Disc/Full.txt"));
    QCOMPARE(Native(data.prices.path), catalog.Path("Prices/Full.txt"));
    QCOMPARE(InfoCheck(*tek, 0), Qt::Checked);
    // The ratio is width*1000/height in integer arithmetic: 640*1000/480 = 1333.
    QCOMPARE(data.aspectRatio, 1333);
    const ModuleSheet& full = *tek->ShowModule(0);
    // The picture's hint is its path, followed by width, height and ratio in brackets.
    QCOMPARE(full.Image->toolTip(), catalog.Path("Pictures/Full.jpg") + " [640 X 480 : 1333]");

    // MemoText gives each line back ending in CR LF, even though the file used LF alone. The other
    // characters pass through unchanged.
    QCOMPARE(sheet::MemoText(*full.Memo), QString::fromUtf8("first\r\nsecond\t\u00a0x\r\n"));
    // Two line breaks plus the empty text after the last one make three blocks.
    QCOMPARE(full.Memo->document()->blockCount(), 3);
    QCOMPARE(full.Memo->toolTip(), catalog.Path("Disc/Full.txt"));
    QVERIFY(!data.descriptionChanged);

    QCOMPARE(full.PriceList->toolTip(), catalog.Path("Prices/Full.txt"));
    QCOMPARE(full.PriceList->model()->rowCount(), 3);
    QCOMPARE(full.PriceList->model()->index(1, 1).data().toString(), QStringLiteral("1,250.00"));
    QCOMPARE(data.offers[1], (catalog::PriceRow{"Bay Surplus", "1,250.00", "used"}));
    QVERIFY(!data.pricesChanged);
    // Prices are compared as numbers with the commas dropped, 5 < 100 < 1250. The low is therefore
    // Solo at 5 and the high Bay Surplus at 1,250.00, shown as written.
    QCOMPARE(InfoCells(*tek, 0), (QStringList{"5", "Solo", "1,250.00", "Bay Surplus"}));

    QCOMPARE(tek->Model.At(1).aspectRatio, 0);
    QCOMPARE(tek->ShowModule(1)->Image->toolTip(), catalog.Path("Pictures/Tall.jpg") + " [1 X 1001 : 0]");

    // namesFiles is false for '..', so its picture and prices on disk are neither read nor
    // checked.
    QVERIFY(!tek->Model.At(2).namesFiles);
    QCOMPARE(InfoCheck(*tek, 2), Qt::Unchecked);
    QCOMPARE(tek->ShowModule(2)->PriceList->model()->rowCount(), 0);
}

void tst_Main::bareFileName()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,M\r\n");
    catalog.Picture("M", 8, 8);
    // The list is opened by its bare file name from inside the catalog folder. The old working
    // folder is restored straight after, before any check can return early.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(catalog.Path(QString())));
    Reports reports;
    const auto tek = Open(QStringLiteral("List.Tek"));
    QDir::setCurrent(previous);

    QCOMPARE(reports.texts, QStringList());
    // The catalog folder becomes '.', and module paths are built on it.
    QCOMPARE(tek->CatalogDir, std::string("."));
    QCOMPARE(tek->Model.At(0).picture.path, testsupport::HostPath("./Pictures/M.jpg"));
    QCOMPARE(InfoCheck(*tek, 0), Qt::Checked);
}

void tst_Main::memoChange()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,M\r\nTab,N\r\n");
    catalog.Description("M", "text");
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    // The sheet of the first module, which has a description; the second module has none and must
    // stay unchanged.
    ModuleSheet& m = *ShowSheet(*tek, 0);
    QVERIFY(!tek->Model.At(0).descriptionChanged);

    m.Memo->setFocus();
    QTest::keyClick(m.Memo, Qt::Key_End, Qt::ControlModifier);
    // Shift+Return inserts a soft line break in a QPlainTextEdit, a harder case for the memo than
    // a plain Return.
    QTest::keyClick(m.Memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(m.Memo, "more");
    // Typing marks only the module whose memo was changed.
    QVERIFY(tek->Model.At(0).descriptionChanged);
    QVERIFY(!tek->Model.At(1).descriptionChanged);
    // Every line break typed is a real one in the file.
    QCOMPARE(sheet::MemoText(*m.Memo), QStringLiteral("text\r\nmore"));
    // The model has what was typed once the sheets are committed.
    QCOMPARE(tek->Model.At(0).descriptionText, std::string("text"));
    // Until CommitSheets runs, the model keeps the text read from disk, and typing has only raised
    // the changed flag.
    tek->CommitSheets();
    QCOMPARE(tek->Model.At(0).descriptionText, std::string("text\r\nmore"));
}

void tst_Main::localeChange()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,M\r\n");
    const auto tek = Open(catalog.ListPath());
    // The separator is forced to ',' first, so a '.' read afterwards can only come from how the
    // window handles the LocaleChange event.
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
    // RunOpenDialog is a static hook. The test swaps in a lambda that records how the dialog was
    // set up and answers with the list path. It restores the old hook once the window is built,
    // because a static member is shared by every TTek.
    const auto previous = TTek::RunOpenDialog;
    TTek::RunOpenDialog = [&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        suffix = dialog.defaultSuffix();
        directory = dialog.directory().absolutePath();
        return catalog.ListPath();
    };
    Reports reports;
    // An empty argument list makes the window ask for a file through the open dialog.
    const auto tek = std::make_unique<TTek>(QStringList{});
    TTek::RunOpenDialog = previous;

    QCOMPARE(title, QStringLiteral("Component List"));
    QCOMPARE(filters, QStringList{"Component List (*.Tek)"});
    QCOMPARE(suffix, QStringLiteral("Tek"));
    // The dialog starts in the process's current folder.
    QCOMPARE(directory, QDir::currentPath());
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(Native(tek->CatalogFile), catalog.ListPath());
    QCOMPARE(tek->windowTitle(), QStringLiteral("Chosen"));
    QCOMPARE(tek->Info->rowCount(), 1);
}

void tst_Main::unreadableList_data()
{
    QTest::addColumn<bool>("cancelDialog");
    QTest::addColumn<QString>("list"); // what stands at List.Tek
    QTest::addColumn<QString>("why");
    // With the dialog cancelled, the message is 'Cannot open file ' with nothing after it.
    QTest::newRow("dialog cancelled") << true << "missing" << "";
    QTest::newRow("list missing") << false << "missing" << "";
    // Before any window appears: a FIFO must not hang start-up (the test's
    // timeout guards that), nor a device fill memory.
    QTest::newRow("list a FIFO") << false << "fifo" << ": not a regular file";
    QTest::newRow("list a link to /dev/zero") << false << "zero" << ": not a regular file";
    // 16 << 20 bytes of spaces is 16 MiB, so together with the header lines the file is just over
    // the budget.
    QTest::newRow("list over its budget") << false << "huge" << ": larger than 16 MiB";
}

void tst_Main::unreadableList()
{
    QFETCH(bool, cancelDialog);
    QFETCH(QString, list);
    QFETCH(QString, why);
    if (!testsupport::HasPosixFileKinds && (list == "fifo" || list == "zero"))
        QSKIP("no FIFOs or /dev/zero here");
    Catalog catalog;
    // The path is encoded with QFile::encodeName because the FIFO and link helpers take byte
    // paths.
    const std::string listPath = QFile::encodeName(catalog.ListPath()).toStdString();
    if (list == "fifo")
        QVERIFY(testsupport::MakeFifo(listPath));
    else if (list == "zero")
        QVERIFY(testsupport::MakeSymlink("/dev/zero", listPath));
    else if (list == "huge")
        catalog.List("Title,Huge\r\nPage,P\r\nTab,A\r\n" + QByteArray(16 << 20, ' '));
    const auto previous = TTek::RunOpenDialog;
    // Any open dialog the window shows is answered as cancelled, so a refused list never waits on
    // the user.
    TTek::RunOpenDialog = [](QFileDialog&) { return QString(); };
    Reports reports;
    // PeakGrowth measures how far memory use rises while the window is built. grown is in KiB, so
    // the bound below, 64 * 1024, is 64 MiB.
    const testsupport::PeakGrowth growth;
    const auto tek = std::make_unique<TTek>(cancelDialog ? QStringList{} : QStringList{catalog.ListPath()});
    const long grown = static_cast<long>(growth.Bytes() / 1024);
    TTek::RunOpenDialog = previous;

    QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown)));
    const QString expected = cancelDialog ? QStringLiteral("Cannot open file ")
                                          : "Cannot open file " + catalog.ListPath() + why + ".";
    // Exactly one message: 'Cannot open file', the path, the reason and a full stop.
    QCOMPARE(reports.texts, QStringList{expected});
    QCOMPARE(TabTexts(*tek->Page), QStringList{"Info"});
    QCOMPARE(tek->Info->rowCount(), 0);
    // The window keeps its default title and an Info page with no rows.
    QCOMPARE(tek->windowTitle(), QStringLiteral("Tektronix 7000"));
    QCOMPARE(tek->Model.ModuleCount(), 0);
    // CatalogDir is set from a given path even when the list cannot be read; only a cancelled
    // dialog leaves it empty.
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

    // The expected message carries libjpeg's number for a missing start-of-image marker, as
    // defined in jerror.h.
    const QString noSoi = QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI);
    QTest::newRow("picture not a JPEG") << "Pictures/B.jpg" << QByteArray("not a jpeg") << noSoi << false << false << 0;
    QTest::newRow("picture empty") << "Pictures/B.jpg" << QByteArray() << "Division by zero." << false << false << 0;
    // One byte more than MemoCapacity is refused.
    QTest::newRow("description too long")
        << "Disc/B.txt" << QByteArray(TTek::MemoCapacity + 1, 'x') << "Text exceeds memo capacity." << true << false
        << 0;
    // The ' ' line becomes a row with no fields. Reading stops at that error, so Late is never
    // read and two rows remain.
    QTest::newRow("price line without fields")
        << "Prices/B.txt" << QByteArray("Acme,100\r\n \r\nLate,1\r\n") << "List index out of bounds (0)" << true << true
        << 2;
    // Both rows are read, and then the summary fails on 'abc'.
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
    // A, B and C all get all three files, so only the file overwritten below can fail.
    for (const QString& module : QStringList{"A", "B", "C"}) {
        catalog.Picture(module, 64, 48);
        catalog.Description(module, "text of " + module.toUtf8());
        catalog.Prices(module, "V,7\r\n");
    }
    // B's chosen file is replaced with this case's bytes.
    catalog.Write(file, bytes);
    Reports reports;
    const auto tek = Open(catalog.ListPath());

    // One message, and the failing file's path as the box's second line.
    QCOMPARE(reports.texts, QStringList{message});
    QCOMPARE(reports.files, QStringList{catalog.Path(file)}); // the box's second line
    // C comes after the failure, so neither its category Q nor its module is created.
    QCOMPARE(TabTexts(*tek->Page), (QStringList{"Info", "P"}));
    QCOMPARE(tek->Info->rowCount(), 2);
    QCOMPARE(tek->Model.ModuleCount(), 2);
    QCOMPARE(InfoCells(*tek, 0), (QStringList{"7", "V", "7", "V"}));

    QCOMPARE(InfoRow(*tek, 1).first(), QStringLiteral("B"));
    QCOMPARE(InfoCells(*tek, 1), QStringList(4, QString()));
    // In these cases B stays unchecked only when its picture failed.
    QCOMPARE(InfoCheck(*tek, 1), checked ? Qt::Checked : Qt::Unchecked);
    const ModuleSheet& b = *tek->ShowModule(1);
    QCOMPARE(b.Image->toolTip().isEmpty(), !checked);
    QCOMPARE(sheet::MemoText(*b.Memo), memoLoaded ? QStringLiteral("text of B") : QString());
    QCOMPARE(b.PriceList->model()->rowCount(), priceRows);
    // Only the 'List index' case has a field-less second row to inspect.
    if (priceRows == 2 && message.startsWith("List")) {
        QCOMPARE(b.PriceList->model()->index(1, 0).data().toString(), QString());
        // A row with no fields shows as an empty cell and is stored equal to PriceRow{""}.
        QCOMPARE(tek->Model.At(1).offers[1], catalog::PriceRow{""});
    }
    // What was not read is shown read-only, its hint saying so; what was
    // read keeps the file's path as its hint.
    const catalog::Module& data = tek->Model.At(1);
    QCOMPARE(b.Memo->isReadOnly(), !memoLoaded);
    QCOMPARE(b.Memo->toolTip().startsWith(catalog.Path("Disc/B.txt")), true);
    QCOMPARE(b.Memo->toolTip().contains("Not read"), !memoLoaded);
    // Whole marks a prices file read to its end. Any other state leaves the price list read-only
    // with a 'Not read' hint.
    const bool pricesRead = data.prices.state == catalog::LoadState::Whole;
    QCOMPARE(b.PricesEditable(), pricesRead);
    QCOMPARE(b.PriceList->toolTip().contains("Not read"), !pricesRead);
    QVERIFY(b.PriceList->toolTip().startsWith(catalog.Path("Prices/B.txt")));
    QVERIFY(!data.descriptionChanged);
    QVERIFY(!data.pricesChanged);
}

void tst_Main::priceSummary_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("message");

    // Four empty cells: no low and no high.
    const QStringList blank(4, QString());
    QTest::newRow("no offers") << QByteArray() << blank << QString();
    // 12,000,000 becomes a high, but is too large to replace the starting low, so only the high
    // cells are filled.
    QTest::newRow("above the start minimum") << QByteArray("A,\"12,000,000\"") << QStringList{"", "", "12,000,000", "A"}
                                             << QString();
    // -5 becomes a low, but not a high.
    QTest::newRow("below the start maximum") << QByteArray("B,-5") << QStringList{"-5", "B", "", ""} << QString();
    QTest::newRow("one offer is low and high") << QByteArray("C,0") << QStringList{"0", "C", "0", "C"} << QString();
    // X and Y tie at 100. The earlier one, X, stays the high because a later equal price does not
    // replace it.
    QTest::newRow("first of equal prices wins")
        << QByteArray("X,100\r\nY,100\r\nZ,50") << QStringList{"50", "Z", "100", "X"} << QString();
    // Commas are dropped before comparing, so '12,50' is 1250 and ties with A's 1250. A stays the
    // high as the first, and the cells show the price text as written.
    QTest::newRow("commas removed, text shown as written")
        << QByteArray("A,\"1,250.00\"\r\nB,\"12,50\"\r\nC,999.5") << QStringList{"999.5", "C", "1,250.00", "A"}
        << QString();
    // In single precision the spacing near 1,234,567 is 0.125. .89 and .90 both round to .875 and
    // become equal, so P wins as the first, and .80 rounds to .75, making R the low.
    QTest::newRow("single precision makes prices equal")
        << QByteArray("P,\"1,234,567.89\"\r\nQ,\"1,234,567.90\"\r\nR,\"1,234,567.80\"")
        << QStringList{"1,234,567.80", "R", "1,234,567.89", "P"} << QString();
    // In single precision 9999999.4 rounds to 9999999 and 9999999.5 to 10000000. Neither replaces
    // the starting low, and I's larger value makes it the high.
    QTest::newRow("9999999 and more is never the low")
        << QByteArray("H,9999999.4\r\nI,9999999.5") << QStringList{"", "", "9999999.5", "I"} << QString();
    // A quoted empty vendor leaves an empty cell, while its price still counts.
    QTest::newRow("empty vendor") << QByteArray("\"\",5") << QStringList{"5", "", "5", ""} << QString();
    // The commas are removed before parsing, so '1,2a' is reported as '12a'.
    QTest::newRow("not a number") << QByteArray("P,10\r\nQ,\"1,2a\"") << blank
                                  << "'12a' is not a valid floating point value.";
    QTest::newRow("empty price") << QByteArray("P,10\r\nQ,\"\"") << blank << "'' is not a valid floating point value.";
    // A line with a vendor but no price field fails with the index error.
    QTest::newRow("vendor only") << QByteArray("P,10\r\nQ") << blank << "List index out of bounds (0)";
    // 1E39 lies beyond single precision's largest value, about 3.4E38.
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

    // Any failure leaves all four price cells empty, even though P,10 was a valid first offer.
    QCOMPARE(reports.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(InfoCells(*tek, 0), cells);
    QCOMPARE(InfoRow(*tek, 0).first(), QStringLiteral("M"));
}

void tst_Main::fitting_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("current");
    QTest::addColumn<QRect>("expected");

    const QRect panel(0, 0, 300, 300);
    // 640 by 480 fitted to width 300 gives height 300*480/640 = 225, centred at y (300-225)/2 =
    // 37. In the 400 by 200 panel the height fits: width 200*640/480 = 266, at x (400-266)/2 = 67.
    QTest::newRow("wide in square panel") << QSize(300, 300) << QSize(640, 480) << panel << QRect(0, 37, 300, 225);
    QTest::newRow("wide in wide panel") << QSize(400, 200) << QSize(640, 480) << panel << QRect(67, 0, 266, 200);
    QTest::newRow("tall in square panel") << QSize(300, 300) << QSize(480, 640) << panel << QRect(37, 0, 225, 300);
    QTest::newRow("tall in tall panel") << QSize(200, 400) << QSize(480, 640) << panel << QRect(0, 67, 200, 266);
    // The width fits at 100, the height is 100*640/480 = 133, and y is (300-133)/2 = 83.
    QTest::newRow("tall in narrow panel") << QSize(100, 300) << QSize(480, 640) << panel << QRect(0, 83, 100, 133);
    // A square picture keeps its current 105 by 105 size and is only re-centred: (100-105)/2 = -2
    // in integer division.
    QTest::newRow("square keeps its size") << QSize(100, 100) << QSize(500, 500) << QRect(0, 0, 105, 105)
                                           << QRect(-2, -2, 105, 105);
    // 2000*1000/1999 truncates to 1000, so the picture counts as square: it keeps 50 by 60 and
    // moves to ((300-50)/2, (200-60)/2) = (125, 70).
    QTest::newRow("ratio 1000 counts as square") << QSize(300, 200) << QSize(2000, 1999) << QRect(10, 10, 50, 60)
                                                 << QRect(125, 70, 50, 60);
    // Ratio 1001 fits by width: 300 wide, and 300*1000/1001 truncates to 299 high.
    QTest::newRow("ratio 1001 fits by width") << QSize(300, 300) << QSize(1001, 1000) << panel
                                              << QRect(0, 0, 300, 299);
    // Ratio 0 gives width 0 at full height, centred at x 150.
    QTest::newRow("ratio 0 gets no width") << QSize(300, 200) << QSize(1, 1001) << panel << QRect(150, 0, 0, 200);
    // A 0 by 0 picture leaves the current geometry untouched.
    QTest::newRow("no picture stays put") << QSize(300, 200) << QSize(0, 0) << QRect(5, 6, 7, 8) << QRect(5, 6, 7, 8);
}

void tst_Main::fitting()
{
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(QRect, current);
    QFETCH(QRect, expected);
    // The same ratio rule the model uses, width*1000/height, with 0 when there is no height.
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

    // Three window sizes: the starting size, a wider one and a taller one.
    for (const QSize size : {QSize(545, 398), QSize(900, 420), QSize(500, 700)}) {
        tek->resize(size);
        ModuleSheet& wide = *ShowSheet(*tek, 0);
        const QRect image = wide.Image->geometry();
        const QSize panel = wide.ImagePanel->size();
        // The picture fills the panel in at least one direction.
        QVERIFY(image.width() == panel.width() || image.height() == panel.height());
        // Dividing by 640 gives |h - w*3/4| <= 1: the fitted height is within a pixel of the 640
        // by 480 shape.
        QVERIFY(qAbs(image.width() * 480 - image.height() * 640) <= 640);
        QVERIFY(qAbs(image.center().x() - panel.width() / 2) <= 1);
        QVERIFY(qAbs(image.center().y() - panel.height() / 2) <= 1);
    }

    // The module without a picture keeps the full-panel geometry it was first given, even after a
    // resize.
    ModuleSheet& none = *ShowSheet(*tek, 1);
    const QRect before = none.Image->geometry();
    QCOMPARE(before, QRect(QPoint(0, 0), none.ImagePanel->size()));
    tek->resize(700, 600);
    ShowSheet(*tek, 1);
    QCOMPARE(none.Image->geometry(), before);

    // A square picture keeps the area it was first drawn in, only re-centred.
    ModuleSheet& square = *ShowSheet(*tek, 2);
    // The square is drawn first at the full panel size.
    const QSize first = square.ImagePanel->size();
    QCOMPARE(square.Image->geometry(), QRect(QPoint(0, 0), first));
    tek->resize(500, 350);
    ShowSheet(*tek, 2);
    const QSize panel = square.ImagePanel->size();
    QVERIFY(panel.width() < first.width());
    // The panel is now narrower than that first area, so (panel - first)/2 comes out negative and
    // the picture overhangs both edges evenly.
    QCOMPARE(square.Image->geometry(),
             QRect((panel.width() - first.width()) / 2, (panel.height() - first.height()) / 2, first.width(),
                   first.height()));
}

void tst_Main::splitterDrag_data()
{
    // Splitter 1 is the handle between picture and side panel; splitter 2 lies between memo and
    // price list.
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
    // A gets a landscape picture, C a portrait one and B none, so refitting is checked for each
    // shape.
    catalog.Picture("C", 480, 640);
    const auto tek = Open(catalog.ListPath());
    tek->resize(700, 500);
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    // C is built before the drag, B only after it.
    ShowSheet(*tek, 2);
    ModuleSheet& source = *ShowSheet(*tek, 0);
    // B has no sheet yet, so its sizes can only come from what the drag left behind.
    QVERIFY(tek->Sheet(1) == nullptr);

    QWidget* handle = splitter == 1 ? source.Splitter1 : source.Splitter2;
    // DragFinished is emitted by the splitter widget that owns the handle.
    QSignalSpy finished(static_cast<SheetSplitter*>(handle->parentWidget()), &SheetSplitter::DragFinished);
    const QPoint start = handle->mapToGlobal(handle->rect().center());
    SendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(handle, QEvent::MouseButtonRelease, start, Qt::NoButton);
    QCOMPARE(finished.count(), 0); // a click moves nothing

    // Dragging the vertical handle 60 to the left widens the side panel by 60. Dragging the
    // horizontal one 61 down makes the memo 61 taller.
    const QPoint end = start + (splitter == 1 ? QPoint(-60, 0) : QPoint(0, 61));
    SendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The drag passes through a midpoint, and no DragFinished comes until the button is released.
    SendMouse(handle, QEvent::MouseMove, start + (end - start) / 2, Qt::LeftButton);
    SendMouse(handle, QEvent::MouseMove, end, Qt::LeftButton);
    QCOMPARE(finished.count(), 0);
    SendMouse(handle, QEvent::MouseButtonRelease, end, Qt::NoButton);
    QCOMPARE(finished.count(), 1);

    const auto measure = [splitter](const ModuleSheet& sheet) {
        return splitter == 1 ? sheet.SidePanel->width() : sheet.Memo->height();
    };
    // Expected: 185 + 60 = 245 for the side panel, 89 + 61 = 150 for the memo.
    const int moved = measure(source);
    // Qt's handle can land a pixel off the mouse: its grab area is wider
    // than the 3 pixels it shows.
    QVERIFY(qAbs(moved - (splitter == 1 ? 185 + 60 : 89 + 61)) <= 1);
    // A, B (only now built) and C (in another category) all match the moved size, each with its
    // picture refitted to the new panel.
    for (int module = 0; module < 3; ++module) {
        const ModuleSheet& sheet = *ShowSheet(*tek, module);
        QCOMPARE(measure(sheet), moved);
        QCOMPARE(sheet.Image->geometry(), Fitted(*tek, sheet));
    }
}

void tst_Main::infoDoubleClick()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nPage,Q\r\nTab,C\r\n");
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));

    // Nothing selected: a double-click on the empty part of the list does nothing.
    QTest::mouseDClick(tek->InfoList->viewport(), Qt::LeftButton, {}, QPoint(10, 200));
    // The event loop finishes handling the double-click before the page is checked.
    QApplication::processEvents();
    QCOMPARE(tek->Page->currentWidget(), tek->TabInfo);

    // The order 1, 2, 0 moves between categories and back, so each double-click must switch both
    // page and tab.
    for (const int module : {1, 2, 0}) {
        tek->Page->setCurrentWidget(tek->TabInfo);
        // InfoViewIndex gives the view's index for the module, so the click lands on its row.
        const QPoint row = tek->InfoList->visualRect(fixture::InfoViewIndex(*tek, module)).center();
        QTest::mouseDClick(tek->InfoList->viewport(), Qt::LeftButton, {}, row);
        QApplication::processEvents();
        QCOMPARE(tek->Page->currentIndex(), TTek::PageIndexOf(tek->Model.At(module).category));
        QVERIFY(tek->Sheet(module) != nullptr);
        QCOMPARE(ModulePages(*tek, module)->currentWidget(), tek->Sheet(module));
    }
}

void tst_Main::sheetText()
{
    // The memo gives back its text exactly, line breaks as CR LF.
    QPlainTextEdit memo;
    // A tab, a non-breaking space, an empty line, a line separator and trailing spaces must all
    // survive the round trip.
    const QString text = QString::fromUtf8("a\tb\u00a0c\r\n\r\nd\u2028e  ");
    memo.setPlainText(sheet::TextForMemo(text));
    QCOMPARE(sheet::MemoText(memo), text);
    // encoding is an in-out argument: it starts as Windows-1252, and MemoBytes may change it.
    catalog::TextEncoding encoding = catalog::TextEncoding::Windows1252;
    // With the encoding switched, the bytes are the UTF-8 form of the memo text.
    QCOMPARE(sheet::MemoBytes(memo, encoding), sheet::MemoText(memo).toStdString());
    QCOMPARE(encoding, catalog::TextEncoding::Utf8); // U+2028 has no Windows-1252 byte
}

// Nothing is built for a module until it is shown: start-up reads the files,
// the pages and sheets come when first needed.
void tst_Main::buildsOnDemand()
{
    Catalog catalog;
    QByteArray list = "Page,P\r\n";
    // 300 modules in P plus Other in Q make 301 modules, and three pages counting Info.
    for (int module = 0; module < 300; ++module)
        list += "Tab,M" + QByteArray::number(module) + "\r\n";
    list += "Page,Q\r\nTab,Other\r\n";
    catalog.List(list);
    catalog.Prices("M7", "Acme,12\r\n");
    const auto tek = Open(catalog.ListPath());
    QCOMPARE(tek->Model.ModuleCount(), 301);
    // Start-up has already read every module's files, so M7's offer is in its Info row although no
    // sheet exists.
    QCOMPARE(InfoCells(*tek, 7), (QStringList{"12", "Acme", "12", "Acme"}));
    QCOMPARE(tek->findChildren<ModuleSheet*>().size(), 0);
    QCOMPARE(tek->Page->count(), 3);
    // Category pages stay null until they are needed.
    QVERIFY(tek->Page->widget(1) == nullptr && tek->Page->widget(2) == nullptr);

    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    QCOMPARE(tek->findChildren<ModuleSheet*>().size(), 0); // Info is in front

    // Showing a category fills its tabs and builds the sheet in front only.
    tek->Page->setCurrentIndex(1);
    QApplication::processEvents();
    // All 300 tabs are added, yet only the sheet in front is built.
    QCOMPARE(ModulePages(*tek, 0)->count(), 300);
    QCOMPARE(tek->findChildren<ModuleSheet*>().size(), 1);
    QVERIFY(tek->Sheet(0) != nullptr);
    QVERIFY(tek->Page->widget(2) == nullptr);

    // Showing M7 builds a second sheet, and M0's is kept.
    ModuleSheet* seventh = ShowSheet(*tek, 7);
    QCOMPARE(seventh->Module(), 7);
    QCOMPARE(seventh->PriceList->model()->rowCount(), 1);
    QCOMPARE(tek->findChildren<ModuleSheet*>().size(), 2);
}

// Once a sheet's picture is on screen, the pictures of the sheets beside it
// in its category are decoded too, so flipping to them shows them at once.
void tst_Main::neighboursPicturesPrefetched()
{
    // The picture cache is shared by the whole process, so it is emptied first.
    PictureCache::Shared().Clear();
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nTab,C\r\nTab,D\r\nPage,Q\r\nTab,E\r\n");
    for (const QString& module : QStringList{"A", "B", "C", "D", "E"})
        catalog.Picture(module, 640, 480);
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    // B is the second of P's four modules, with A and C beside it.
    ModuleSheet* b = tek->ShowModule(1);
    QSignalSpy drawn(b->Image, &PictureView::PictureDrawn);
    QTRY_VERIFY(drawn.count() > 0);
    const auto cached = [&](int module) {
        const PictureCache::Entry* entry = PictureCache::Shared().Find(tek->Model.At(module).picture.path, 1);
        return entry != nullptr && !entry->fitted.isNull();
    };
    // The neighbours' decodes finish in the background, so the check waits for them.
    QTRY_VERIFY(cached(0) && cached(2));
    // Neither D, two tabs away, nor E, on another page, is decoded.
    QVERIFY(!cached(3) && !cached(4)); // not beside it, or in another category

    // The neighbour's picture is there for its first paint.
    ModuleSheet* c = ShowSheet(*tek, 2);
    // repaint paints immediately, so the picture must already be ready without waiting for a
    // decode.
    c->Image->repaint();
    QVERIFY(c->Image->PictureReady());
}

// A neighbour's picture not yet started when the user moves on is not
// decoded: only the sheet in front and its own neighbours are wanted.
void tst_Main::neighboursPrefetchDroppedOnMovingOn()
{
    PictureCache::Shared().Clear();
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nTab,C\r\nTab,D\r\nTab,E\r\nTab,F\r\n");
    for (const QString& module : QStringList{"A", "B", "C", "D", "E", "F"})
        Catalog::WriteJpeg(catalog.Path("Pictures/" + module + ".jpg"), 1600, 1200);
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    PictureLoader& loader = PictureLoader::Shared();
    // Each Dropped signal carries, as a std::string, the path of a decode that was abandoned.
    QSignalSpy dropped(&loader, &PictureLoader::Dropped);
    ModuleSheet* d = tek->ShowModule(3);
    // The user moves on the moment D is drawn, just after its neighbours C
    // and E were asked for: at most one prefetch runs at a time, so at least
    // one of them is still waiting (a decode takes far longer than this).
    bool movedOn = false;
    connect(d->Image, &PictureView::PictureDrawn, tek.get(), [&] {
        // std::exchange makes the handler act only on the first PictureDrawn.
        if (!std::exchange(movedOn, true))
            tek->ShowModule(5);
    });
    QTRY_VERIFY(movedOn);
    QStringList paths;
    for (const QList<QVariant>& each : dropped)
        paths << QString::fromStdString(each.at(0).value<std::string>());
    const QString c = QString::fromStdString(tek->Model.At(2).picture.path);
    const QString e = QString::fromStdString(tek->Model.At(4).picture.path);
    // If the check fails, the dropped paths are printed.
    QVERIFY2(paths.contains(c) || paths.contains(e), qPrintable(paths.join(u' ')));
    // F's own picture was kept, and arrives.
    QVERIFY(!paths.contains(QString::fromStdString(tek->Model.At(5).picture.path)));
    ModuleSheet* f = tek->Sheet(5);
    QVERIFY(f != nullptr);
    QTRY_VERIFY(f->Image->PictureReady());
}

// A phone's portrait photo, stored lying on its side with EXIF orientation 6:
// the sheet's ratio, hint, fit and drawn pixels are all of it standing up.
void tst_Main::portraitPhotoShownUpright()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,Phone\r\n");
    // A 96 by 64 JPEG stored wide, given an EXIF segment with orientation 6.
    const std::string stored = testsupport::MakeJpeg(96, 64);
    catalog.Write(QStringLiteral("Pictures/Phone.jpg"),
                  QByteArray::fromStdString(testsupport::WithApp1(stored, testsupport::ExifSegment(6))));
    const auto tek = Open(catalog.ListPath());
    tek->resize(900, 700);
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    // Upright it is 64 by 96, so the ratio is 64*1000/96 = 666.
    QCOMPARE(tek->Model.At(0).aspectRatio, 666);
    ModuleSheet* sheet = ShowSheet(*tek, 0);
    QCOMPARE(sheet->Image->toolTip(), catalog.Path("Pictures/Phone.jpg") + " [64 X 96 : 666]");
    QCOMPARE(sheet->Image->geometry(), Fitted(*tek, *sheet));
    // The fitted picture is taller than wide, as the upright shape requires.
    QVERIFY(sheet->Image->height() > sheet->Image->width());
    QSignalSpy drawn(sheet->Image, &PictureView::PictureDrawn);
    sheet->Image->update();
    QTRY_VERIFY(drawn.count() > 0);

    // The gradient's red grows along the stored rows, its green down them;
    // turned a quarter clockwise, red grows downwards and green leftwards.
    const QImage shown = sheet->Image->grab().toImage();
    // w and h are the last pixel column and row of the grabbed image.
    const int w = shown.width() - 1;
    const int h = shown.height() - 1;
    QVERIFY2(shown.pixelColor(w / 2, h).red() - shown.pixelColor(w / 2, 0).red() > 150, "red not downwards");
    QVERIFY2(shown.pixelColor(0, h / 2).green() - shown.pixelColor(w, h / 2).green() > 150, "green not leftwards");
}

// Sheets out of sight are dropped beyond a bound and built again from the
// model without losing what was typed.
void tst_Main::sheetsDroppedAndRebuilt()
{
    Catalog catalog;
    QByteArray list = "Page,P\r\n";
    // Showing twice KeptSheets modules one after another pushes sheets beyond the bound out.
    for (int module = 0; module < TTek::KeptSheets * 2; ++module)
        list += "Tab,M" + QByteArray::number(module) + "\r\n";
    catalog.List(list);
    catalog.Description("M0", "old");
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));

    ModuleSheet* first = ShowSheet(*tek, 0);
    first->Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(first->Memo, " new");
    for (int module = 1; module < TTek::KeptSheets * 2; ++module)
        ShowSheet(*tek, module);
    // M0's sheet is gone, yet the model already holds its typed text and changed flag.
    QVERIFY(tek->findChildren<ModuleSheet*>().size() <= TTek::KeptSheets);
    QVERIFY(tek->Sheet(0) == nullptr);
    QCOMPARE(tek->Model.At(0).descriptionText, std::string("old new"));
    QVERIFY(tek->Model.At(0).descriptionChanged);

    const ModuleSheet* again = ShowSheet(*tek, 0);
    // The rebuilt sheet takes its memo from the model.
    QCOMPARE(sheet::MemoText(*again->Memo), QStringLiteral("old new"));
}

// What only the sheet's controls know comes back with a sheet built again:
// the selected row (so Delete deletes it), the memo's selection and scroll,
// the list's scroll and column widths, and a square picture's first size,
// although the window has since changed size.
void tst_Main::sheetStateKeptWhileDropped()
{
    Catalog catalog;
    QByteArray list = "Page,P\r\n";
    // KeptSheets + 1 modules: showing the other KeptSheets of them pushes M0's sheet out.
    for (int module = 0; module <= TTek::KeptSheets; ++module)
        list += "Tab,M" + QByteArray::number(module) + "\r\n";
    catalog.List(list);
    QByteArray prices, description;
    // 60 rows in each file give the memo and the price list room to scroll.
    for (int row = 0; row < 60; ++row) {
        prices += "Vendor" + QByteArray::number(row) + "," + QByteArray::number(100 + row) + "\r\n";
        description += "Line " + QByteArray::number(row) + "\r\n";
    }
    catalog.Prices("M0", prices);
    catalog.Description("M0", description);
    catalog.Picture("M0", 420, 420);
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));

    ModuleSheet* sheet = ShowSheet(*tek, 0);
    // Waits until the picture is drawn, so the size taken is the first-drawn one.
    QTRY_VERIFY(sheet->Image->Drawn);
    const QSize image = sheet->Image->size();
    sheet->SelectRow(2);
    QTextCursor cursor(sheet->Memo->document());
    // The selection is anchored at 20 and ends at 31.
    cursor.setPosition(20);
    cursor.setPosition(31, QTextCursor::KeepAnchor);
    sheet->Memo->setTextCursor(cursor);
    sheet->Memo->verticalScrollBar()->setValue(7);
    sheet->PriceList->setColumnWidth(0, 140);
    sheet->PriceList->setColumnWidth(1, 90);
    sheet->PriceList->verticalScrollBar()->setValue(9);
    sheet->PriceList->horizontalScrollBar()->setValue(3);
    // State captures what the controls hold; the three checks confirm the scroll values went in.
    const SheetState before = sheet->State();
    QCOMPARE(before.memoScroll, 7);
    QCOMPARE(before.priceScrollX, 3);
    QCOMPARE(before.priceScrollY, 9);

    // The window grows before the rebuild, so a refit would change the square picture's size. It
    // must not.
    tek->resize(tek->width() + 60, tek->height() + 40);
    for (int module = 1; module <= TTek::KeptSheets; ++module)
        ShowSheet(*tek, module);
    QVERIFY(tek->Sheet(0) == nullptr);

    sheet = ShowSheet(*tek, 0);
    QCOMPARE(sheet->SelectedRow(), 2);
    QCOMPARE(sheet->Memo->textCursor().anchor(), 20);
    QCOMPARE(sheet->Memo->textCursor().position(), 31);
    QCOMPARE(sheet->Memo->verticalScrollBar()->value(), 7);
    QCOMPARE(sheet->PriceList->columnWidth(0), 140);
    QCOMPARE(sheet->PriceList->columnWidth(1), 90);
    QCOMPARE(sheet->PriceList->verticalScrollBar()->value(), 9);
    QCOMPARE(sheet->PriceList->horizontalScrollBar()->value(), 3);
    QCOMPARE(sheet->Image->size(), image);
    const QSize panel = sheet->ImagePanel->size();
    // The kept size is centred in the new panel.
    QCOMPARE(sheet->Image->pos(), QPoint((panel.width() - image.width()) / 2, (panel.height() - image.height()) / 2));

    // Delete removes the row that was selected before the sheet was dropped.
    QVERIFY(!tek->Model.At(0).pricesChanged);
    // Delete removes row 2, Vendor2. That leaves 59 offers, with Vendor3 moved up into row 2, and
    // the selection stays on row 2.
    QTest::keyClick(sheet->PriceList, Qt::Key_Delete);
    QCOMPARE(tek->Model.At(0).offers.size(), std::size_t(59));
    QCOMPARE(std::string(tek->Model.At(0).offers.Field(2, 0)), std::string("Vendor3"));
    QCOMPARE(sheet->SelectedRow(), 2);
}

// A category page dropped and built again shows its module tabs scrolled
// where they were left.
void tst_Main::tabStripScrollKept()
{
    Catalog catalog;
    QByteArray list = "Page,Many\r\n";
    // Many holds 60 modules, enough tabs to scroll. KeptCategories more single-module pages
    // follow, so visiting them all drops Many's page.
    for (int module = 0; module < 60; ++module)
        list += "Tab,Module" + QByteArray::number(module) + "\r\n";
    for (int category = 0; category < TTek::KeptCategories; ++category)
        list += "Page,C" + QByteArray::number(category) + "\r\nTab,X" + QByteArray::number(category) + "\r\n";
    catalog.List(list);
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));

    tek->Page->setCurrentIndex(1);
    QApplication::processEvents();
    TabStrip* strip = ModulePages(*tek, 0)->tabStrip();
    const QRect area = strip->tabArea();
    // Five wheel notches of 120 each, scrolling down, at the centre of the tab area.
    QWheelEvent wheel(QPointF(area.center()), QPointF(strip->mapToGlobal(area.center())), QPoint(), QPoint(0, -5 * 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip, &wheel);
    const int offset = strip->scrollOffset();
    QVERIFY(offset > 0);

    // Visits every later page in turn.
    for (int page = 2; page < tek->Page->count(); ++page) {
        tek->Page->setCurrentIndex(page);
        QApplication::processEvents();
    }
    // Many's page has been dropped.
    QVERIFY(tek->Page->widget(1) == nullptr);
    tek->Page->setCurrentIndex(1);
    // Several passes of the event loop let the rebuilt page settle before its offset is read.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    QCOMPARE(ModulePages(*tek, 0)->tabStrip()->scrollOffset(), offset);
    // The first module is in front again.
    QCOMPARE(ModulePages(*tek, 0)->currentIndex(), 0);
}

// The start size and place are the window's outer bounds, frame included.
void tst_Main::outerBounds()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\n");
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    // The frame rectangle, not the client geometry, equals the starting place and size.
    QCOMPARE(tek->frameGeometry(), QRect(QPoint(298, 122), QSize(545, 398)));
    QVERIFY(tek->geometry() != tek->frameGeometry()); // the offscreen platform draws a frame
}

// Creates the application object and runs every private slot as a test, with init before each.
QTEST_MAIN(tst_Main)
#include "tst_Main.moc"
