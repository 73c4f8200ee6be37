// The charts' geometry: the price axis's ticks and the dense band's pixels.
#include "catalog/ChartScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One axis case: the data range, the cap on ticks, whether the axis is logarithmic, and the labels
// expected.
struct ScaleCase {
    const char* name;
    double low, high;
    int maxTicks;
    bool logarithmic;
    std::vector<std::string> labels; // of every tick, low to high
};

class AxisTicks : public testing::TestWithParam<ScaleCase> {};

TEST_P(AxisTicks, CoverTheRangeWithNiceSteps)
{
    const ScaleCase& c = GetParam();
    const catalog::AxisScale scale = c.logarithmic ? catalog::LogarithmicScale(c.low, c.high, c.maxTicks)
                                                   : catalog::LinearScale(c.low, c.high, c.maxTicks);
    std::vector<std::string> labels;
    for (double tick : scale.ticks)
        labels.push_back(scale.Label(tick));
    EXPECT_EQ(labels, c.labels);
    ASSERT_FALSE(scale.ticks.empty());
    EXPECT_EQ(scale.ticks.front(), scale.low);
    EXPECT_EQ(scale.ticks.back(), scale.high);
    // The cap is compared against at least 2, so both ends of the axis are allowed even where
    // fewer ticks are asked for.
    EXPECT_LE(static_cast<int>(scale.ticks.size()), std::max(c.maxTicks, 2));
    // Every value of the range lies on the axis.
    if (std::isfinite(c.low) && std::isfinite(c.high)) {
        EXPECT_LE(scale.low, c.low);
        EXPECT_GE(scale.high, c.high);
    }
    // Even a range of one value (OnlyZero, OnePrice) must widen into an axis with length.
    EXPECT_LT(scale.low, scale.high);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AxisTicks,
    testing::Values(
        ScaleCase{"OneToAMillion", 1, 1000000, 6, false, {"0", "200000", "400000", "600000", "800000", "1000000"}},
        ScaleCase{"AcrossZero", -50, 120, 6, false, {"-50", "0", "50", "100", "150"}},
        ScaleCase{"AllNegative", -900, -120, 5, false, {"-1000", "-500", "0"}},
        ScaleCase{"OnlyZero", 0, 0, 5, false, {"0.0", "0.5", "1.0"}},
        ScaleCase{"OnePrice", 75, 75, 5, false, {"65", "70", "75", "80", "85"}},
        ScaleCase{"OneNegativePrice", -5, -5, 5, false, {"-6.0", "-5.5", "-5.0", "-4.5", "-4.0"}},
        ScaleCase{"Fractions", 0.1, 0.35, 6, false, {"0.10", "0.15", "0.20", "0.25", "0.30", "0.35"}},
        ScaleCase{"NotFinite", std::nan(""), INFINITY, 3, false, {"0.0", "0.5", "1.0"}},
        ScaleCase{"FewTicksAllowed", 3, 997, 2, false, {"0", "1000"}},
        ScaleCase{"LogDecades", 1, 1000000, 8, true, {"1", "10", "100", "1000", "10000", "100000", "1000000"}},
        ScaleCase{"LogSubdivided", 20, 500, 10, true, {"10", "20", "50", "100", "200", "500", "1000"}},
        ScaleCase{"LogBelowOne", 0.02, 3, 10, true, {"0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1", "2", "5", "10"}},
        ScaleCase{"LogThinned", 1, 1e12, 5, true, {"1", "1000", "1000000", "1000000000", "1000000000000"}},
        ScaleCase{"LogOfOnePrice", 100, 100, 5, true, {"100", "200", "500", "1000"}},
        ScaleCase{"LogNeedsPositivePrices", 0, 100, 6, true, {"0", "20", "40", "60", "80", "100"}}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Fraction gives a value's position from low (0) to high (1) of the axis. Linear values outside
// the range fall outside 0..1 (-20 on 0..100 is -0.2). On 1..1000 logarithmic, 10 lies one decade
// of three in, and values at or below zero are pinned to 0.
TEST(AxisTicks, FractionPlacesValuesAlongTheAxis)
{
    const catalog::AxisScale linear = catalog::LinearScale(0, 100, 6);
    EXPECT_DOUBLE_EQ(linear.Fraction(25), 0.25);
    EXPECT_DOUBLE_EQ(linear.Fraction(-20), -0.2);
    const catalog::AxisScale log = catalog::LogarithmicScale(1, 1000, 6);
    EXPECT_DOUBLE_EQ(log.Fraction(10), 1.0 / 3);
    EXPECT_DOUBLE_EQ(log.Fraction(1000), 1.0);
    EXPECT_EQ(log.Fraction(0), 0.0);
    EXPECT_EQ(log.Fraction(-3), 0.0);
}

// Rows to squeeze into a band of height pixels. Each expected pixel holds the half-open row span
// [first, end) and the lowest and highest value of those rows.
struct BandCase {
    const char* name;
    std::vector<catalog::RowRange> rows;
    int height;
    std::vector<catalog::BandPixel> pixels;
};

class DenseBand : public testing::TestWithParam<BandCase> {};

TEST_P(DenseBand, EachPixelIsTheUnionOfItsRows)
{
    const BandCase& c = GetParam();
    const std::vector<catalog::BandPixel> band = catalog::DenseBand(c.rows, c.height);
    ASSERT_EQ(band.size(), c.pixels.size());
    for (std::size_t y = 0; y < band.size(); ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(band[y].first, c.pixels[y].first);
        EXPECT_EQ(band[y].end, c.pixels[y].end);
        EXPECT_EQ(band[y].low, c.pixels[y].low);
        EXPECT_EQ(band[y].high, c.pixels[y].high);
    }
}

// In TwoRowsAPixel, pixel 0 takes rows 0..2, {5,9} and {1,3}, giving 1..9. Pixel 1 takes {-4,2}
// and {7,7}, giving -4..7. The rows need not be sorted. With more pixels than rows, each row fills
// several pixels in turn.
INSTANTIATE_TEST_SUITE_P(
    Catalogs, DenseBand,
    testing::Values(BandCase{"NoRows", {}, 10, {}}, BandCase{"NoHeight", {{1, 2}}, 0, {}},
                    BandCase{"TwoRowsAPixel", {{5, 9}, {1, 3}, {-4, 2}, {7, 7}}, 2, {{0, 2, 1, 9}, {2, 4, -4, 7}}},
                    // The middle row straddles both pixels and shows in each.
                    BandCase{"StraddlingRow", {{1, 2}, {10, 20}, {3, 4}}, 2, {{0, 2, 1, 20}, {1, 3, 3, 20}}},
                    BandCase{"RowsTallerThanAPixel", {{1, 2}, {3, 4}}, 4, {{0, 1, 1, 2}, {0, 1, 1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4}}},
                    BandCase{"AllInOnePixel", {{4, 5}, {-1, 0}, {8, 9}}, 1, {{0, 3, -1, 9}}}),
    [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// 100003 rows into 997 pixels do not divide evenly. The spans must still join up with no gap and
// end at the last row.
TEST(DenseBand, ALargeCatalogLosesNoRow)
{
    std::vector<catalog::RowRange> rows;
    // Row r spans r..r+1, so a pixel's low and high must equal its first and end, which checks the
    // union without a second pass.
    for (int row = 0; row < 100003; ++row)
        rows.push_back({double(row), double(row) + 1});
    const std::vector<catalog::BandPixel> band = catalog::DenseBand(rows, 997);
    ASSERT_EQ(band.size(), 997u);
    int covered = 0;
    for (const catalog::BandPixel& pixel : band) {
        EXPECT_LE(pixel.first, covered); // no row skipped between pixels
        EXPECT_GT(pixel.end, covered);
        EXPECT_EQ(pixel.low, pixel.first);
        EXPECT_EQ(pixel.high, pixel.end);
        covered = pixel.end;
    }
    EXPECT_EQ(covered, 100003);
}

} // namespace
