// The context menus and the price charts: opened from the menus of the
// window built on a fixture catalog, checked through their data, a real
// click on a bar, and an edit made with the price list keys while they are
// open.
#include "EditingFixture.h"

#include "info/InfoModel.h"
#include "reports/PriceChart.h"
#include "sheet/VirtualKey.h"
#include "tabs/PageControl.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QMenuBar>
#include <QToolBar>

using fixture::Answer;

namespace {

enum Module { Dear, Blank, Three, Cheap };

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
    QStringList captions;
    for (const QAction* action : widget->actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

std::vector<int> ModulesOf(const PriceChart& chart)
{
    std::vector<int> modules;
    for (const catalog::PriceRange& range : chart.Ranges())
        modules.push_back(range.module);
    return modules;
}

QStringList VendorsOf(const OffersChart& chart)
{
    QStringList rows;
    for (const catalog::OfferPrice& offer : chart.Offers())
        rows << QString::fromStdString(offer.vendor) + QLatin1Char('|') + QString::fromStdString(offer.text);
    return rows;
}

QStringList Categories(const QChart* chart)
{
    for (QAbstractAxis* axis : chart->axes())
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            return categories->categories();
    return {};
}

} // namespace

class tst_PriceChart : public QObject {
    Q_OBJECT

private slots:
    void contextMenusLeaveTheWindowAsItWas();
    void priceChartRangesSortedByLow();
    void clickOnABarShowsThatModulesSheet();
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
                                                      QStringLiteral("Export Catalog as PDF…")}));
    ModuleSheet* sheet = window.Sheet(Three);
    QCOMPARE(sheet->PriceList->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(MenuCaptions(sheet->PriceList), QStringList{QStringLiteral("Offers Chart…")});

    // Nothing else appears: no bar, no extra page, no window until asked.
    QVERIFY(tek.findChildren<QMenuBar*>().isEmpty());
    QVERIFY(tek.findChildren<QToolBar*>().isEmpty());
    QCOMPARE(tek.Page->count(), 2);
    QVERIFY(tek.findChildren<ChartWindow*>().isEmpty());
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
    QVERIFY(chart->isWindow());

    QCOMPARE(ModulesOf(*chart), (std::vector<int>{Cheap, Three, Dear}));
    QCOMPARE(Categories(chart->Chart()), (QStringList{"Dear", "Three", "Cheap"})); // from the bottom up
    QCOMPARE(chart->BarToolTip(0), QStringLiteral("Cheap\nLow: 20 (Zeta)\nHigh: 30 (Zeta)\nVendors: Zeta"));
    QCOMPARE(chart->BarToolTip(1),
             QStringLiteral("Three\nLow: 75 (Cobalt)\nHigh: 1,250.00 (Bay Surplus)\nVendors: Acme, Bay Surplus, Cobalt"));

    // Asked again, the open window comes to the front; no second one.
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Price Chart…"));
    QCOMPARE(window.tek->findChildren<PriceChart*>().size(), 1);
}

void tst_PriceChart::clickOnABarShowsThatModulesSheet()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    TTek& tek = *window.tek;
    QCOMPARE(tek.Page->currentIndex(), 0);
    tek.ShowPriceChart();
    auto* chart = tek.findChild<PriceChart*>();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QApplication::processEvents();

    auto* series = qobject_cast<QAbstractBarSeries*>(chart->Chart()->series().value(0));
    QVERIFY(series != nullptr);
    // The cheapest bar is at the top. The axis lists its captions from the
    // bottom up.
    const QStringList captions = Categories(chart->Chart());
    const auto at = [&](const char* module, double price) {
        return chart->Chart()->mapToPosition(QPointF(price, captions.indexOf(QLatin1String(module))), series);
    };
    QVERIFY(at("Cheap", 0).y() < at("Three", 0).y());
    QVERIFY(at("Three", 0).y() < at("Dear", 0).y());

    // The middle of the bar of "Cheap", 20 .. 30.
    const QPointF inChart = at("Cheap", 25);
    const QPoint inView = chart->View()->mapFromScene(chart->Chart()->mapToScene(inChart));
    QSignalSpy clicked(series, &QAbstractBarSeries::clicked);
    QTest::mouseClick(chart->View()->viewport(), Qt::LeftButton, Qt::NoModifier, inView);
    QCOMPARE(clicked.size(), 1);

    QCOMPARE(tek.Page->currentIndex(), TTek::PageIndexOf(0));
    QVERIFY(tek.Sheet(Cheap) != nullptr);
    QTRY_VERIFY(tek.Sheet(Cheap)->isVisible());
    QVERIFY(tek.Sheet(Dear) == nullptr || !tek.Sheet(Dear)->isVisible());
}

void tst_PriceChart::offersChartLabelsEveryOffer()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    fixture::Trigger(window.Sheet(Cheap)->PriceList, QStringLiteral("Offers Chart…"));
    fixture::Trigger(window.Sheet(Three)->PriceList, QStringLiteral("Offers Chart…"));
    QCOMPARE(window.tek->findChildren<OffersChart*>().size(), 2);

    for (OffersChart* chart : window.tek->findChildren<OffersChart*>()) {
        QVERIFY(chart->isVisible());
        if (chart->Module() == Three) {
            QCOMPARE(VendorsOf(*chart), (QStringList{"Acme|100", "Bay Surplus|1,250.00", "Cobalt|75"}));
            QCOMPARE(Categories(chart->Chart()), (QStringList{"Acme", "Bay Surplus", "Cobalt"}));
            QCOMPARE(chart->BarToolTip(1), QStringLiteral("Bay Surplus: 1,250.00"));
        } else {
            QCOMPARE(chart->Module(), int(Cheap));
            // One vendor twice: the axis keeps both bars apart.
            QCOMPARE(Categories(chart->Chart()), (QStringList{"Zeta", "Zeta (2)"}));
        }
    }
}

void tst_PriceChart::chartsFollowAnEdit()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::Window window(catalog);
    TTek& tek = *window.tek;
    tek.ShowPriceChart();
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
    Answer answer(fixture::Typing(QStringLiteral("Dyna"), QStringLiteral("5"), true));
    QTest::keyClick(sheet->PriceList, Qt::Key_Insert);
    QVERIFY(answer.Shown());

    QTRY_COMPARE(VendorsOf(*three), (QStringList{"Acme|100", "Bay Surplus|1,250.00", "Cobalt|75", "Dyna|5"}));
    QCOMPARE(Categories(three->Chart()).size(), 4);
    QTRY_COMPARE(ModulesOf(*prices), (std::vector<int>{Three, Cheap, Dear}));
    QCOMPARE(prices->BarToolTip(0).section(QLatin1Char('\n'), 1, 1), QStringLiteral("Low: 5 (Dyna)"));
    QCOMPARE(VendorsOf(*dear), (QStringList{"Acme|500", "Bay|900"}));

    // Deleting every offer takes the module off the range chart.
    for (int row = 0; row < 4; ++row) {
        sheet->SelectRow(0);
        QTest::keyClick(sheet->PriceList, Qt::Key_Delete);
    }
    QTRY_COMPARE(ModulesOf(*prices), (std::vector<int>{Cheap, Dear}));
    QTRY_VERIFY(three->Offers().empty());
}

QTEST_MAIN(tst_PriceChart)
#include "tst_PriceChart.moc"
