// Comma-separated values for spreadsheets, and the Info list as such a table.
#include "catalog/Catalog.h"
#include "catalog/Csv.h"

#include <gtest/gtest.h>

namespace {

// One table row: the name labels the generated test and its trace, field is the text passed in,
// and written is the exact text expected back.
struct FieldCase {
    std::string name;
    std::string field;
    std::string written;
};

// GoogleTest prints a failing parameter through PrintTo; printing only the name keeps raw CR, LF
// and quote bytes out of the failure report.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class CsvFieldTable : public ::testing::TestWithParam<FieldCase> {};

// CsvField quotes a field only when it holds a comma, quote, CR or LF, and doubles each quote
// inside; blanks, semicolons and UTF-8 bytes pass through as they are.
TEST_P(CsvFieldTable, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(catalog::CsvField(GetParam().field), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvFieldTable, ::testing::Values(
    FieldCase {"plain", "Acme", "Acme"},
    FieldCase {"empty", "", ""},
    FieldCase {"blanksStay", " a b ", " a b "},
    FieldCase {"comma", "1,250.00", "\"1,250.00\""},
    FieldCase {"quotesDoubled", "7A \"Dual\"", "\"7A \"\"Dual\"\"\""},
    FieldCase {"carriageReturn", "a\rb", "\"a\rb\""},
    FieldCase {"lineFeed", "a\nb", "\"a\nb\""},
    FieldCase {"semicolonIsPlain", "a;b", "a;b"},
    FieldCase {"utf8Untouched", "Gr\xC3\xBC" "n", "Gr\xC3\xBC" "n"}),
    [](const auto& info) { return info.param.name; });

// What a spreadsheet would run as a formula gets an apostrophe in a text cell.
class CsvTextTable : public ::testing::TestWithParam<FieldCase> {};

// CsvText runs first and CsvField quotes its result, so "\r=1" becomes "'\r=1" and is then quoted
// for its CR; a leading tab is guarded, while a leading blank or an apostrophe already there is
// not.
TEST_P(CsvTextTable, GuardsWhatASpreadsheetWouldRun)
{
    EXPECT_EQ(catalog::CsvField(catalog::CsvText(GetParam().field)), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvTextTable, ::testing::Values(
    FieldCase {"plain", "Acme", "Acme"},
    FieldCase {"empty", "", ""},
    FieldCase {"equals", "=HYPERLINK(\"http://x\",\"Acme\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"Acme\"\")\""},
    FieldCase {"plus", "+1", "'+1"},
    FieldCase {"minus", "-5", "'-5"},
    FieldCase {"at", "@SUM(A1:A9)", "'@SUM(A1:A9)"},
    FieldCase {"tab", "\t=1", "'\t=1"},
    FieldCase {"carriageReturn", "\r=1", "\"'\r=1\""},
    FieldCase {"onlyTheFirstCharacterCounts", "Acme =1", "Acme =1"},
    FieldCase {"leadingBlankIsPlain", " =1", " =1"},
    FieldCase {"apostropheAlready", "'=1", "'=1"}),
    [](const auto& info) { return info.param.name; });

// Empty fields stay as nothing between commas, so a trailing empty field leaves a trailing comma,
// and a record with no fields is only CRLF.
TEST(CsvRecord, JoinsWithCommasAndEndsWithCrLf)
{
    EXPECT_EQ(catalog::CsvRecord({"a", "", "b,c", ""}), "a,,\"b,c\",\r\n");
    EXPECT_EQ(catalog::CsvRecord({}), "\r\n");
}

// The expected text opens with the UTF-8 byte order mark, and the header is copied as given, blank
// included. The Windows-1252 byte E9 comes out as UTF-8 C3 A9. For 7B, 75 is the low price and
// 1,250.00 the high one.
TEST(SummaryCsv, ListsEveryModuleInFileOrderWithItsCellsAsWritten)
{
    catalog::Catalog model;
    model.encoding = catalog::TextEncoding::Windows1252;
    model.modules.resize(5);
    model.modules[0].name = "7B\xE9"; // é in Windows-1252
    model.modules[0].offers.push_back({"Acme", "1,250.00"});
    model.modules[0].offers.push_back({"Bay \"B\"", "75"});
    model.modules[1].name = "Empty";
    model.modules[2].name = "Bad";
    model.modules[2].offers.push_back({"Solo"});
    // Formulas in the text columns are guarded; a price is written as it is.
    model.modules[3].name = "=1+1";
    model.modules[3].offers.push_back({"@SUM(A1)", "-5"});
    model.modules[3].offers.push_back({"+Acme", "+7"});
    model.modules[4].name = "-7A";
    model.Summarize(0);
    model.Summarize(1);
    // Summarize throws for an offer with a vendor and no price, and the module still gets a row
    // with four empty cells.
    EXPECT_THROW(model.Summarize(2), std::exception);
    model.Summarize(3);
    model.Summarize(4);

    EXPECT_EQ(catalog::SummaryCsv(model, {"Module", "Low ", "Low Vendor", "High", "High Vendor"}),
              "\xEF\xBB\xBF" "Module,Low ,Low Vendor,High,High Vendor\r\n"
              "7B\xC3\xA9,75,\"Bay \"\"B\"\"\",\"1,250.00\",Acme\r\n"
              "Empty,,,,\r\n"
              "Bad,,,,\r\n"
              "'=1+1,-5,'@SUM(A1),+7,'+Acme\r\n"
              "'-7A,,,,\r\n");
}

} // namespace
