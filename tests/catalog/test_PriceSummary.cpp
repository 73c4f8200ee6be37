// The price summary: the first cheapest and dearest offer of a module.
#include "catalog/Errors.h"
#include "catalog/PriceSummary.h"

#include <gtest/gtest.h>

namespace {

// One table row: the name labels the test, prices are the offers' price texts (nullopt for a row
// without one), and low and high are the expected row indices, -1 for none.
struct SummaryCase {
    std::string name;
    std::vector<std::optional<std::string>> prices;
    int low;
    int high;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class SummarizePricesTable : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummarizePricesTable, FindsTheFirstLowestAndHighest)
{
    const auto summary = catalog::SummarizePrices(GetParam().prices);
    EXPECT_EQ(summary.lowRow, GetParam().low);
    EXPECT_EQ(summary.highRow, GetParam().high);
}

// The names describe the search. Equal prices keep the first row, and values that are equal as
// floats count as equal. A price not past the starting bound leaves that side at -1.
INSTANTIATE_TEST_SUITE_P(Rows, SummarizePricesTable, ::testing::Values(
    SummaryCase {"empty", {}, -1, -1},
    SummaryCase {"aboveTheStartMinimum", {"12,000,000"}, -1, 0},
    SummaryCase {"belowTheStartMaximum", {"-5"}, 0, -1},
    SummaryCase {"zeroIsBoth", {"0"}, 0, 0},
    SummaryCase {"firstOfEqualWins", {"100", "100", "50"}, 2, 0},
    SummaryCase {"equalInSinglePrecision", {"1,234,567.89", "1,234,567.90"}, 0, 0},
    SummaryCase {"roundsToTheStartMinimum", {"9999999.4"}, -1, 0},
    SummaryCase {"minusOneIsNeverHigh", {"-1"}, 0, -1}),
    [](const auto& info) { return info.param.name; });

TEST(SummarizePrices, StopsAtTheFirstBadRow)
{
    try {
        // Summarizing stops at the first row that cannot be read, and the error carries that row's
        // text.
        catalog::SummarizePrices({"10", "abc"});
        FAIL();
    } catch (const catalog::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
    try {
        catalog::SummarizePrices({"10", std::nullopt});
        FAIL();
    } catch (const catalog::EStringListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (0)");
    }
    // An empty price text is a conversion error, unlike a missing row.
    EXPECT_THROW(catalog::SummarizePrices({""}), catalog::EConvertError);
}

} // namespace
