// Every spelling of one file gives one path; a missing file gives none.
#include "platform/CanonicalPath.h"

#include "platform/Folders.h"
#include "platform/Paths.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::FsPath;
using testsupport::Put;
using testsupport::TempDir;

// The current folder for the test's length.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : saved_(platform::CurrentFolder())
    {
        EXPECT_TRUE(platform::SetCurrentFolder(folder));
    }
    ~InFolder() { platform::SetCurrentFolder(saved_); }

private:
    std::string saved_;
};

TEST(CanonicalPath, SpellingsOfOneFileGiveOnePath)
{
    TempDir dir;
    testsupport::MakeFolder(dir / "Cat");
    Put(dir / "Cat/List.Tek", "x");
    const std::string canonical = platform::CanonicalPath(dir / "Cat/List.Tek");
    ASSERT_FALSE(canonical.empty());
    EXPECT_TRUE(std::filesystem::equivalent(FsPath(canonical), FsPath(dir / "Cat/List.Tek")));

    const InFolder here(dir / "Cat");
    const std::string sep(1, platform::HostSeparator);
    for (const std::string& spelling : {std::string("List.Tek"), "." + sep + "List.Tek",
                                        ".." + sep + "Cat" + sep + "List.Tek", dir / "Cat/./List.Tek"})
        EXPECT_EQ(platform::CanonicalPath(spelling), canonical) << spelling;
#ifdef _WIN32
    // The name as the folder holds it, whatever the letter case it was asked by.
    EXPECT_EQ(platform::CanonicalPath("LIST.TEK"), canonical);
#else
    std::filesystem::create_directory_symlink(FsPath(dir / "Cat"), FsPath(dir / "Link"));
    EXPECT_EQ(platform::CanonicalPath(dir / "Link/List.Tek"), canonical);
#endif
}

TEST(CanonicalPath, AMissingFileHasNone)
{
    TempDir dir;
    EXPECT_EQ(platform::CanonicalPath(dir / "Missing.Tek"), "");
    EXPECT_EQ(platform::CanonicalPath(""), "");
}

} // namespace
