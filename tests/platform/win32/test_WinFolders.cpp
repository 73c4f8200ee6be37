/*
 * Checks the Windows versions of the folder, locale, editor, program-finding and running-mark
 * functions against the live system. Tests that would change the user's profile or locale do their
 * writing only when testsupport::UnderWine says they run under Wine; on a real machine they check
 * what can be read, or skip. File fixtures come from TempFolder, and WindowsFolder supplies the
 * system's Windows directory for the editor and drive-root checks.
 */
#include "platform/DirectorySearch.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/ProgramLocation.h"
#include "platform/TerminationRequests.h"
#include "platform/TextEditor.h"
#include "platform/UserFolders.h"

#include "UnderWine.h"
#include "WinTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using wintest::IsFolder;
using wintest::Narrow;
using wintest::Put;
using wintest::TempFolder;
using wintest::Wide;

// The size check comes first so the subtraction cannot wrap when text is shorter than end.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A drive letter followed by a colon and a backslash, or a path starting with two backslashes;
// forward slashes and relative paths do not count.
bool IsAbsolute(const std::string& path)
{
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0;
}

std::string WindowsFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    // length is the count the call copied, so the string ends there and not at the buffer's end.
    const UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH + 1);
    return Narrow(std::wstring(folder, length));
}

TEST(WinUserFolders, AreAbsoluteFoldersThatExistOrCanBeMade)
{
    struct Case {
        const char* name;
        std::string path;
    };
    for (const Case& c : {Case {"documents", platform::DocumentsFolder()}, Case {"desktop", platform::DesktopFolder()},
                          Case {"start menu", platform::StartMenuFolder()}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsAbsolute(c.path)) << c.path;
        // Made where missing: the real profile's are left alone.
        if (!testsupport::UnderWine())
            continue;
        // Creating a folder that already exists also returns 0, as the CreateFolder test shows, so
        // this passes whether or not Wine already had the folder.
        EXPECT_EQ(platform::CreateFolder(c.path, true), 0) << c.path;
        EXPECT_TRUE(IsFolder(c.path)) << c.path;
    }
    // Its Programs folder: the Start menu of Windows 10 and 11 shows nothing else.
    EXPECT_TRUE(EndsWith(platform::StartMenuFolder(), "\\Start Menu\\Programs")) << platform::StartMenuFolder();
}

TEST(WinCreateFolder, GivesTheWindowsErrorCodes)
{
    TempFolder dir;
    ASSERT_TRUE(Put(dir / "file", "x"));
    ASSERT_TRUE(::CreateDirectoryW(Wide(dir / "existing").c_str(), nullptr));
    struct Case {
        std::string path;
        bool withParents;
        int code;
    };
    // The code is 0 or a Windows error code: an existing folder succeeds with or without parents,
    // an existing file gives ERROR_ALREADY_EXISTS either way, and making parents accepts non-ASCII
    // names and forward or doubled slashes.
    for (const Case& c : {
             Case {dir / "new", false, 0},
             Case {dir / "existing", false, 0},
             Case {dir / "existing", true, 0},
             Case {dir / "file", false, ERROR_ALREADY_EXISTS},
             Case {dir / "file", true, ERROR_ALREADY_EXISTS},
             Case {dir / "missing\\child", false, ERROR_PATH_NOT_FOUND},
             Case {dir / "file\\child", false, ERROR_PATH_NOT_FOUND},
             // The parent that is in the way is what gets reported.
             Case {dir / "file\\child", true, ERROR_ALREADY_EXISTS},
             Case {dir / "a\\b\\c \xC3\xA9t\xC3\xA9", true, 0},
             Case {dir / "slashes/d//e", true, 0},
             Case {"", true, ERROR_FILE_NOT_FOUND},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::CreateFolder(c.path, c.withParents), c.code);
        // A folder is at the path exactly when the call returned 0, so a failure made nothing in
        // the way.
        EXPECT_EQ(IsFolder(c.path), c.code == 0);
    }
    // The first three characters of the Windows folder, a drive letter with colon and backslash,
    // name a drive root; it already exists and must still give 0.
    EXPECT_EQ(platform::CreateFolder(WindowsFolder().substr(0, 3), true), 0) << "a drive's root";
}

