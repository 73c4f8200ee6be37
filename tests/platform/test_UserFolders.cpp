/*
 * Tests where the platform places the user's folders: defaults under the fixture's home, XDG
 * variables taken only when absolute, the Desktop and Documents entries of user-dirs.dirs, and the
 * current folder. It also checks the numeric codes CreateFolder returns for each kind of failure.
 */
#include "SetupHome.h"

#include "platform/Folders.h"
#include "platform/UserFolders.h"

#include <unistd.h>

namespace {

using setuptest::Put;

class UserFolders : public setuptest::TempHome {};

TEST_F(UserFolders, DefaultsFollowHome)
{
    EXPECT_EQ(platform::HomeFolder(), home);
    EXPECT_EQ(platform::DataHome(), home + "/.local/share");
    EXPECT_EQ(platform::ConfigHome(), home + "/.config");
    EXPECT_EQ(platform::DocumentsFolder(), home + "/Documents");
    EXPECT_EQ(platform::DesktopFolder(), home + "/Desktop");
    EXPECT_EQ(platform::ApplicationsFolder(), home + "/.local/share/applications");
    EXPECT_EQ(platform::RecoveryFolder(), home + "/.local/state/plugdex/recovery");
}

TEST_F(UserFolders, XdgVariablesCountOnlyWhenAbsolute)
{
    ::setenv("XDG_DATA_HOME", (root + "/data/").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // The trailing slash is dropped, and the applications folder follows the data home.
    EXPECT_EQ(platform::DataHome(), root + "/data");
    EXPECT_EQ(platform::ApplicationsFolder(), root + "/data/applications");
    // The relative config variable is ignored, and the default under home is used.
    EXPECT_EQ(platform::ConfigHome(), home + "/.config");
    ::setenv("XDG_STATE_HOME", (root + "/state/").c_str(), 1);
    EXPECT_EQ(platform::RecoveryFolder(), root + "/state/plugdex/recovery");
    ::setenv("XDG_STATE_HOME", "state", 1);
    // A relative state variable falls back to .local/state under home.
    EXPECT_EQ(platform::StateHome(), home + "/.local/state");
}

struct UserDirCase {
    const char* line;
    const char* desktop; // relative to home when it starts without "/"; "" for the default
};

class UserDirsFile : public setuptest::TempHome, public ::testing::WithParamInterface<UserDirCase> {};

TEST_P(UserDirsFile, ReadsTheDesktopLine)
{
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setuptest::MakeFolder(root + "/config");
    // The Documents line is always present, so every case also shows that a bad desktop line does
    // not spoil the rest of the file.
    Put(root + "/config/user-dirs.dirs",
        "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n" + std::string(GetParam().line) + "\n");
    const std::string expected = GetParam().desktop;
    if (expected.empty())
        EXPECT_EQ(platform::DesktopFolder(), home + "/Desktop");
    else if (expected.front() == '/')
        EXPECT_EQ(platform::DesktopFolder(), expected);
    else
        EXPECT_EQ(platform::DesktopFolder(), home + "/" + expected);
    EXPECT_EQ(platform::DocumentsFolder(), home + "/Dokumente");
}

// Leading blanks, a carriage return and a trailing slash are tolerated, an absolute path is taken
// as is, and an escaped quote is unescaped. A relative path without $HOME, an unquoted value or a
// commented line falls back to the default.
INSTANTIATE_TEST_SUITE_P(Lines, UserDirsFile, ::testing::Values(
    UserDirCase{"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "Schreibtisch"},
    UserDirCase{"  XDG_DESKTOP_DIR=\"$HOME/My Desk/\"\r", "My Desk"},
    UserDirCase{"XDG_DESKTOP_DIR=\"/srv/desk\"", "/srv/desk"},
    UserDirCase{"XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"", "a\"b"},
    UserDirCase{"XDG_DESKTOP_DIR=\"desk\"", ""},
    UserDirCase{"XDG_DESKTOP_DIR=$HOME/unquoted", ""},
    UserDirCase{"#XDG_DESKTOP_DIR=\"$HOME/off\"", ""}));

// "$HOME" alone is the home itself.
TEST_F(UserFolders, HomeAloneIsHome)
{
    setuptest::MakeFolder(home + "/.config");
    Put(home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME\"\n");
    EXPECT_EQ(platform::DesktopFolder(), home);
}

TEST_F(UserFolders, CurrentFolderFollowsSetCurrentFolder)
{
    const std::string before = platform::CurrentFolder();
    setuptest::MakeFolder(home + "/Documents/Tektronix");
    EXPECT_TRUE(platform::SetCurrentFolder(home + "/Documents/Tektronix"));
    EXPECT_EQ(platform::CurrentFolder(), home + "/Documents/Tektronix");
    // A missing folder is refused, and the current folder stays where it was.
    EXPECT_FALSE(platform::SetCurrentFolder(home + "/missing"));
    EXPECT_EQ(platform::CurrentFolder(), home + "/Documents/Tektronix");
    // Restoring the original folder keeps later tests in the same process unaffected.
    ASSERT_TRUE(platform::SetCurrentFolder(before));
}

TEST_F(UserFolders, CreateFolderGivesTheSystemErrorCodes)
{
    Put(home + "/file", "x");
    EXPECT_EQ(platform::CreateFolder(home + "/new", false), 0);
    EXPECT_EQ(platform::CreateFolder(home + "/new", false), 0) << "an existing folder is fine";
    // Codes by case: 0 for success or an existing folder, 2 for a missing parent when parents are
    // not made, 183 when a file holds the name, 3 when a file stands in the path, and 5 for a
    // folder without write permission.
    EXPECT_EQ(platform::CreateFolder(home + "/a/b/c", false), 2);
    EXPECT_EQ(platform::CreateFolder(home + "/a/b/c", true), 0);
    EXPECT_EQ(platform::CreateFolder(home + "/file", false), 183);
    EXPECT_EQ(platform::CreateFolder(home + "/file/sub", false), 3);
    EXPECT_EQ(platform::CreateFolder(home + "/file/sub", true), 183);
    // Root ignores the permission bits, so the denied case runs only for other users.
    if (::geteuid() != 0) {
        ::chmod((home + "/new").c_str(), 0555);
        EXPECT_EQ(platform::CreateFolder(home + "/new/x", false), 5);
    }
}

} // namespace
