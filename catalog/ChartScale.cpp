#include "ChartScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace catalog {

namespace {

// The nice number (1, 2, 5 or 10 times a power of ten) nearest above span.
double NiceStep(double span)
{
    // A negative power of ten as a division: 1 / 10^k is the double nearest
    // the decimal, where some libraries' pow(10, -k) is an ulp off, and an
    // axis from 0.1 would then start above 0.1.
    const double exponent = std::floor(std::log10(span));
    const double power = exponent >= 0 ? std::pow(10.0, exponent) : 1 / std::pow(10.0, -exponent);
    const double fraction = span / power;
    double nice = 10;
    if (fraction <= 1)
        nice = 1;
    else if (fraction <= 2)
        nice = 2;
    else if (fraction <= 5)
        nice = 5;
    return nice * power;
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// A tick as a multiple of its step, rounded so no float noise shows.
double Snapped(double value, double step)
{
    const double snapped = std::round(value / step) * step;
    return snapped == 0 ? 0.0 : snapped; // no "-0"
}

} // namespace

double AxisScale::Fraction(double value) const
{
    if (logarithmic) {
        if (value <= 0)
            return 0;
        return (std::log10(value) - std::log10(low)) / (std::log10(high) - std::log10(low));
    }
    return (value - low) / (high - low);
}

std::string AxisScale::Label(double tick) const
{
    double unit = step;
    if (logarithmic)
        unit = tick; // 0.02 needs two decimals, 20 none
    int decimals = unit > 0 ? static_cast<int>(std::ceil(-std::log10(unit) - 1e-9)) : 0;
    decimals = std::clamp(decimals, 0, 12);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, tick);
    std::string label(text);
    if (label[0] == '-' && label.find_first_not_of("-0.") == std::string::npos)
        label.erase(0, 1); // a tick that rounds to zero is no negative one
    return label;
}

AxisScale LinearScale(double low, double high, int maxTicks)
{
    low = Finite(low);
    high = Finite(high);
    if (low > high)
        std::swap(low, high);
    if (high - low <= 0 || !std::isfinite(high - low)) {
        if (low == 0) {
            high = 1;
        } else {
            const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(low))));
            low -= unit;
            high += unit;
        }
    }
    maxTicks = std::max(maxTicks, 2);
    double step = NiceStep((high - low) / (maxTicks - 1));
    // The rounding out may need one more tick than allowed: take a larger step.
    while (std::floor(low / step + 1e-9) + maxTicks - 1 < std::ceil(high / step - 1e-9))
        step = NiceStep(step * 1.5);

    AxisScale scale;
    scale.step = step;
    scale.low = Snapped(std::floor(low / step + 1e-9) * step, step);
    scale.high = Snapped(std::ceil(high / step - 1e-9) * step, step);
    const auto count = static_cast<int>(std::llround((scale.high - scale.low) / step));
    for (int tick = 0; tick <= count; ++tick)
        scale.ticks.push_back(Snapped(scale.low + tick * step, step));
    return scale;
}

AxisScale LogarithmicScale(double low, double high, int maxTicks)
{
    low = Finite(low);
    high = Finite(high);
    if (low > high)
        std::swap(low, high);
    if (low <= 0)
        return LinearScale(low, high, maxTicks);
    int first = static_cast<int>(std::floor(std::log10(low) + 1e-9));
    int last = static_cast<int>(std::ceil(std::log10(high) - 1e-9));
    if (last <= first)
        last = first + 1;
    AxisScale scale;
    scale.logarithmic = true;
    scale.step = 0;
    scale.low = std::pow(10.0, first);
    scale.high = std::pow(10.0, last);
    const int decades = last - first;
    const bool subdivided = decades * 3 + 1 <= std::max(maxTicks, 2);
    for (int power = first; power <= last; ++power) {
        const double base = std::pow(10.0, power);
        scale.ticks.push_back(base);
        if (subdivided && power < last) {
            scale.ticks.push_back(2 * base);
            scale.ticks.push_back(5 * base);
        }
    }
    // Ticks too close for their captions: every other decade, and so on.
    if (!subdivided && decades + 1 > maxTicks) {
        const int every = (decades + maxTicks - 2) / std::max(maxTicks - 1, 1);
        std::vector<double> thinned;
        for (int power = first; power <= last; ++power)
            if ((power - first) % every == 0 || power == last)
                thinned.push_back(std::pow(10.0, power));
        scale.ticks = thinned;
    }
    return scale;
}

std::vector<BandPixel> DenseBand(const std::vector<RowRange>& rows, int height)
{
    std::vector<BandPixel> band;
    const auto n = static_cast<std::int64_t>(rows.size());
    if (n == 0 || height <= 0)
        return band;
    band.reserve(static_cast<std::size_t>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        BandPixel pixel;
        pixel.first = static_cast<int>(y * n / height);
        pixel.end = static_cast<int>(std::min(n, ((y + 1) * n + height - 1) / height));
        pixel.low = rows[static_cast<std::size_t>(pixel.first)].low;
        pixel.high = rows[static_cast<std::size_t>(pixel.first)].high;
        for (int row = pixel.first + 1; row < pixel.end; ++row) {
            pixel.low = std::min(pixel.low, rows[static_cast<std::size_t>(row)].low);
            pixel.high = std::max(pixel.high, rows[static_cast<std::size_t>(row)].high);
        }
        band.push_back(pixel);
    }
    return band;
}

} // namespace catalog
