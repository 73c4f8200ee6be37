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

} // namespace
