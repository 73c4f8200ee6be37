// The context menus and the price charts: opened from the menus of the
// window built on a fixture catalog, checked through their rows, real clicks,
// keys, hovers and wheel turns on the canvas, the accessible table, and an
// edit made with the price list keys while they are open.
#include "EditingFixture.h"

#include "info/InfoModel.h"
#include "reports/ChartCanvas.h"
#include "reports/PriceChart.h"
#include "sheet/VirtualKey.h"
#include "tabs/PageControl.h"

#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImageReader>
#include <QMenuBar>
#include <QToolBar>
#include <QToolTip>

using fixture::Answer;

namespace {

// Each value is a module's position in the list given to fixture::Catalog in MakeCatalog, so Dear
// is 0 and Cheap is 3; the tests pass them wherever a module index is expected and compare them
// with the charts' ranges.
enum Module { Dear, Blank, Three, Cheap };

// Blank has no price file, so it never appears on the range chart. Three quotes a vendor and a
// price with a thousands separator, and has an extra field. Cheap lists Zeta twice, so its low is
// 20 and its high is 30 from the same vendor.
fixture::Catalog MakeCatalog()
{
    return fixture::Catalog({"Dear", "Blank", "Three", "Cheap"},
                            {{"Prices/Dear.txt", "Acme,500\r\nBay,900\r\n"},
                             {"Prices/Three.txt", "Acme,100\r\n\"Bay Surplus\",\"1,250.00\",used\r\nCobalt,75\r\n"},
                             {"Prices/Cheap.txt", "Zeta,30\r\nZeta,20\r\n"}});
}

// The captions of a widget's context menu, separators left out.
QStringList MenuCaptions(const QWidget* widget)
{
    // A widget's actions() are its context menu only because its policy is Qt::ActionsContextMenu,
    // which the tests check beside each caption list.
    QStringList captions;
    for (const QAction* action : widget->actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

// Ranges() comes back in the order the bars are drawn, so comparing this vector checks the chart's
// sort order.
std::vector<int> ModulesOf(const PriceChart& chart)
{
    std::vector<int> modules;
    for (const catalog::PriceRange& range : chart.Ranges())
        modules.push_back(range.module);
    return modules;
}

// Each row is "vendor|text", where text is the price as the file wrote it (e.g. "1,250.00"), not a
// reformatted number.
QStringList VendorsOf(const OffersChart& chart)
{
    QStringList rows;
    for (const catalog::OfferPrice& offer : chart.Offers())
        rows << QString::fromStdString(offer.vendor) + QLatin1Char('|') + QString::fromStdString(offer.text);
    return rows;
}

// The canvas's rows as assistive technology reads them, cells joined by "|".
QStringList AccessibleRows(ChartCanvas* canvas)
{
    // A single "no table" row stands in for a missing or wrongly typed interface, so a QCOMPARE
    // against the expected rows fails with a readable difference instead of crashing.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(canvas);
    if (table == nullptr || table->tableInterface() == nullptr || table->role() != QAccessible::Table)
        return {QStringLiteral("no table")};
    QAccessibleTableInterface* cells = table->tableInterface();
    QStringList rows;
    for (int row = 0; row < cells->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < cells->columnCount(); ++column)
            texts << cells->cellAt(row, column)->text(QAccessible::Name);
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

// The tooltip a real hover at point brings.
QString HoverText(ChartCanvas* canvas, QPoint point)
{
    // An earlier hover's tooltip could still be visible, so it is hidden first. The ToolTip help
    // event carries both the local point and its global position, as a real hover would, and an
    // empty string means no tooltip came up.
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, canvas->mapToGlobal(point));
    QApplication::sendEvent(canvas, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The chart in front, laid out and drawn.
template <typename Chart> Chart* Shown(TTek& tek)
{
    // findChild gives the first chart of that type or nullptr. Waiting for the expose and then
    // processing events lets layout finish, so BarRect and the canvas size hold real geometry. If
    // the window is never exposed, the chart is returned anyway.
    auto* chart = tek.findChild<Chart*>();
    if (chart != nullptr && QTest::qWaitForWindowExposed(chart))
        QApplication::processEvents();
    return chart;
}

} // namespace

class tst_PriceChart : public QObject {
    Q_OBJECT

private slots:
    void contextMenusLeaveTheWindowAsItWas();
    void priceChartRangesSortedByLow();
    void clickOnABarShowsThatModulesSheet();
    void denseBandShowsEveryModuleAndZoomsToNames();
    void contextMenuScalesPrintsAndSaves();
    void offersChartLabelsEveryOffer();
    void chartsFollowAnEdit();
};

void tst_PriceChart::contextMenusLeaveTheWindowAsItWas()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    TTek& tek = *window.tek;

    QCOMPARE(tek.InfoList->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(MenuCaptions(tek.InfoList), (QStringList{QStringLiteral("Price Chart…"),
                                                      QStringLiteral("Export Summary as CSV…"),
                                                      QStringLiteral("Print Catalog…"),
                                                      QStringLiteral("Export Catalog as PDF…"),
                                                      QStringLiteral("Check Catalog…"),
                                                      QStringLiteral("New Catalog…"),
                                                      QStringLiteral("Open Catalog…")}));
    ModuleSheet* sheet = window.Sheet(Three);
    QCOMPARE(sheet->PriceList->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(MenuCaptions(sheet->PriceList), (QStringList{QStringLiteral("Add Offer…"), QStringLiteral("Edit Offer…"),
                                                          QStringLiteral("Delete Offer"), QStringLiteral("Undo"),
                                                          QStringLiteral("Redo"), QStringLiteral("Offers Chart…")}));

    // Nothing else appears: no bar, no extra page, no window until asked.
    QVERIFY(tek.findChildren<QMenuBar*>().isEmpty());
    QVERIFY(tek.findChildren<QToolBar*>().isEmpty());
    // The window keeps its two pages: opening menus or charts adds none.
    QCOMPARE(tek.Page->count(), 2);
    QVERIFY(tek.findChildren<ChartWindow*>().isEmpty());
    // No action of either list carries a shortcut, so the menus add no keys to the window.
    for (QWidget* widget : {static_cast<QWidget*>(tek.InfoList), static_cast<QWidget*>(sheet->PriceList)})
        for (const QAction* action : widget->actions())
            QVERIFY(action->shortcut().isEmpty());
}

void tst_PriceChart::priceChartRangesSortedByLow()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Price Chart…"));
    auto* chart = window.tek->findChild<PriceChart*>();
    QVERIFY(chart != nullptr);
    QVERIFY(chart->isVisible());
    // The chart is a separate top-level window, yet it is still a child of the main window, which
    // lets findChild reach it.
    QVERIFY(chart->isWindow());

    // Sorted by each module's low: Cheap 20, Three 75, Dear 500.
    QCOMPARE(ModulesOf(*chart), (std::vector<int>{Cheap, Three, Dear}));
    QCOMPARE(chart->Canvas()->Labels(), (QStringList{"Cheap", "Three", "Dear"})); // from the top down
    QCOMPARE(AccessibleRows(chart->Canvas()),
             (QStringList{"Cheap|20|30", "Three|75|1,250.00", "Dear|500|900"}));
    QCOMPARE(chart->Canvas()->Columns(), (QStringList{"Module", "Low", "High"}));
    // Zeta is both the low and the high vendor, and it is listed once among the vendors even
    // though the file names it twice.
    QCOMPARE(chart->BarToolTip(0), QStringLiteral("Cheap\nLow: 20 (Zeta)\nHigh: 30 (Zeta)\nVendors: Zeta"));
    QCOMPARE(chart->BarToolTip(1),
             QStringLiteral("Three\nLow: 75 (Cobalt)\nHigh: 1,250.00 (Bay Surplus)\nVendors: Acme, Bay Surplus, Cobalt"));

    // Asked again, the open window comes to the front; no second one.
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Price Chart…"));
    // The second trigger reuses the open chart, so exactly one exists.
    QCOMPARE(window.tek->findChildren<PriceChart*>().size(), 1);

    // The chart's own menu puts the rows in catalog order, and back.
    fixture::Trigger(chart->Canvas(), QStringLiteral("Catalog Order"));
    // Catalog order is ascending module index; Blank is still skipped.
    QCOMPARE(ModulesOf(*chart), (std::vector<int>{Dear, Three, Cheap}));
    QCOMPARE(AccessibleRows(chart->Canvas()).value(0), QStringLiteral("Dear|500|900"));
    QCOMPARE(chart->BarToolTip(0), QStringLiteral("Dear\nLow: 500 (Acme)\nHigh: 900 (Bay)\nVendors: Acme, Bay"));
    fixture::Trigger(chart->Canvas(), QStringLiteral("Cheapest First"));
    QCOMPARE(ModulesOf(*chart), (std::vector<int>{Cheap, Three, Dear}));
}

void tst_PriceChart::clickOnABarShowsThatModulesSheet()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    TTek& tek = *window.tek;
    QCOMPARE(tek.Page->currentIndex(), 0);
    tek.ShowPriceChart();
    auto* chart = Shown<PriceChart>(tek);
    QVERIFY(chart != nullptr);
    ChartCanvas* canvas = chart->Canvas();
    // Three rows fit their labels, so the canvas is not in dense mode.
    QVERIFY(!canvas->Dense());

    // The cheapest bar is at the top, each bar spans its range.
    const QRect cheap = canvas->BarRect(0), three = canvas->BarRect(1), dear = canvas->BarRect(2);
    QVERIFY(cheap.bottom() < three.top());
    QVERIFY(three.bottom() < dear.top());
    // Horizontal extents follow the prices on a linear scale: 20..30 ends left of where 500..900
    // starts.
    QVERIFY(cheap.right() < dear.left()); // 20..30 lies left of 500..900
    QVERIFY(three.left() < dear.left() && three.right() > dear.right()); // 75..1250 holds 500..900

    // A hover shows what BarToolTip says.
    QCOMPARE(HoverText(canvas, cheap.center()), chart->BarToolTip(0));
    QCOMPARE(HoverText(canvas, three.center()), chart->BarToolTip(1));

    // A click on the bar of "Cheap" shows its sheet.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, cheap.center());
    QCOMPARE(canvas->CurrentRow(), 0);
    QCOMPARE(tek.Page->currentIndex(), TTek::PageIndexOf(0));
    QVERIFY(tek.Sheet(Cheap) != nullptr);
    QTRY_VERIFY(tek.Sheet(Cheap)->isVisible());
    // Dear's sheet may never have been built, so either null or hidden passes.
    QVERIFY(tek.Sheet(Dear) == nullptr || !tek.Sheet(Dear)->isVisible());

    // The keys move the current row; Return shows its sheet.
    canvas->setFocus();
    // End goes to the last row, 2, and Up moves to 1. In low-sorted order that row is Three, which
    // Return then shows.
    QTest::keyClick(canvas, Qt::Key_End);
    QCOMPARE(canvas->CurrentRow(), 2);
    QTest::keyClick(canvas, Qt::Key_Up);
    QCOMPARE(canvas->CurrentRow(), 1);
    QTest::keyClick(canvas, Qt::Key_Return);
    QTRY_VERIFY(tek.Sheet(Three)->isVisible());
    QTest::keyClick(canvas, Qt::Key_Home);
    // Up on the first row does not wrap around.
    QTest::keyClick(canvas, Qt::Key_Up); // stays on the first
    QCOMPARE(canvas->CurrentRow(), 0);
    QTest::keyClick(canvas, Qt::Key_Down);
    // The keypad Enter acts like Return.
    QTest::keyClick(canvas, Qt::Key_Enter);
    QTRY_VERIFY(tek.Sheet(Three)->isVisible());
    // Assistive technology sees the current row as the selected one.
    QVERIFY(QAccessible::queryAccessibleInterface(canvas)->tableInterface()->isRowSelected(1));
}

void tst_PriceChart::denseBandShowsEveryModuleAndZoomsToNames()
{
    // More modules than the chart has pixel rows for labels.
    QStringList names;
    QList<QPair<QString, QByteArray>> files;
    // Module m gets Acme at 100+m and Bay at 150+2m (M399: 499..948), so sorting by low keeps
    // catalog order.
    for (int module = 0; module < 400; ++module) {
        names << QStringLiteral("M%1").arg(module, 3, 10, QLatin1Char('0'));
        files.append({QStringLiteral("Prices/%1.txt").arg(names.last()),
                      QByteArray("Acme,") + QByteArray::number(100 + module) + "\r\nBay," +
                          QByteArray::number(150 + 2 * module) + "\r\n"});
    }
    const fixture::Catalog catalog(names, files);
    fixture::Window window(catalog);
    TTek& tek = *window.tek;
    tek.ShowPriceChart();
    auto* chart = Shown<PriceChart>(tek);
    QVERIFY(chart != nullptr);
    // A chart 300 pixels tall cannot give 400 rows a labelled line each, so the canvas goes dense
    // but still shows all 400.
    chart->resize(600, 300);
    QApplication::processEvents();
    ChartCanvas* canvas = chart->Canvas();
    QCOMPARE(canvas->Rows().size(), std::size_t(400));
    QVERIFY(canvas->Dense());
    QCOMPARE(canvas->ShownCount(), 400);
    QCOMPARE(AccessibleRows(canvas).size(), 400);

    // A pixel of several modules names them all on hover.
    QVERIFY(canvas->BarRect(0).isEmpty()); // module 0 shares its pixel
    const int y = canvas->height() / 2;
    // RowsAtY gives a half-open range [first, end) of the rows drawn on that pixel line.
    const auto [first, end] = canvas->RowsAtY(y);
    QVERIFY(end - first > 1);
    const QString hovered = HoverText(canvas, QPoint(canvas->width() / 2, y));
    QVERIFY2(hovered.startsWith(canvas->Rows()[std::size_t(first)].label + QLatin1Char('\n')), qPrintable(hovered));
    QVERIFY(hovered.contains(canvas->Rows()[std::size_t(first + 1)].label));

    // The wheel zooms until rows carry their names; the module under the
    // pointer stays under it.
    const QPoint at(canvas->width() / 2, y);
    const int under = canvas->RowAt(at);
    // Each event is one wheel notch up (120). The loop stops as soon as the rows stop being dense,
    // with eight turns at most.
    for (int turn = 0; turn < 8 && canvas->Dense(); ++turn)
    {
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    }
    QVERIFY(!canvas->Dense());
    QVERIFY(canvas->FirstShown() <= under && under < canvas->FirstShown() + canvas->ShownCount());
    // The zoom keeps the row under the pointer within two rows of where it was.
    QVERIFY(std::abs(canvas->RowAt(at) - under) <= 2);
    QCOMPARE(HoverText(canvas, canvas->BarRect(under).center()), chart->BarToolTip(under));
    // Minus zooms back out; more than one row must remain shown.
    QTest::keyClick(canvas, Qt::Key_Minus);
    QVERIFY(canvas->ShownCount() > 1);

    // A drag over rows zooms to them.
    fixture::Trigger(canvas, QStringLiteral("Show All"));
    QCOMPARE(canvas->ShownCount(), 400);
    // The end point lies beyond the drag distance, so the press, move and release count as a drag,
    // not a click.
    const QPoint from(canvas->width() / 2, canvas->height() / 4), to(canvas->width() / 2, canvas->height() / 4 + QApplication::startDragDistance() + 4);
    const int a = canvas->RowAt(from), b = canvas->RowAt(to);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // The move carries the left button as held, which is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(canvas->FirstShown(), a);
    // The zoom covers rows a through b inclusive.
    QCOMPARE(canvas->ShownCount(), b - a + 1);
    QVERIFY(tek.Sheet(a) == nullptr || !tek.Sheet(a)->isVisible()); // a drag is no click
}

void tst_PriceChart::contextMenuScalesPrintsAndSaves()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    TTek& tek = *window.tek;
    tek.ShowPriceChart();
    auto* chart = Shown<PriceChart>(tek);
    QVERIFY(chart != nullptr);
    ChartCanvas* canvas = chart->Canvas();

    QVERIFY(!canvas->Scale().logarithmic);
    fixture::Trigger(canvas, QStringLiteral("Logarithmic Scale"));
    QVERIFY(canvas->Scale().logarithmic);
    // The log scale rounds out the prices shown, 20 and 1,250, to the enclosing powers of ten.
    QCOMPARE(canvas->Scale().low, 10.0);
    QCOMPARE(canvas->Scale().high, 10000.0);
    QVERIFY(canvas->BarRect(0).right() < canvas->BarRect(2).left());

    // Saved as PNG: the chart as drawn, in the palette it has (here a dark one).
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 34));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(80, 160, 255));
    chart->setPalette(dark);
    const QString path = catalog.Path(QStringLiteral("chart.png"));
    // The hook stands in for running the file dialog. It answers the path only for a save dialog,
    // and it is reset afterwards so no later code sees it.
    ChartWindow::RunSaveDialog = [&](QFileDialog& dialog) {
        return dialog.acceptMode() == QFileDialog::AcceptSave ? path : QString();
    };
    fixture::Trigger(canvas, QStringLiteral("Save Chart as PNG…"));
    ChartWindow::RunSaveDialog = nullptr;
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    // The image is saved in device pixels, not widget pixels.
    QCOMPARE(image.size(), canvas->size() * canvas->devicePixelRatio());
    // A corner pixel shows the Base colour of the palette and a bar centre shows Highlight, so the
    // PNG follows the chart's palette.
    QCOMPARE(image.pixelColor(1, 1), QColor(30, 30, 34));
    const QPoint bar = canvas->BarRect(1).center();
    QCOMPARE(image.pixelColor(bar), QColor(80, 160, 255));

    // Printing goes through the print dialog; refused, nothing happens.
    bool asked = false;
    // The hook records that it was asked, then returns false, which is how the print dialog is
    // refused.
    ChartWindow::RunPrintDialog = [&](QPrintDialog&) { return !(asked = true); };
    fixture::Trigger(canvas, QStringLiteral("Print Chart…"));
    ChartWindow::RunPrintDialog = nullptr;
    QVERIFY(asked);

    // A price of zero or less has no logarithm: the scale stays linear.
    OffersChart offers(tek, {tek.Model, nullptr, [](int) {}}, Three);
    QVERIFY(offers.Canvas()->Scale().low <= 0);
    fixture::Trigger(offers.Canvas(), QStringLiteral("Logarithmic Scale"));
    QVERIFY(!offers.Canvas()->Scale().logarithmic);
}

