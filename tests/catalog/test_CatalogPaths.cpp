/*
 * Fixes how catalog paths are taken apart and put together, with a table of paths under Windows
 * and POSIX rules and direct checks for the rest. A catalog's folder comes from its list file's
 * path. The picture, description and price files of a module are formed by joining that folder, a
 * fixed subfolder and the module's name. A name counts only where it stays inside its folder, and
 * a module's file counts only where the name does and a regular file exists there.
 */
#include "catalog/CatalogPaths.h"

#include "TestFiles.h"

#include <gtest/gtest.h>


using catalog::PathStyle;

namespace {

// One table row: the rules to parse the path by, the path, and the folder part expected back.
struct FolderCase {
    PathStyle style;
    std::string path;
    std::string folder;
};

// Lets gtest show a failing row by its path rather than as raw bytes.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.path; }

class FolderOfPathTable : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfPathTable, TakesTheFolderPart)
{
    EXPECT_EQ(catalog::FolderOfPath(GetParam().path, GetParam().style), GetParam().folder) << GetParam().path;
}

// Under Windows rules a root keeps its separator ("C:\\"), a drive-relative path keeps only the
// drive ("C:"), and "/" is not a separator, so "C:/Cat/List.Tek" splits at the drive colon alone.
// Under POSIX rules "\\" is plain text and doubled slashes are kept ("cat//").
INSTANTIATE_TEST_SUITE_P(Paths, FolderOfPathTable, ::testing::Values(
    FolderCase {PathStyle::Windows, "C:\\Catalogs\\Scopes\\List.Tek", "C:\\Catalogs\\Scopes"},
    FolderCase {PathStyle::Windows, "C:\\List.Tek", "C:\\"},
    FolderCase {PathStyle::Windows, "\\\\Server\\Share\\List.Tek", "\\\\Server\\Share"},
    FolderCase {PathStyle::Windows, "C:List.Tek", "C:"},
    FolderCase {PathStyle::Windows, "\\List.Tek", "\\"},
    FolderCase {PathStyle::Windows, "List.Tek", ""},
    FolderCase {PathStyle::Windows, "C:/Cat/List.Tek", "C:"},
    FolderCase {PathStyle::Posix, "/home/a/Catalogs/List.Tek", "/home/a/Catalogs"},
    FolderCase {PathStyle::Posix, "/List.Tek", "/"},
    FolderCase {PathStyle::Posix, "//Server/Share/List.Tek", "//Server/Share"},
    FolderCase {PathStyle::Posix, "cat//List.Tek", "cat//"},
    FolderCase {PathStyle::Posix, "cat/List.Tek", "cat"},
    FolderCase {PathStyle::Posix, "C:\\Cat\\List.Tek", ""},
    FolderCase {PathStyle::Posix, "List.Tek", ""}));

TEST(CatalogPaths, ABareFileNameHasTheCurrentFolderAsCatalogFolder)
{
    using testsupport::HostPath;
    // A bare name yields "." rather than an empty folder, so joining onto it still gives a
    // relative path.
    EXPECT_EQ(catalog::CatalogDirOf("List.Tek"), ".");
    EXPECT_EQ(catalog::CatalogDirOf(HostPath("/List.Tek")), HostPath("/"));
    EXPECT_EQ(catalog::CatalogDirOf(HostPath("/cat/List.Tek")), HostPath("/cat"));
}

TEST(CatalogPaths, ModuleFilesAreFormedByPlainJoining)
{
    using testsupport::HostPath;
    const auto paths = catalog::MakeModulePaths(HostPath("/cat"), "Dual Amp");
    EXPECT_EQ(paths.picture, HostPath("/cat/Pictures/Dual Amp.jpg"));
    EXPECT_EQ(paths.description, HostPath("/cat/Disc/Dual Amp.txt"));
    EXPECT_EQ(paths.prices, HostPath("/cat/Prices/Dual Amp.txt"));
    EXPECT_TRUE(paths.namesFiles);

    // No separators are collapsed, so the root gives "//Pictures/.jpg", and an empty name still
    // counts as naming a file.
    const auto root = catalog::MakeModulePaths(HostPath("/"), "");
    EXPECT_EQ(root.picture, HostPath("//Pictures/.jpg"));
    EXPECT_TRUE(root.namesFiles);
}

TEST(CatalogPaths, NamesThatWouldLeaveTheirFolderNameNoFile)
{
    // Separators, "." and ".." would lead out of the module's folder.
    for (const std::string name : {"../x", "a/b", ".", "..", "/etc/passwd"})
        EXPECT_FALSE(catalog::NamesFile(name)) << name;
    // Dots inside or in front of a name, and the empty name, stay in the folder.
    for (const std::string name : {"7A26", "...", ".hidden", "Dual Amp", ""})
        EXPECT_TRUE(catalog::NamesFile(name)) << name;
    // Windows also takes "\\" and ":" (a drive, or a stream of the file) in a name.
    const bool windows = platform::HostPathStyle == platform::PathStyle::Windows;
    // The same names give opposite answers depending on the host's path rules.
    for (const std::string name : {"a\\b", "C:x", "a:b"})
        EXPECT_EQ(catalog::NamesFile(name), !windows) << name;
}

TEST(CatalogPaths, OnlyExistingFilesCount)
{
    testsupport::TempDir dir;
    testsupport::MakeFolder(dir / "Pictures");
    // A folder named like a picture must not count as one.
    testsupport::MakeFolder(dir / "Pictures/Sub.jpg");
    testsupport::Put(dir / "Pictures/A.jpg", "");
    testsupport::Put(dir / "x.jpg", "");

    EXPECT_TRUE(catalog::IsExistingFile(dir / "Pictures/A.jpg"));
    EXPECT_FALSE(catalog::IsExistingFile(dir / "Pictures/Sub.jpg"));
    EXPECT_FALSE(catalog::IsExistingFile(dir / "Pictures/None.jpg"));

    // "../x" joins to Pictures/../x.jpg, which reaches the x.jpg put into the catalog folder
    // itself.
    const auto sneaky = catalog::MakeModulePaths(dir.path(), "../x");
    EXPECT_TRUE(catalog::IsExistingFile(sneaky.picture)); // the path exists ...
    EXPECT_FALSE(catalog::ModuleFileExists(sneaky, sneaky.picture)); // ... but the module names no file
}

} // namespace
