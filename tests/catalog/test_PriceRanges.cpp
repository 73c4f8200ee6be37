// What the price charts show: each module's range sorted by its low, and a
// module's offers.
#include "catalog/Catalog.h"
#include "catalog/PriceRanges.h"

#include <gtest/gtest.h>

namespace {

// Builds a catalog with one module per inner list, named M0, M1 and so on by position, and
// summarizes each as it is added; a summary that throws is swallowed, so the module stays in the
// catalog without one.
catalog::Catalog Model(const std::vector<std::vector<catalog::PriceRow>>& offers)
{
    catalog::Catalog model;
    for (const std::vector<catalog::PriceRow>& rows : offers) {
        catalog::Module module;
        // Appended rather than "M" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        module.name = "M";
        module.name += std::to_string(model.modules.size());
        for (const catalog::PriceRow& row : rows)
            module.offers.push_back(row);
        model.modules.push_back(module);
        try {
            // ModuleCount() - 1 is the index of the module just pushed.
            model.Summarize(model.ModuleCount() - 1);
        } catch (const std::exception&) {
        }
    }
    return model;
}

TEST(PriceRanges, SortsByLowKeepingFileOrderForEqualLows)
{
    const catalog::Catalog model = Model({
        {{"Acme", "1,250.00"}, {"Bay", "75"}, {"Acme", "300"}}, // 75 .. 1250
        {},                                                     // no offers
        {{"Cobalt", "75"}},                                     // 75, after M0
        {{"Dyna", "-5"}},                                       // never a high
        {{"Echo", "12,000,000"}},                               // never a low
        {{"Fox", "10"}, {"Solo"}},                              // summary failed
        {{"Gulf", "20"}, {"Hull", "abc"}},                      // summary failed
    });

    const std::vector<catalog::PriceRange> ranges = catalog::PriceRanges(model);
    std::vector<int> order;
    for (const catalog::PriceRange& range : ranges)
        order.push_back(range.module);
    // Modules 1, 5 and 6 get no range (no offers, or a failed summary); M3's -5 comes first, M0
    // and M2 tie at 75 and keep their file order, and M4 comes last.
    EXPECT_EQ(order, (std::vector<int>{3, 0, 2, 4}));

    // ranges[1] is M0, whose range runs from Bay's 75 to Acme's 1,250.00, with each price text
    // kept exactly as written.
    const catalog::PriceRange& first = ranges[1];
    EXPECT_EQ(first.low, 75.0f);
    EXPECT_EQ(first.high, 1250.0f);
    EXPECT_EQ(first.lowText, "75");
    EXPECT_EQ(first.lowVendor, "Bay");
    EXPECT_EQ(first.highText, "1,250.00");
    EXPECT_EQ(first.highVendor, "Acme");
    // Each vendor is listed once, though Acme has two rows.
    EXPECT_EQ(first.vendors, (std::vector<std::string>{"Acme", "Bay"}));

    // A module with a single offer has the same low and high.
    EXPECT_EQ(ranges[0].low, -5.0f);
    EXPECT_EQ(ranges[0].high, -5.0f);
    EXPECT_EQ(ranges[3].low, 12000000.0f);
    EXPECT_EQ(ranges[3].high, 12000000.0f);
}

TEST(OfferPrices, KeepsListOrderAndSkipsRowsWithoutANumber)
{
    // Row 1 has no price field and row 2 no number, so only rows 0 and 3 come back; indices keep
    // their place in the offer list, and an empty vendor is still kept.
    const catalog::Catalog model = Model({{{"Acme", "1,250.00", "used"}, {"Solo"}, {"Bay", "abc"}, {"", "5"}}});
    const std::vector<catalog::OfferPrice> prices = catalog::OfferPrices(model, 0);
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_EQ(prices[0].row, 0);
    EXPECT_EQ(prices[0].vendor, "Acme");
    EXPECT_EQ(prices[0].text, "1,250.00");
    EXPECT_EQ(prices[0].value, 1250.0f);
    EXPECT_EQ(prices[1].row, 3);
    EXPECT_EQ(prices[1].vendor, "");
}

struct SegmentCase {
    double low, high;
    catalog::RangeSegments segments;
};

TEST(SegmentsOf, DrawnPartsCoverExactlyTheRangeOnEitherSideOfZero)
{
    // Each case gives offset, negative and positive. For -5..10 the bar starts at 0 and runs 5
    // below and 10 above. For -20..-5 it starts at -5 and runs 15 further down. In every case the
    // two lengths together span high minus low.
    const SegmentCase cases[] = {
        {75, 1250, {75, 0, 1175}},
        {0, 0, {0, 0, 0}},
        {-20, -5, {-5, -15, 0}},
        {-5, 10, {0, -5, 10}},
    };
    for (const SegmentCase& c : cases) {
        const catalog::RangeSegments s = catalog::SegmentsOf(c.low, c.high);
        EXPECT_EQ(s.offset, c.segments.offset) << c.low << ".." << c.high;
        EXPECT_EQ(s.negative, c.segments.negative) << c.low << ".." << c.high;
        EXPECT_EQ(s.positive, c.segments.positive) << c.low << ".." << c.high;
    }
}

} // namespace
