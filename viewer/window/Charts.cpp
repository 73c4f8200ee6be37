// The chart windows, opened from the context menus.
#include "window/Main.h"

#include "info/InfoModel.h"
#include "reports/PriceChart.h"

namespace {

// Packs the window's model, Info model and document for a chart, with a callback that shows a
// module and brings this window back to the front.
ChartSource SourceOf(TTek& window)
{
    return {window.Model, window.Info,
            [&window](int module) {
                window.ShowModule(module);
                window.activateWindow();
                window.raise();
            },
            &window.Document};
}

} // namespace

void TTek::ShowPriceChart()
{
    // A single price chart exists at a time: an open direct child is raised again rather than a
    // second one built.
    PriceChart* chart = findChild<PriceChart*>(QString(), Qt::FindDirectChildrenOnly);
    if (chart == nullptr)
        chart = new PriceChart(*this, SourceOf(*this));
    chart->show();
    chart->raise();
    chart->activateWindow();
}

void TTek::ShowOffersChart(int module)
{
    OffersChart* chart = nullptr;
    // One offers chart per module: an open one whose Module matches is reused.
    for (OffersChart* open : findChildren<OffersChart*>(QString(), Qt::FindDirectChildrenOnly))
        if (open->Module() == module)
            chart = open;
    if (chart == nullptr)
        chart = new OffersChart(*this, SourceOf(*this), module);
    chart->show();
    chart->raise();
    chart->activateWindow();
}