void tst_PriceChart::offersChartLabelsEveryOffer()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    fixture::Trigger(window.Sheet(Cheap)->PriceList, QStringLiteral("Offers Chart…"));
    fixture::Trigger(window.Sheet(Three)->PriceList, QStringLiteral("Offers Chart…"));
    // Each price list opens its own offers chart, so two charts are open.
    QCOMPARE(window.tek->findChildren<OffersChart*>().size(), 2);

    for (OffersChart* chart : window.tek->findChildren<OffersChart*>()) {
        QVERIFY(chart->isVisible());
        if (chart->Module() == Three) {
            QCOMPARE(VendorsOf(*chart), (QStringList{"Acme|100", "Bay Surplus|1,250.00", "Cobalt|75"}));
            QCOMPARE(chart->Canvas()->Labels(), (QStringList{"Acme", "Bay Surplus", "Cobalt"}));
            QCOMPARE(AccessibleRows(chart->Canvas()), (QStringList{"Acme|100", "Bay Surplus|1,250.00", "Cobalt|75"}));
            // Row 1 is Bay Surplus in file order, and its tooltip shows the price text as written.
            QCOMPARE(chart->BarToolTip(1), QStringLiteral("Bay Surplus: 1,250.00"));
        } else {
            QCOMPARE(chart->Module(), int(Cheap));
            // One vendor twice: the axis keeps both bars apart.
            QCOMPARE(chart->Canvas()->Labels(), (QStringList{"Zeta", "Zeta (2)"}));
        }
    }
}

