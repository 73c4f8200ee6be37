// The geometry of the price charts, free of any drawing: a price axis with
// readable ticks, and the dense band that maps more rows than pixels onto a
// chart's height.
#pragma once

#include <string>
#include <vector>

namespace catalog {

// A price axis from low to high with its ticks, both ends being ticks.
struct AxisScale {
    double low = 0;
    double high = 1;
    double step = 1; // between ticks on a linear axis; on a logarithmic one 0
    bool logarithmic = false;
    std::vector<double> ticks;

    // Where a value lies along the axis: 0 at low, 1 at high, outside that
    // range for values beyond it. A logarithmic axis puts non-positive values
    // at its low end.
    double Fraction(double value) const;
    // A tick's caption: as many decimals as the step needs, no more.
    std::string Label(double tick) const;
};

// A linear "nice numbers" axis that covers low..high with at most maxTicks
// ticks at steps of 1, 2 or 5 times a power of ten. A single value (or no
// span) gets an axis around it; values that are not finite count as zero.
AxisScale LinearScale(double low, double high, int maxTicks);

// A logarithmic axis from the power of ten at or below low to the one at or
// above high, ticked at the powers of ten and, when it spans few decades, at
// 2 and 5 times them. It needs low > 0: otherwise it is LinearScale.
AxisScale LogarithmicScale(double low, double high, int maxTicks);

// One pixel row of the dense band: the rows [first, end) that touch it and
// the union of their ranges.
struct BandPixel {
    int first = 0;
    int end = 0;
    double low = 0;
    double high = 0;
};

// Maps rows (each a range low..high, in drawing order) evenly onto height
// pixels: row r covers [r*height/n, (r+1)*height/n). Each pixel lists every
// row that covers part of it and spans the union of their ranges. Empty when
// there are no rows or no height.
struct RowRange {
    double low = 0;
    double high = 0;
};
std::vector<BandPixel> DenseBand(const std::vector<RowRange>& rows, int height);

} // namespace catalog
