/*
 * Fixes the comma-separated line format used by catalog files and the list type that holds its
 * fields. Splitting trims blanks around unquoted fields, honours double quotes with "" as an
 * escaped quote, and drops a single trailing empty field. Joining quotes a field only where it
 * would not read back otherwise. Reading back joined fields therefore loses only a trailing empty
 * field. Bad list indexes throw with the index in the message.
 */
#include "catalog/CommaText.h"
#include "catalog/Errors.h"

#include <gtest/gtest.h>

using catalog::TextList;

namespace {

// One split row: the line and every field it must yield.
struct SplitCase {
    std::string line;
    std::vector<std::string> fields;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.line; }

class SplitFieldsTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTable, Splits)
{
    // The list starts with leftovers, so each row also checks that SplitFields replaces the
    // contents rather than appending.
    TextList fields {"left", "over"};
    catalog::SplitFields(GetParam().line, fields);
    EXPECT_EQ(fields.Items(), GetParam().fields) << "line: " << GetParam().line;
}

// Examples: an unquoted blank also separates ("Tab,Dual Amp" gives three fields). "a," gives one
// field but "a,," gives two, as only one trailing empty field is dropped. A closing quote ends a
// field even with text right behind it. An unclosed quote runs to the end of the line. Control
// bytes such as tab and 0x1A split like commas, and bytes above 0x7F pass through untouched.
INSTANTIATE_TEST_SUITE_P(Lines, SplitFieldsTable, ::testing::Values(
    SplitCase {"Page,Amplifiers", {"Page", "Amplifiers"}},
    SplitCase {"Tab, \"Dual Amp\"", {"Tab", "Dual Amp"}},
    SplitCase {"Tab,Dual Amp", {"Tab", "Dual", "Amp"}},
    SplitCase {"a , b", {"a", "b"}},
    SplitCase {"a,,b", {"a", "", "b"}},
    SplitCase {"a, ,b", {"a", "", "b"}},
    SplitCase {"a,", {"a"}},
    SplitCase {"a,,", {"a", ""}},
    SplitCase {",a", {"", "a"}},
    SplitCase {",", {""}},
    SplitCase {"\"\"", {""}},
    SplitCase {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
    SplitCase {"\"\"\"\"", {"\""}},
    SplitCase {"\"ab\"cd", {"ab", "cd"}},
    SplitCase {"ab\"cd", {"ab\"cd"}},
    SplitCase {"\"1,250.00\"", {"1,250.00"}},
    SplitCase {"\"abc", {"abc"}},
    SplitCase {"\"ab\"\"c", {"ab\"c"}},
    SplitCase {"", {}},
    SplitCase {"   ", {}},
    SplitCase {"\t", {}},
    SplitCase {"a\tb\x1a" "c", {"a", "b", "c"}},
    SplitCase {"\xe9t\xe9,\xff", {"\xe9t\xe9", "\xff"}}));

// One join row: the fields in order and the exact line expected.
struct JoinCase {
    std::vector<std::string> fields;
    std::string line;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.line; }

class JoinFieldsTable : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinFieldsTable, Joins)
{
    TextList fields;
    for (const auto& f : GetParam().fields)
        fields.Add(f);
    EXPECT_EQ(catalog::JoinFields(fields), GetParam().line);
}

// A field is quoted when it holds a blank, comma, quote or control byte, with its quotes doubled.
// A lone empty field is written as "" so that the line does not read back as no fields at all,
// while two empty fields give just ",".
INSTANTIATE_TEST_SUITE_P(Fields, JoinFieldsTable, ::testing::Values(
    JoinCase {{"Acme", "100"}, "Acme,100"},
    JoinCase {{"Bay Surplus", "1,250.00"}, "\"Bay Surplus\",\"1,250.00\""},
    JoinCase {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
    JoinCase {{"a", "", "b"}, "a,,b"},
    JoinCase {{""}, "\"\""},
    JoinCase {{"", ""}, ","},
    JoinCase {{"Acme", ""}, "Acme,"},
    JoinCase {{}, ""},
    JoinCase {{"a\tb"}, "\"a\tb\""},
    JoinCase {{"\x01"}, "\"\x01\""},
    JoinCase {{"\xe9t\xe9\xff"}, "\xe9t\xe9\xff"}));

TEST(CommaText, ReadingBackWhatWasWrittenLosesOnlyATrailingEmptyField)
{
    // Each pair holds the fields written and the fields read back. {"", ""} becomes "," and reads
    // back as one empty field.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"Acme", ""}, {"Acme"}},
        {{"", ""}, {""}},
        {{""}, {""}},
        {{"Bay Surplus", "1,250.00", "used", "say \"hi\""}, {"Bay Surplus", "1,250.00", "used", "say \"hi\""}},
        {{"", "x", ""}, {"", "x"}},
    };
    for (const auto& [written, read] : cases) {
        TextList fields;
        for (const auto& f : written)
            fields.Add(f);
        TextList back;
        catalog::SplitFields(catalog::JoinFields(fields), back);
        EXPECT_EQ(back.Items(), read);
    }
}

// Get on an index one past the end, or on an empty list, throws EStringListError naming the index.
// Delete(-1) throws the same type.
TEST(TextList, BadIndexesNameTheIndex)
{
    TextList list {"a", "b"};
    try {
        list.Get(2);
        FAIL();
    } catch (const catalog::EStringListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
    EXPECT_THROW(list.Delete(-1), catalog::EStringListError);
    list.Delete(0);
    EXPECT_EQ(list.Items(), std::vector<std::string>({"b"}));
    TextList empty;
    try {
        empty.Get(0);
        FAIL();
    } catch (const catalog::EStringListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    // AddAll appends in order and keeps duplicates.
    list.AddAll(TextList {"b", "c"});
    EXPECT_EQ(list.Items(), std::vector<std::string>({"b", "b", "c"}));
}

} // namespace
