/*
 * Tests two parts of registering a file type. UpdateMimeAppsList is a pure text transform of a
 * mimeapps.list body. WriteFileAssociation writes the package, desktop and list files under the
 * home and returns one failure for each file it could not write. Each list case runs twice to show
 * that a second update leaves the text as it is, and the disk tests plant files or folders where
 * the other kind is needed.
 */
#include "SetupHome.h"

#include "platform/FileAssociation.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The MIME type registered in every case below.
const char* const Type = "application/x-plugdex-component-list";

struct ListCase {
    const char* name;
    const char* before;
    const char* after;
};

class MimeAppsList : public ::testing::TestWithParam<ListCase> {};

TEST_P(MimeAppsList, SetsDefaultAndAddedKeepingOtherLines)
{
    // P.desktop becomes the default, and both P.desktop and E.desktop are added as associations.
    const std::string after = platform::UpdateMimeAppsList(GetParam().before, Type, "P.desktop", {"P.desktop", "E.desktop"});
    EXPECT_EQ(after, GetParam().after);
    EXPECT_EQ(platform::UpdateMimeAppsList(after, Type, "P.desktop", {"P.desktop", "E.desktop"}), after)
        << "a second press changes nothing";
}

// The cases show the rules: a missing section is appended after a blank line, other lines and
// sections stay in place, and a default written with spaces or twice becomes one line. The new
// added entries come first, followed by older ones not already listed, so other.desktop is kept
// and E.desktop is not repeated. A missing final line break is supplied.
INSTANTIATE_TEST_SUITE_P(Files, MimeAppsList, ::testing::Values(
    ListCase{"Empty", "",
             "[Default Applications]\napplication/x-plugdex-component-list=P.desktop;\n\n"
             "[Added Associations]\napplication/x-plugdex-component-list=P.desktop;E.desktop;\n"},
    ListCase{"OthersKept",
             "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n\n[Removed Associations]\nimage/png=x.desktop;\n",
             "# mine\n[Default Applications]\ntext/plain=gedit.desktop\napplication/x-plugdex-component-list=P.desktop;\n\n"
             "[Removed Associations]\nimage/png=x.desktop;\n\n"
             "[Added Associations]\napplication/x-plugdex-component-list=P.desktop;E.desktop;\n"},
    ListCase{"ReplacesDefaultMergesAdded",
             "[Added Associations]\napplication/x-plugdex-component-list=other.desktop;E.desktop;\ntext/x-c=kate.desktop;\n"
             "[Default Applications]\napplication/x-plugdex-component-list = other.desktop\n"
             "application/x-plugdex-component-list=dup.desktop\n",
             "[Added Associations]\napplication/x-plugdex-component-list=P.desktop;E.desktop;other.desktop;\n"
             "text/x-c=kate.desktop;\n"
             "[Default Applications]\napplication/x-plugdex-component-list=P.desktop;\n"},
    ListCase{"NoFinalLineBreak", "[Default Applications]\ntext/plain=a.desktop",
             "[Default Applications]\ntext/plain=a.desktop\napplication/x-plugdex-component-list=P.desktop;\n\n"
             "[Added Associations]\napplication/x-plugdex-component-list=P.desktop;E.desktop;\n"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

class Association : public setuptest::TempHome {};

TEST_F(Association, EveryFileThatCannotBeWrittenIsReturned)
{
    // Files standing where folders belong fail even for root.
    setuptest::MakeFolder(home + "/.local/share/mime");
    // A file named packages blocks P.xml, and a file named applications blocks both desktop files.
    setuptest::Put(home + "/.local/share/mime/packages", "");
    setuptest::Put(home + "/.local/share/applications", "");
    // A folder at the list's own name keeps the list from being replaced.
    setuptest::MakeFolder(home + "/.config/mimeapps.list");
    ::setenv("PATH", "/nonexistent", 1);

    platform::FileAssociation a;
    a.mimeType = Type;
    a.open = {"P", "P", "/bin/p", false, "Open"};
    a.edit = {"E", "E", "/bin/e", true, "Edit"};
    std::vector<std::string> paths;
    for (const platform::AssociationFailure& failure : platform::WriteFileAssociation(a)) {
        EXPECT_EQ(failure.kind, platform::AssociationFailure::Kind::CannotCreate);
        paths.push_back(failure.path);
    }
    // Failures come in write order: the MIME package, the open desktop file, the edit desktop
    // file, then the list.
    EXPECT_EQ(paths, (std::vector<std::string>{
                         home + "/.local/share/mime/packages/P.xml",
                         home + "/.local/share/applications/P.desktop",
                         home + "/.local/share/applications/E.desktop",
                         home + "/.config/mimeapps.list",
                     }));
}

// A list that is a FIFO or a device is neither read (that would wait, or
// never end) nor written over; it is reported like any file not written.
TEST_F(Association, AListThatIsNoRegularFileIsLeftAlone)
{
    setuptest::MakeFolder(home + "/.config");
    // The list is a link to a character device, so it is not a regular file.
    ASSERT_EQ(::symlink("/dev/zero", (home + "/.config/mimeapps.list").c_str()), 0);
    ::setenv("PATH", "/nonexistent", 1);

    platform::FileAssociation a;
    a.mimeType = Type;
    a.open = {"P", "P", "/bin/p", false, "Open"};
    a.edit = {"E", "E", "/bin/e", true, "Edit"};
    const std::vector<platform::AssociationFailure> failures = platform::WriteFileAssociation(a);
    // Only the list fails, and the checks below confirm that the link itself was not replaced by a
    // file.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, home + "/.config/mimeapps.list");
    struct stat st {};
    ASSERT_EQ(::lstat((home + "/.config/mimeapps.list").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

} // namespace
