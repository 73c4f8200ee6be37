/*
 * Checks that ListFolder returns every entry of a folder, hidden ones included, sorted and flagged
 * as folder or link, and that a missing path or a plain file gives an empty list.
 */
#include "SetupHome.h"

#include "platform/DirectorySearch.h"

#include <unistd.h>

namespace {

using setuptest::MakeFolder;
using setuptest::Put;

class DirectorySearch : public setuptest::TempHome {};

TEST_F(DirectorySearch, ListsEverythingSortedWithoutFollowingLinks)
{
    const std::string top = home + "/top";
    MakeFolder(top + "/sub");
    MakeFolder(top + "/.hidden");
    Put(top + "/b.tek", "");
    Put(top + "/.a.tek", "");
    Put(top + "/B.tek", "");
    ASSERT_EQ(::symlink(top.c_str(), (top + "/loop").c_str()), 0);
    ASSERT_EQ(::symlink("b.tek", (top + "/link.tek").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (top + "/dangling").c_str()), 0);

    std::vector<std::string> names;
    std::string flags;
    for (const platform::FolderEntry& entry : platform::ListFolder(top)) {
        names.push_back(entry.name);
        flags += std::string(entry.isFolder ? "F" : "-") + (entry.isLink ? "L" : "-") + " ";
    }
    // Order is by byte value, so dot names come first and "B.tek" precedes "b.tek".
    EXPECT_EQ(names, (std::vector<std::string>{".a.tek", ".hidden", "B.tek", "b.tek", "dangling", "link.tek", "loop", "sub"}));
    // Flags are folder then link: "loop" links to a folder and shows both, while "dangling" has no
    // target and is only a link.
    EXPECT_EQ(flags, "-- F- -- -- -L -L FL F- ");
}

TEST_F(DirectorySearch, UnreadableOrMissingFolderGivesNothing)
{
    EXPECT_TRUE(platform::ListFolder(home + "/missing").empty());
    Put(home + "/file", "x");
    EXPECT_TRUE(platform::ListFolder(home + "/file").empty());
}

} // namespace
