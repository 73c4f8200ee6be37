/*
 * Checks how description text is turned into CRLF text cut at its first NUL, and how description
 * files are read and written. Reading applies that change, writing stores the text byte for byte,
 * and a missing file or folder throws.
 */
#include "catalog/Description.h"
#include "catalog/Errors.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(Description, LineBreaksBecomeCrLfAndNulEndsTheText)
{
    // "\n\r" counts as two breaks and "\r\r\n" as a CR then a CRLF, so both give two CRLFs.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\nb", "a\r\nb"},
        {"a\rb\r\n", "a\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {std::string("a\0b\nc", 5), "a"},
        {"", ""},
        {"\x93quoted\x94, \"plain\"", "\x93quoted\x94, \"plain\""},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(catalog::NormalizeLineBreaks(bytes), text);
}

TEST(Description, ReadsAndWritesByteForByte)
{
    testsupport::TempDir dir;
    testsupport::Put(dir / "d.txt", "a\nb");
    const std::string text = catalog::ReadDescriptionFile(dir / "d.txt");
    EXPECT_EQ(text, "a\r\nb");
    catalog::WriteDescriptionFile(dir / "d.txt", text + "c");
    EXPECT_EQ(testsupport::Slurp(dir / "d.txt"), "a\r\nbc");
    EXPECT_THROW(catalog::ReadDescriptionFile(dir / "none.txt"), catalog::EFOpenError);
    EXPECT_THROW(catalog::WriteDescriptionFile(dir / "Disc/none.txt", "x"), catalog::EFCreateError);
}

} // namespace
