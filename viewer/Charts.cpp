// The chart windows, where the program is built with Qt Charts.
#include "Main.h"

#include "PriceChart.h"

bool TTek::HasCharts()
{
    return true;
}

void TTek::ShowPriceChart()
{
    // Keeps at most one price chart: an existing direct child is reused and brought to the front
    // rather than a second one being made.
    PriceChart* chart = findChild<PriceChart*>(QString(), Qt::FindDirectChildrenOnly);
    if (chart == nullptr)
        chart = new PriceChart(*this);
    chart->show();
    chart->raise();
    chart->activateWindow();
}

void TTek::ShowOffersChart(int module)
{
    OffersChart* chart = nullptr;
    // Keeps one offers chart per module; if several carry the module, the last one found is the
    // one shown.
    for (OffersChart* open : findChildren<OffersChart*>(QString(), Qt::FindDirectChildrenOnly))
        if (open->Module() == module)
            chart = open;
    if (chart == nullptr)
        chart = new OffersChart(*this, module);
    chart->show();
    chart->raise();
    chart->activateWindow();
}
