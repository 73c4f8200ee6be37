/*
 * Checks the exact text of the catalog's error messages, the full stop ReportText may add to a
 * message, and how ApplicationTitle turns a program path into a title.
 */
#include "catalog/Errors.h"

#include <gtest/gtest.h>

namespace {

// ReportText adds a full stop only when the last byte sorts after '.': ')' and a blank sort before
// it and stay as they are, while 'k' and the high byte E9 get one; a final '.' and an empty text
// are left alone.
TEST(Errors, ReportAppendsAFullStopAfterCharactersSortingAfterTheDot)
{
    EXPECT_EQ(catalog::ReportText("Stream write error"), "Stream write error.");
    EXPECT_EQ(catalog::ReportText("List index out of bounds (2)"), "List index out of bounds (2)");
    EXPECT_EQ(catalog::ReportText("Cannot open file "), "Cannot open file ");
    EXPECT_EQ(catalog::ReportText("Cannot open file /cat/List.Tek"), "Cannot open file /cat/List.Tek.");
    EXPECT_EQ(catalog::ReportText("'' is not a valid floating point value"), "'' is not a valid floating point value.");
    EXPECT_EQ(catalog::ReportText("ends in a dot."), "ends in a dot.");
    EXPECT_EQ(catalog::ReportText("caf\xe9"), "caf\xe9.");
    EXPECT_EQ(catalog::ReportText(""), "");
}

// The title is the last path part without its extension, with the first letter upper case and the
// rest lower, so "pdInstall" and "PDINSTALL.EXE" both give "Pdinstall".
TEST(Errors, TitleIsTheProgramNameWithLaterLettersLowered)
{
    EXPECT_EQ(catalog::ApplicationTitle("/usr/bin/Plugdex"), "Plugdex");
    EXPECT_EQ(catalog::ApplicationTitle("/opt/x/pdInstall"), "Pdinstall");
    EXPECT_EQ(catalog::ApplicationTitle("PDINSTALL.EXE"), "Pdinstall");
}

TEST(Errors, MessagesAreTheSystemsOwn)
{
    EXPECT_STREQ(catalog::EFCreateError("/c/Prices/A.txt").what(), "Cannot create file /c/Prices/A.txt");
    // Where the old contents went when a replace could not be undone.
    EXPECT_STREQ(catalog::EFCreateError::KeptAside("C:\\c\\A.txt", "C:\\c\\.plugdex-1.tmp").what(),
                 "Cannot create file C:\\c\\A.txt; its previous contents are in C:\\c\\.plugdex-1.tmp");
    EXPECT_STREQ(catalog::EWriteError().what(), "Stream write error");
    EXPECT_STREQ(catalog::EJPEG(15).what(), "JPEG error #15");
    EXPECT_STREQ(catalog::EZeroDivide().what(), "Division by zero");
    EXPECT_STREQ(catalog::EInvalidOperation().what(), "Text exceeds memo capacity");
    EXPECT_STREQ(catalog::EConvertError::NotAnInteger("x").what(), "'x' is not a valid integer value");
}

// A refused file keeps the system's first words, so it is still an open error.
TEST(Errors, RefusedFilesSayWhy)
{
    EXPECT_STREQ(catalog::EFOpenRefused::NotRegular("/c/List.Tek").what(),
                 "Cannot open file /c/List.Tek: not a regular file");
    EXPECT_STREQ(catalog::EFOpenRefused::TooLarge("/c/List.Tek", std::size_t {16} << 20).what(),
                 "Cannot open file /c/List.Tek: larger than 16 MiB");
    EXPECT_STREQ(catalog::EFOpenRefused::TooLarge("/c/List.Tek", 1000).what(),
                 "Cannot open file /c/List.Tek: larger than 1000 bytes");
    EXPECT_THROW(throw catalog::EFOpenRefused::NotRegular("x"), catalog::EFOpenError);
}

} // namespace