TEST(WinCurrentFolder, FollowsSetCurrentFolder)
{
    TempFolder dir;
    const std::string start = platform::CurrentFolder();
    ASSERT_FALSE(start.empty());
    const std::string folder = dir / "Caf\xC3\xA9";
    ASSERT_EQ(platform::CreateFolder(folder, false), 0);

    ASSERT_TRUE(platform::SetCurrentFolder(folder));
    // CurrentFolder gives back the UTF-8 spelling it was set with, non-ASCII characters included.
    EXPECT_EQ(platform::CurrentFolder(), folder);
    // A failed set, whether to a missing folder or an empty path, returns false and leaves the
    // current folder unchanged.
    EXPECT_FALSE(platform::SetCurrentFolder(dir / "missing"));
    EXPECT_FALSE(platform::SetCurrentFolder(""));
    EXPECT_EQ(platform::CurrentFolder(), folder);
    // Restoring the starting folder keeps later tests in the same current folder.
    ASSERT_TRUE(platform::SetCurrentFolder(start));
}

TEST(WinListFolder, ListsEntriesButNotTheFolderItselfOrItsParent)
{
    TempFolder dir;
    ASSERT_TRUE(Put(dir / "b.tek", "x"));
    ASSERT_TRUE(Put(dir / "\xC3\xA9t\xC3\xA9.tek", "x"));
    ASSERT_TRUE(Put(dir / ".hidden", "x"));
    // A hidden file whose name begins with a dot must still be listed.
    ASSERT_TRUE(::SetFileAttributesW(Wide(dir / ".hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(platform::CreateFolder(dir / "A folder", false), 0);

    std::vector<std::pair<std::string, bool>> listed;
    // Each entry carries its name, whether it is a folder and whether it is a link; nothing made
    // here is a link.
    for (const platform::FolderEntry& entry : platform::ListFolder(dir.path())) {
        EXPECT_FALSE(entry.isLink) << entry.name;
        listed.emplace_back(entry.name, entry.isFolder);
    }
    // The order is the file system's own, which differs from Wine's hosts to NTFS.
    std::sort(listed.begin(), listed.end());
    const std::vector<std::pair<std::string, bool>> expected = {
        {".hidden", false}, {"A folder", true}, {"b.tek", false}, {"\xC3\xA9t\xC3\xA9.tek", false}};
    EXPECT_EQ(listed, expected);
    // A trailing backslash on the folder gives the same number of entries.
    EXPECT_EQ(platform::ListFolder(dir.path() + "\\").size(), expected.size());
    // A missing path and a path to a file both give an empty list rather than failing.
    EXPECT_TRUE(platform::ListFolder(dir / "missing").empty());
    EXPECT_TRUE(platform::ListFolder(dir / "b.tek").empty());
}

// Sets the user's decimal separator for the test, and back at its end.
class DecimalSeparator {
public:
    // original_ stays empty when the setting cannot be read, and then the destructor restores
    // nothing.
    DecimalSeparator()
    {
        wchar_t original[8] = {};
        if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, original, 8) > 0)
            original_ = original;
    }
    ~DecimalSeparator()
    {
        if (!original_.empty())
            ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, original_.c_str());
    }
    DecimalSeparator(const DecimalSeparator&) = delete;
    DecimalSeparator& operator=(const DecimalSeparator&) = delete;
    // Changes the user's setting at once; false when SetLocaleInfoW refuses the value.
    bool Set(const wchar_t* separator) { return ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator); }

private:
    std::wstring original_;
};

TEST(WinLocale, DecimalSeparatorIsReadAnewEachTime)
{
    // The user's locale is changed only under Wine, so a real profile is never touched.
    if (!testsupport::UnderWine())
        GTEST_SKIP() << testsupport::kNeedsWine;
    DecimalSeparator setting;
    struct Case {
        const wchar_t* setting;
        char expected;
    };
    // A separator that is not one byte cannot be compared byte by byte: "."
    for (const Case& c : {Case {L",", ','}, Case {L".", '.'}, Case {L"\u066B", '.'}, Case {L",,", '.'},
                          Case {L"'", '\''}}) {
        SCOPED_TRACE(Narrow(c.setting));
        ASSERT_TRUE(setting.Set(c.setting));
        EXPECT_EQ(platform::LocaleDecimalSeparator(), c.expected);
    }
}

