/*
 * Checks that platform::SaveShellLink writes a .lnk file the Windows shell can read back, and that
 * platform::WriteMenuFolder makes a folder under the Start menu. Load reads a saved file through
 * the shell's own link object, created with CoCreateInstance and opened through IPersistFile, and
 * copies each field into LinkContents. The fixture sets up an apartment-threaded COM for each test
 * and tears it down after, since Load needs COM on the thread. The menu folder test uses no
 * fixture, because WriteMenuFolder needs no COM, and it runs only under Wine.
 */
#include "platform/Launchers.h"
#include "platform/UserFolders.h"

#include "UnderWine.h"
#include "WinTestFiles.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace {

using wintest::IsFolder;
using wintest::Narrow;
using wintest::Put;
using wintest::TempFolder;
using wintest::Wide;

// What a saved link holds, read back through the shell's own link object.
struct LinkContents {
    // Set only once IPersistFile::Load succeeds; each string stays empty when its own getter
    // fails.
    bool loaded = false;
    std::string path, arguments, workingDirectory, description, iconFile;
    // Stays -1 unless GetIconLocation is called on a loaded file.
    int iconIndex = -1;
};

LinkContents Load(const std::string& file)
{
    LinkContents contents;
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return contents;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        if (SUCCEEDED(persist->Load(Wide(file).c_str(), STGM_READ))) {
            contents.loaded = true;
            // One buffer of INFOTIPSIZE wide characters serves every getter; the path getters are
            // given MAX_PATH and the text getters INFOTIPSIZE, so no call can write past it.
            wchar_t text[INFOTIPSIZE] = {};
            // SLGP_RAWPATH returns the path as stored, without expanding environment strings, so
            // the result can be compared with what was saved.
            if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)))
                contents.path = Narrow(text);
            if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE)))
                contents.arguments = Narrow(text);
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)))
                contents.workingDirectory = Narrow(text);
            if (SUCCEEDED(link->GetDescription(text, INFOTIPSIZE)))
                contents.description = Narrow(text);
            if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &contents.iconIndex)))
                contents.iconFile = Narrow(text);
        }
        // The interfaces are released in the reverse order they were obtained, and link is
        // released even when the file would not load.
        persist->Release();
    }
    link->Release();
    return contents;
}

class WinShellLink : public ::testing::Test {
protected:
    // A failed initialisation stops the test here, before any link object is created.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { ::CoUninitialize(); }
};

TEST_F(WinShellLink, HoldsWhatWasSetQuotesAsTheShellKeepsThem)
{
    TempFolder dir;
    ASSERT_TRUE(::CreateDirectoryW(Wide(dir / "Program Files").c_str(), nullptr));
    const std::string program = dir / "Program Files\\Plugdex.exe";
    ASSERT_TRUE(Put(program, "MZ"));
    const std::string catalog = dir / "My Catalog.Tek";

    platform::ShellLink link;
    // The quotes on each field show what SaveShellLink passes on unchanged and what the link
    // object strips.
    link.path = "\"" + program + "\"";
    link.arguments = "\"" + catalog + "\"";
    link.workingDirectory = "\"" + dir.path() + "\"";
    // A non-ASCII character in UTF-8 checks that the description survives the conversions through
    // Wide and Narrow.
    link.description = "Plugdex \xE2\x80\x94 component catalog";
    link.iconFile = program;
    link.iconIndex = 1;
    const std::string file = dir / "Plugdex Catalog.lnk";
    ASSERT_TRUE(platform::SaveShellLink(file, link));

    const LinkContents saved = Load(file);
    ASSERT_TRUE(saved.loaded);
    // The link object drops the quotes around the program. The arguments
    // keep theirs: that is how one argument with blanks reaches the program.
    EXPECT_EQ(saved.path, program);
    EXPECT_EQ(saved.arguments, link.arguments);
    EXPECT_EQ(saved.description, link.description);
    EXPECT_EQ(saved.iconFile, program);
    EXPECT_EQ(saved.iconIndex, 1);
    // Whether the quotes around the working folder stay is the link object's
    // affair (Wine keeps them, unlike those around the program); either way
    // they reach it as given.
    EXPECT_TRUE(saved.workingDirectory == dir.path() || saved.workingDirectory == link.workingDirectory)
        << saved.workingDirectory;
}

TEST_F(WinShellLink, ReplacesALinkAndFailsWhereNoFileCanBe)
{
    TempFolder dir;
    const std::string file = dir / "Plugdex.lnk";
    // The file starts as something that is not a link, so the save must overwrite it instead of
    // failing on it.
    ASSERT_TRUE(Put(file, "not a link"));
    platform::ShellLink link;
    link.path = "C:\\windows\\notepad.exe";
    link.arguments = "a b";
    ASSERT_TRUE(platform::SaveShellLink(file, link));
    const LinkContents saved = Load(file);
    ASSERT_TRUE(saved.loaded);
    EXPECT_EQ(saved.arguments, "a b");

    // The folder "missing" is never created, so the save must report failure.
    EXPECT_FALSE(platform::SaveShellLink(dir / "missing\\Plugdex.lnk", link));
    EXPECT_STREQ(platform::LauncherSuffix(), ".lnk");
}

TEST(WinMenuFolder, IsAFolderOfTheStartMenu)
{
    if (!testsupport::UnderWine())
        GTEST_SKIP() << testsupport::kNeedsWine;
    // Without COM on the thread: the folder needs none.
    const std::string name = "Plugdex test " + std::to_string(::GetCurrentProcessId());
    const std::string folder = platform::StartMenuFolder() + "\\" + name;
    const platform::MenuFolderResult result = platform::WriteMenuFolder(name);
    EXPECT_EQ(result.folderError, 0);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(IsFolder(folder));
    // A second call, on the folder that now exists, must also report no error.
    EXPECT_EQ(platform::WriteMenuFolder(name).folderError, 0) << "an existing folder is fine";
    ::RemoveDirectoryW(Wide(folder).c_str());
}

} // namespace
