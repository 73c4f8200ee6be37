#include "catalog/TextEncoding.h"

#include <gtest/gtest.h>

using catalog::TextEncoding;

namespace {

TEST(TextEncoding, EveryByteOfAWindows1252FileSurvivesARoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    ASSERT_EQ(catalog::DetectEncoding(all), TextEncoding::Windows1252);
    const std::string shown = catalog::DecodeText(all, TextEncoding::Windows1252);
    EXPECT_TRUE(catalog::IsValidUtf8(shown));
    std::string back;
    ASSERT_TRUE(catalog::EncodeText(shown, TextEncoding::Windows1252, back));
    EXPECT_EQ(back, all);
}

TEST(TextEncoding, DecodesTheWindows1252Letters)
{
    EXPECT_EQ(catalog::DecodeText("\x80 \x93x\x94 \xe9 \x81", TextEncoding::Windows1252),
              "\u20ac \u201cx\u201d \u00e9 \u0081");
}

TEST(TextEncoding, DetectsUtf8StrictlyAndKeepsIt)
{
    EXPECT_EQ(catalog::DetectEncoding("plain"), TextEncoding::Utf8);
    EXPECT_EQ(catalog::DetectEncoding("caf\xc3\xa9 \xe2\x82\xac"), TextEncoding::Utf8);
    for (const std::string bad : {"\xc0\xaf", "\xed\xa0\x80", "caf\xe9", "\xe2\x82", "\xf5\x80\x80\x80"})
        EXPECT_EQ(catalog::DetectEncoding(bad), TextEncoding::Windows1252) << bad;
    EXPECT_EQ(catalog::DecodeText("caf\xc3\xa9", TextEncoding::Utf8), "caf\xc3\xa9");
}

TEST(TextEncoding, FallsBackToUtf8WhenACharacterDoesNotFit)
{
    TextEncoding encoding = TextEncoding::Windows1252;
    EXPECT_EQ(catalog::EncodeTextKeeping("caf\u00e9 \u20ac", encoding), "caf\xe9 \x80");
    EXPECT_EQ(encoding, TextEncoding::Windows1252);
    EXPECT_EQ(catalog::EncodeTextKeeping("\u00e9 \u2192", encoding), "\u00e9 \u2192");
    EXPECT_EQ(encoding, TextEncoding::Utf8);
}

// A Windows-1252 text whose bytes are valid UTF-8 would be read back as UTF-8,
// so it is written in UTF-8; one that reads back as itself keeps its encoding.
TEST(TextEncoding, AWindows1252TextIsWrittenSoThatItReadsBackTheSame)
{
    const struct {
        std::string text;
        TextEncoding written;
    } cases[] = {
        {"\u00c3\u00a4", TextEncoding::Utf8},           // C3 A4 is "\u00e4"
        {"n \u00c2\u00a9 x", TextEncoding::Utf8},       // C2 A9 is "\u00a9"
        {"\u00e9\u20ac\u00a9", TextEncoding::Utf8},     // E9 80 A9 is one character
        {"caf\u00e9", TextEncoding::Windows1252},
        {"\u00c3\u00a4 caf\u00e9", TextEncoding::Windows1252},
        {"plain", TextEncoding::Windows1252},
    };
    for (const auto& c : cases) {
        TextEncoding encoding = TextEncoding::Windows1252;
        const std::string bytes = catalog::EncodeTextKeeping(c.text, encoding);
        EXPECT_EQ(encoding, c.written) << c.text;
        EXPECT_EQ(catalog::DecodeFile(bytes).text, c.text);
    }
}

struct FileCase {
    std::string name;
    std::string bytes;
    TextEncoding encoding;
    std::string text; // UTF-8
    std::string cut;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class DecodeFileTable : public ::testing::TestWithParam<FileCase> {};

// A file is shown as the text it holds; what is not all of it says why, and a
// whole one encodes back to every byte it was read from.
TEST_P(DecodeFileTable, ShowsTheTextAndSaysWhatIsCut)
{
    const FileCase& c = GetParam();
    const catalog::FileText file = catalog::DecodeFile(c.bytes);
    EXPECT_EQ(file.encoding, c.encoding);
    EXPECT_EQ(file.text, c.text);
    EXPECT_EQ(file.cut, c.cut);
    if (file.cut.empty()) {
        std::string back;
        ASSERT_TRUE(catalog::EncodeText(file.text, file.encoding, back));
        EXPECT_EQ(back, c.bytes);
    }
}

using namespace std::string_literals;
const std::string kNulCut = "Cut at a NUL byte";
const std::string kNotUtf16 = "Holds bytes that are not UTF-16";

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeFileTable,
    ::testing::Values(
        FileCase {"utf8", "caf\xc3\xa9\r\n", TextEncoding::Utf8, "caf\xc3\xa9\r\n", ""},
        FileCase {"windows1252", "caf\xe9", TextEncoding::Windows1252, "caf\xc3\xa9", ""},
        FileCase {"empty", "", TextEncoding::Utf8, "", ""},
        // Windows Notepad's "Unicode": UTF-16LE with its mark.
        FileCase {"utf16le", "\xFF\xFE" "D\0Y\0\xe9\0\r\0\n\0"s, TextEncoding::Utf16Le, "DY\xc3\xa9\r\n", ""},
        FileCase {"utf16be", "\xFE\xFF\0D\x20\xAC"s, TextEncoding::Utf16Be, "D\xe2\x82\xac", ""},
        FileCase {"utf16leSurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE"s, TextEncoding::Utf16Le, "\xf0\x9f\x98\x80", ""},
        FileCase {"utf16leMarkOnly", "\xFF\xFE", TextEncoding::Utf16Le, "", ""},
        // The bytes decide before the first NUL; nothing behind it is shown.
        FileCase {"nulInUtf8", "Acme,1\r\n\0Late,2\r\n"s, TextEncoding::Utf8, "Acme,1\r\n", kNulCut},
        FileCase {"nulIn1252", "caf\xe9\0\xc3\xa9"s, TextEncoding::Windows1252, "caf\xc3\xa9", kNulCut},
        FileCase {"nulFirst", "\0text"s, TextEncoding::Utf8, "", kNulCut},
        FileCase {"nulInUtf16", "\xFF\xFE" "A\0\0\0B\0"s, TextEncoding::Utf16Le, "A", kNulCut},
        // Notepad's "UTF-8 with BOM"; a mark before bytes that are not UTF-8
        // is not one, and every byte still comes back.
        FileCase {"utf8Mark", "\xEF\xBB\xBF\"Bay Surplus\",185.00\r\n", TextEncoding::Utf8Bom,
                  "\"Bay Surplus\",185.00\r\n", ""},
        FileCase {"utf8MarkOnly", "\xEF\xBB\xBF", TextEncoding::Utf8Bom, "", ""},
        FileCase {"utf8MarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBFx", TextEncoding::Utf8Bom, "\xEF\xBB\xBFx", ""},
        FileCase {"utf8MarkThen1252", "\xEF\xBB\xBF" "caf\xe9", TextEncoding::Windows1252,
                  "\xc3\xaf\xc2\xbb\xc2\xbf" "caf\xc3\xa9", ""},
        FileCase {"utf8MarkThenNul", "\xEF\xBB\xBF" "A\0caf\xe9"s, TextEncoding::Utf8Bom, "A", kNulCut},
        FileCase {"loneSurrogate", "\xFF\xFE" "A\0\x00\xD8"s, TextEncoding::Utf16Le, "A\xef\xbf\xbd", kNotUtf16},
        FileCase {"oddLastByte", "\xFE\xFF\0A\0"s, TextEncoding::Utf16Be, "A\xef\xbf\xbd", kNotUtf16}),
    [](const auto& info) { return info.param.name; });

TEST(TextEncoding, Utf16TakesEveryCharacterAndKeepsItsByteOrder)
{
    TextEncoding encoding = TextEncoding::Utf16Be;
    EXPECT_EQ(catalog::EncodeTextKeeping("\xe2\x86\x92", encoding), "\xFE\xFF\x21\x92");
    EXPECT_EQ(encoding, TextEncoding::Utf16Be);
    // A one-line text never counts as UTF-16, mark or not.
    EXPECT_EQ(catalog::DetectEncoding("\xFF\xFE" "A"), TextEncoding::Windows1252);
}

} // namespace
