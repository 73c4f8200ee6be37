/*
 * Tests the freedesktop launcher writer. Exec arguments are quoted and then escaped as entry
 * values, and icons are named by theme name or by path. SaveShellLink turns a ShellLink into a
 * .desktop file, and WriteMenuFolder sets up a menu folder. The launcher and menu tests run in a
 * TempHome, so every file lands under a throwaway HOME with the XDG variables unset.
 */
#include "SetupHome.h"

#include "platform/DesktopEntry.h"

#include <sys/stat.h>

namespace {

using setuptest::Slurp;

struct QuoteCase {
    const char* argument;
    const char* exec;  // QuoteExecArgument
    const char* value; // as written in the file, after EscapeEntryValue
};

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

// The two steps stack: for /a"b quoting backslashes the quote, then escaping doubles that
// backslash in the file; % is doubled by quoting alone, and ; and ' pass through unchanged.
TEST_P(ExecQuoting, QuotesThenEscapes)
{
    const std::string exec = platform::QuoteExecArgument(GetParam().argument);
    EXPECT_EQ(exec, GetParam().exec);
    EXPECT_EQ(platform::EscapeEntryValue(exec), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExecQuoting, ::testing::Values(
    QuoteCase{"/usr/bin/Plugdex", R"("/usr/bin/Plugdex")", R"("/usr/bin/Plugdex")"},
    QuoteCase{"/a b/c", R"("/a b/c")", R"("/a b/c")"},
    QuoteCase{R"(/a"b)", R"("/a\"b")", R"("/a\\"b")"},
    QuoteCase{"/$HOME", R"("/\$HOME")", R"("/\\$HOME")"},
    QuoteCase{R"(/a\b)", R"("/a\\b")", R"("/a\\\\b")"},
    QuoteCase{"/`id`", R"("/\`id\`")", R"("/\\`id\\`")"},
    QuoteCase{"/100%f", R"("/100%%f")", R"("/100%%f")"},
    QuoteCase{"/x;y'z", R"("/x;y'z")", R"("/x;y'z")"},
    QuoteCase{"", R"("")", R"("")"}));

TEST(EntryValue, EscapesBreaksAndALeadingBlank)
{
    // Only a leading blank becomes \s; tab, newline, return and backslash are escaped wherever
    // they stand.
    EXPECT_EQ(platform::EscapeEntryValue(" a\tb\nc\rd \\"), "\\sa\\tb\\nc\\rd \\\\");
    // ExecLine quotes the program and each argument but leaves the field code %f bare.
    EXPECT_EQ(platform::ExecLine("/p q", {"/x"}, "%f"), R"("/p q" "/x" %f)");
}

struct IconCase {
    const char* file;
    const char* name;
};

class IconNames : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconNames, ProgramsByThemeNamePicturesByPath)
{
    EXPECT_EQ(platform::IconName(GetParam().file), GetParam().name);
}

// A program path gives its lowercased file name without .exe, picture files keep their whole path,
// and the backslash path is lowercased whole, dropping only .exe.
INSTANTIATE_TEST_SUITE_P(Files, IconNames, ::testing::Values(
    IconCase{"/opt/plugdex/bin/Plugdex", "plugdex"},
    IconCase{"C:\\Program Files\\Plugdex.exe", "c:\\program files\\plugdex"},
    IconCase{"Plugdex.exe", "plugdex"},
    IconCase{"/usr/share/icons/Plugdex.SVG", "/usr/share/icons/Plugdex.SVG"},
    IconCase{"/x/icon.png", "/x/icon.png"},
    IconCase{"/x/.hidden", ".hidden"},
    IconCase{"", ""}));

class Launchers : public setuptest::TempHome {};

// Surrounding quotes are stripped from path and working folder but kept in Comment. The argument's
// inner quote survives, escaped. Name comes from the file name, and Icon comes from iconFile
// through IconName.
TEST_F(Launchers, ShellLinkBecomesAnExecutableEntry)
{
    platform::ShellLink link;
    link.path = "\"/opt/Plug dex/Plugdex\"";
    link.arguments = "\"/cat/a\"b.Tek\"";
    link.workingDirectory = "\"/cat\"";
    link.description = "\"My Catalog\"";
    link.iconFile = "/opt/Plug dex/Plugdex";
    setuptest::MakeFolder(home + "/Desktop");
    const std::string file = home + "/Desktop/My Catalog.desktop";
    ASSERT_TRUE(platform::SaveShellLink(file, link));
    EXPECT_EQ(Slurp(file),
              "[Desktop Entry]\nType=Application\nName=My Catalog\nComment=\"My Catalog\"\n"
              "Exec=\"/opt/Plug dex/Plugdex\" \"/cat/a\\\\\"b.Tek\"\nPath=/cat\nIcon=plugdex\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Each read bit shifted right by two is the matching execute bit, so whoever may read the
    // entry may run it, and the owner always may.
    EXPECT_EQ(st.st_mode & 0111, (st.st_mode & 0444) >> 2);
    EXPECT_NE(st.st_mode & 0100, 0u);
}

TEST_F(Launchers, UnquotedArgumentsSplitAtBlanks)
{
    platform::ShellLink link;
    link.path = "/bin/p";
    link.arguments = "-a \"b c\" d";
    const std::string file = home + "/x.desktop";
    ASSERT_TRUE(platform::SaveShellLink(file, link));
    // An unquoted argument string is split at blanks, with a quoted group kept as one argument;
    // each piece is then quoted on its own.
    EXPECT_NE(Slurp(file).find("Exec=\"/bin/p\" \"-a\" \"b c\" \"d\"\n"), std::string::npos);
}

TEST_F(Launchers, MenuFolderGathersItsLaunchers)
{
    // WriteMenuFolder writes a merged .menu file listing the X-Tektronix category and a .directory
    // file naming the folder; running it again still reports no folder error.
    const platform::MenuFolderResult first = platform::WriteMenuFolder("Tektronix");
    EXPECT_EQ(first.folderError, 0);
    EXPECT_TRUE(first.failures.empty());
    EXPECT_EQ(platform::WriteMenuFolder("Tektronix").folderError, 0) << "an existing menu folder is used";
    EXPECT_NE(Slurp(home + "/.config/menus/applications-merged/Tektronix.menu").find("<Category>X-Tektronix</Category>"),
              std::string::npos);
    EXPECT_EQ(Slurp(home + "/.local/share/desktop-directories/Tektronix.directory"),
              "[Desktop Entry]\nType=Directory\nName=Tektronix\n");

    platform::ShellLink link;
    link.path = "/bin/p";
    // A launcher saved inside applications/Tektronix gets the folder's category, which the merged
    // menu selects on.
    ASSERT_TRUE(platform::SaveShellLink(home + "/.local/share/applications/Tektronix/T.desktop", link));
    EXPECT_NE(Slurp(home + "/.local/share/applications/Tektronix/T.desktop").find("Categories=X-Tektronix;\n"),
              std::string::npos);
}

TEST_F(Launchers, FailuresAreTold)
{
    // A plain file at ~/.local stands where the menu's folders must go, so WriteMenuFolder reports
    // error code 183.
    setuptest::Put(home + "/.local", "a file where a folder belongs");
    const platform::MenuFolderResult menu = platform::WriteMenuFolder("Tektronix");
    EXPECT_EQ(menu.folderError, 183);
    // SaveShellLink returns false when the target's folder does not exist.
    EXPECT_FALSE(platform::SaveShellLink(home + "/missing/x.desktop", platform::ShellLink{}));
}

} // namespace