void tst_PriceChart::chartsFollowAnEdit()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    TTek& tek = *window.tek;
    tek.ShowPriceChart();
    // Exactly two offers charts exist, so any chart that is not Dear's must be Three's.
    tek.ShowOffersChart(Dear);
    tek.ShowOffersChart(Three);
    OffersChart* dear = nullptr;
    OffersChart* three = nullptr;
    for (OffersChart* chart : tek.findChildren<OffersChart*>())
        (chart->Module() == Dear ? dear : three) = chart;
    QVERIFY(dear && three);
    auto* prices = tek.findChild<PriceChart*>();

    // Insert an offer below every other in "Three" through the keys.
    ModuleSheet* sheet = window.Sheet(Three);
    sheet->PriceList->setFocus();
    // Answer supplies the vendor and price typed into the dialog that Insert opens, and Shown
    // confirms that the dialog appeared.
    Answer answer(fixture::Typing(QStringLiteral("Dyna"), QStringLiteral("5"), true));
    QTest::keyClick(sheet->PriceList, Qt::Key_Insert);
    QVERIFY(answer.Shown());

    // The charts update through events, hence QTRY. The new offer is appended after the three from
    // the file.
    QTRY_COMPARE(VendorsOf(*three), (QStringList{"Acme|100", "Bay Surplus|1,250.00", "Cobalt|75", "Dyna|5"}));
    QCOMPARE(three->Canvas()->Labels().size(), 4);
    // Three's low drops to 5, below Cheap's 20, so Three moves to the top.
    QTRY_COMPARE(ModulesOf(*prices), (std::vector<int>{Three, Cheap, Dear}));
    // The second line of the tooltip names the new low and its vendor.
    QCOMPARE(prices->BarToolTip(0).section(QLatin1Char('\n'), 1, 1), QStringLiteral("Low: 5 (Dyna)"));
    // A chart for another module is left as it was.
    QCOMPARE(VendorsOf(*dear), (QStringList{"Acme|500", "Bay|900"}));

    // Deleting every offer takes the module off the range chart.
    for (int row = 0; row < 4; ++row) {
        // Each delete shifts the remaining offers up, so deleting row 0 four times removes all
        // four.
        sheet->SelectRow(0);
        QTest::keyClick(sheet->PriceList, Qt::Key_Delete);
    }
    // With no offers left, Three leaves the range chart as Blank does.
    QTRY_COMPARE(ModulesOf(*prices), (std::vector<int>{Cheap, Dear}));
    QTRY_VERIFY(three->Offers().empty());
}

// Q_OBJECT is declared in this .cpp file, so the moc output is included here for the test class to
// link.
QTEST_MAIN(tst_PriceChart)
#include "tst_PriceChart.moc"
