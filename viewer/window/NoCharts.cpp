// A build without Qt Charts (the Windows one: Qt Charts has no source package
// to build it from there) offers no chart windows.
#include "window/Main.h"

bool TTek::HasCharts()
{
    return false;
}

void TTek::ShowPriceChart() {}

void TTek::ShowOffersChart(int) {}
