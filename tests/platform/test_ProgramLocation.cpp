/*
 * Tests locating programs on a colon-separated search path, finding the running test's folder, and
 * running tools with an argument vector while reporting whether they started and how they exited.
 */
#include "SetupHome.h"

#include "platform/ExternalTool.h"
#include "platform/ProgramLocation.h"
#include "platform/TextEditor.h"

#include <sys/stat.h>

namespace {

class Programs : public setuptest::TempHome {
protected:
    std::string Program(const std::string& folder, const std::string& name, bool executable = true)
    {
        setuptest::MakeFolder(home + "/" + folder);
        const std::string path = home + "/" + folder + "/" + name;
        // Each fake program is a shell script that exits with status 3.
        setuptest::Put(path, "#!/bin/sh\nexit 3\n");
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
};

TEST_F(Programs, EditorIsTheFirstKnownOneInstalled)
{
    Program("a", "gedit", false);
    Program("a", "notes");
    const std::string kate = Program("b", "kate");
    Program("c", "geany");
    // Empty entries and a trailing slash are allowed. gedit in a is not executable and notes is no
    // known editor, so kate in b is found.
    const std::string path = "::" + home + "/a:" + home + "/b/:" + home + "/c";
    EXPECT_EQ(platform::FindGraphicalTextEditor(path), home + "/b/kate");
    EXPECT_EQ(platform::FindGraphicalTextEditor(home + "/a"), "");
    EXPECT_EQ(platform::FindProgram("geany", path), home + "/c/geany");
    // An absolute path is checked by itself and needs no search path; it is refused when the file
    // is not executable.
    EXPECT_EQ(platform::FindProgram(kate, ""), kate);
    EXPECT_EQ(platform::FindProgram(home + "/a/gedit", path), "");
}

TEST_F(Programs, RunningProgramFolderHoldsThisTest)
{
    const std::string folder = platform::RunningProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(platform::IsExecutableFile(folder + "/test_ProgramLocation"));
}

TEST_F(Programs, ToolsRunWithTheirArgumentVector)
{
    const std::string out = home + "/out";
    // The shell gets out as $0 and the rest as $@. The file shows that each argument arrived as
    // one word, with no expansion.
    const platform::ToolResult written = platform::RunTool({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$HOME", ";"});
    EXPECT_TRUE(written.started);
    EXPECT_EQ(written.exitStatus, 0);
    EXPECT_EQ(setuptest::Slurp(out), "a b|$HOME|;|");

    const platform::ToolResult failed = platform::RunTool({Program("d", "fails")});
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitStatus, 3);
    EXPECT_FALSE(platform::RunTool({home + "/none"}).started);
    EXPECT_FALSE(platform::RunTool({"no-such-tool-here"}).started);
}

} // namespace