TEST(WinLocale, ASettingChangeForIntlIsALocaleChange)
{
    wchar_t intl[] = L"intl";
    wchar_t policy[] = L"Policy";
    struct Case {
        const char* eventType;
        UINT message;
        const wchar_t* area;
        bool expected;
    };
    // Only WM_SETTINGCHANGE whose area is "intl", arriving as either Windows event type, counts;
    // another area, no area, another message or an xcb event type does not.
    for (const Case& c : {
             Case {"windows_generic_MSG", WM_SETTINGCHANGE, intl, true},
             Case {"windows_dispatcher_MSG", WM_SETTINGCHANGE, intl, true},
             Case {"windows_generic_MSG", WM_SETTINGCHANGE, policy, false},
             Case {"windows_generic_MSG", WM_SETTINGCHANGE, nullptr, false},
             Case {"windows_generic_MSG", WM_PAINT, intl, false},
             Case {"xcb_generic_event_t", WM_SETTINGCHANGE, intl, false},
         }) {
        SCOPED_TRACE(std::string(c.eventType) + " " + std::to_string(c.message));
        MSG msg {};
        msg.message = c.message;
        msg.lParam = reinterpret_cast<LPARAM>(c.area);
        EXPECT_EQ(platform::IsLocaleChangeMessage(c.eventType, &msg), c.expected);
    }
    // A null message is refused rather than read.
    EXPECT_FALSE(platform::IsLocaleChangeMessage("windows_generic_MSG", nullptr));
}

TEST(WinTextEditor, IsNotepadInTheWindowsFolder)
{
    const std::string editor = platform::DefaultTextEditor();
    // The editor must be Notepad.exe in the Windows folder, and it must also be an executable
    // file.
    EXPECT_EQ(editor, WindowsFolder() + "\\Notepad.exe");
    EXPECT_TRUE(platform::IsExecutableFile(editor));
}

TEST(WinProgramLocation, FindsProgramsAsTheCommandProcessorDoes)
{
    TempFolder dir;
    for (const char* name : {"tool.exe", "script.CMD", "notes.txt"})
        ASSERT_TRUE(Put(dir / name, "x"));
    ASSERT_EQ(platform::CreateFolder(dir / "folder.exe", false), 0);
    struct Case {
        std::string name;
        std::string found;
    };
    // The search path holds a missing folder, an empty entry and the test folder in quotes, so
    // FindProgram must pass over the first two and strip the quotes.
    const std::string path = dir / "missing" + ";;\"" + dir.path() + "\"";
    // A bare name finds the .exe file; a text file, a folder named like a program and a missing
    // name give an empty string, and absolute paths follow the same rules.
    for (const Case& c : {
             Case {"tool", dir / "tool.exe"},
             Case {"tool.exe", dir / "tool.exe"},
             Case {"script.CMD", dir / "script.CMD"},
             Case {"notes.txt", ""},
             Case {"folder", ""},
             Case {"absent", ""},
             Case {dir / "tool", dir / "tool.exe"},
             Case {dir / "notes.txt", ""},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::FindProgram(c.name, path), c.found);
    }
    // ProgramFileName adds .exe to the base name.
    EXPECT_EQ(platform::ProgramFileName("Plugdex"), "Plugdex.exe");
    // Without a search path of its own, FindProgram still finds regedit.
    EXPECT_TRUE(EndsWith(platform::FindProgram("regedit"), "regedit.exe")) << platform::FindProgram("regedit");
}

// What the installer looks for before it replaces or removes the programs.
TEST(WinProgramLocation, ARunningProgramHoldsItsMark)
{
    const std::wstring name = Wide(platform::kRunningMark);
    const auto opened = [&] {
        const HANDLE mark = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
        if (mark != nullptr)
            ::CloseHandle(mark);
        return mark != nullptr;
    };
    // Before MarkRunning no mutex of that name can be opened; after it, one can.
    EXPECT_FALSE(opened());
    platform::MarkRunning();
    EXPECT_TRUE(opened());
}

TEST(WinProgramLocation, RunningProgramFolderHoldsThisTest)
{
    // The folder of the running executable, which for this test binary holds test_WinFolders.exe.
    const std::string folder = platform::RunningProgramFolder();
    ASSERT_TRUE(IsAbsolute(folder)) << folder;
    EXPECT_TRUE(platform::IsExecutableFile(folder + "\\test_WinFolders.exe")) << folder;
}

TEST(WinTerminationRequests, AreNotSignalled)
{
    // The test expects -1 on Windows and under Wine alike; it does not check UnderWine.
    EXPECT_EQ(platform::WatchTerminationRequests(), -1);
}

} // namespace
