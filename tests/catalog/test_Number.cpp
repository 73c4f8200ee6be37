/*
 * Tests ReadNumber, which reads a decimal number using either a given separator or one set
 * globally, and PriceValue, which strips commas and rounds to single precision. Each text in the
 * table either reads as an exact long double or is refused with an EConvertError that quotes it.
 * Further cases cover the separator held as global state, underflow to zero, refusal of huge
 * values, and float overflow.
 */
#include "catalog/Errors.h"
#include "catalog/Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct NumberCase {
    std::string text;
    char separator;
    std::optional<long double> value; // nullopt: not a number
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << "'" << c.text << "' with '" << c.separator << "'"; }

class ReadNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTable, ReadsOrRefuses)
{
    const auto& c = GetParam();
    if (c.value) {
        EXPECT_EQ(catalog::ReadNumber(c.text, c.separator), *c.value) << c.text;
    } else {
        try {
            catalog::ReadNumber(c.text, c.separator);
            ADD_FAILURE() << c.text << " read as a number";
        } catch (const catalog::EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + c.text + "' is not a valid floating point value");
        }
    }
}

// Spaces around the number are allowed, but a tab or an inner space is not. A lone separator reads
// as 0, while a lone sign, empty text or "e5" is refused. An exponent letter without digits is
// ignored, so "1E" and "1E-" read as 1. "1E500" reads, but "1E4999" is refused. The separator must
// match exactly.
INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberTable, ::testing::Values(
    NumberCase {"1250.00", '.', 1250.0L},
    NumberCase {"1250", '.', 1250.0L},
    NumberCase {" 12.5 ", '.', 12.5L},
    NumberCase {".", '.', 0.0L},
    NumberCase {"-.5", '.', -0.5L},
    NumberCase {"+7", '.', 7.0L},
    NumberCase {"1e3", '.', 1000.0L},
    NumberCase {"1E", '.', 1.0L},
    NumberCase {"1E-", '.', 1.0L},
    NumberCase {"2.5E-1", '.', 0.25L},
    NumberCase {"1E500", '.', 1e500L},
    NumberCase {"0.1", '.', 0.1L},
    NumberCase {"1250,50", ',', 1250.5L},
    NumberCase {"-", '.', std::nullopt},
    NumberCase {"", '.', std::nullopt},
    NumberCase {"$100", '.', std::nullopt},
    NumberCase {"12 50", '.', std::nullopt},
    NumberCase {"\t12", '.', std::nullopt},
    NumberCase {"1E5000", '.', std::nullopt},
    NumberCase {"1E4999", '.', std::nullopt},
    NumberCase {"12.50", ',', std::nullopt},
    NumberCase {"e5", '.', std::nullopt}));

// The separator is process-wide state, and it is set back to '.' at the end so later tests read
// points again.
TEST(ReadNumber, UsesTheDecimalSeparatorSet)
{
    catalog::SetDecimalSeparator(',');
    EXPECT_EQ(catalog::ReadNumber("2,5"), 2.5L);
    EXPECT_THROW(catalog::ReadNumber("2.5"), catalog::EConvertError);
    catalog::SetDecimalSeparator('.');
    EXPECT_EQ(catalog::ReadNumber("2.5"), 2.5L);
}

TEST(ReadNumber, TinyValuesBecomeZeroAndHugeOnesAreNoNumber)
{
    // 5000 zeros after the point underflow to 0, but 5000 digits before it are refused instead of
    // becoming infinite.
    EXPECT_EQ(catalog::ReadNumber("0." + std::string(5000, '0') + "1", '.'), 0.0L);
    EXPECT_THROW(catalog::ReadNumber("1" + std::string(5000, '0'), '.'), catalog::EConvertError);
}

TEST(PriceValue, RemovesCommasRoundsToSingleAndReportsInItsOwnWords)
{
    // Every comma is removed, not only thousands separators, so "12,50" reads 1250. Rounding to
    // float turns 1234567.89 into 1234567.875 and 9999999.5 into 10000000.
    EXPECT_EQ(catalog::PriceValue("1,250.00"), 1250.0f);
    EXPECT_EQ(catalog::PriceValue("12,50"), 1250.0f);
    EXPECT_EQ(catalog::PriceValue("1,234,567.89"), 1234567.875f);
    EXPECT_EQ(catalog::PriceValue("9999999.5"), 10000000.0f);
    try {
        catalog::PriceValue("1,2a");
        FAIL();
    } catch (const catalog::EConvertError& e) {
        // The message quotes the text as it stands after the commas are removed.
        EXPECT_EQ(e.Message(), "'12a' is not a valid floating point value");
    }
    try {
        // 1E39 is past the largest float and raises EOverflow, while 3.4028234E38 still fits.
        catalog::PriceValue("1E39");
        FAIL();
    } catch (const catalog::EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
    EXPECT_EQ(catalog::PriceValue("3.4028234E38"), 3.4028234e38f);
}

} // namespace
