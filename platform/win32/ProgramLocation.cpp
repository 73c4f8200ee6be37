/*
 * Finds the running program's folder and looks programs up the way the command processor does. A
 * name that holds a separator is tried as given and then with ".exe"; a bare name is tried that
 * way in each folder of a semicolon-separated search path, in order, and the first hit wins. A
 * file counts as executable when it is a regular file ending in ".exe", ".com", ".bat" or ".cmd"
 * in any letter case. MarkRunning holds a named mutex for the rest of the process.
 */
#include "platform/ProgramLocation.h"

#include "Wide.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <windows.h>

namespace platform {
namespace {

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t length = std::char_traits<char>::length(suffix);
    if (text.size() < length)
        return false;
    // Only text's letters are lowered, so suffix must be given in lower case, as every caller here
    // does: "SETUP.EXE" matches ".exe".
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[text.size() - length + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// name as it is, then with ".exe", as the command processor looks programs up.
std::string ExecutableNamed(const std::string& path)
{
    if (IsExecutableFile(path))
        return path;
    if (IsExecutableFile(path + ".exe"))
        return path + ".exe";
    return {};
}

} // namespace

std::string RunningProgramFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    // The buffer starts at MAX_PATH and doubles while the name fills it: 260, 520, 1040 and so on.
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A full buffer means the name was cut short.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        // At 33280 characters (260 doubled seven times) the limit is passed, so a name that still
        // fills the buffer gives an empty result instead of endless growth.
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return FolderOf(Narrow(buffer), PathStyle::Windows);
}

bool IsExecutableFile(const std::string& path)
{
    return IsRegularFile(path)
        && (EndsWithNoCase(path, ".exe") || EndsWithNoCase(path, ".com") || EndsWithNoCase(path, ".bat")
            || EndsWithNoCase(path, ".cmd"));
}

std::string FindProgram(const std::string& name, const std::string& searchPath)
{
    if (name.empty())
        return {};
    // A name with a folder part is never looked up in the search path.
    if (HoldsSeparator(name, PathStyle::Windows))
        return ExecutableNamed(name);
    std::size_t start = 0;
    // "<=" lets a trailing empty entry be read: "C:\a;;" yields "C:\a", "", "", and the empty ones
    // are skipped; after the last entry start becomes size + 1 and the loop ends.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(';', start);
        if (end == std::string::npos)
            end = searchPath.size();
        std::string folder = searchPath.substr(start, end - start);
        start = end + 1;
        // Folders with blanks are often written in quotes in PATH.
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        if (folder.empty())
            continue;
        if (std::string found = ExecutableNamed(JoinPath(folder, name, PathStyle::Windows)); !found.empty())
            return found;
    }
    return {};
}

std::string FindProgram(const std::string& name)
{
    // The first call's size counts the terminator and the second call's length does not. A PATH
    // that grew between the calls, or an unset one, is taken as empty, so only names with a folder
    // part can be found.
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    const DWORD length = size == 0 ? 0 : ::GetEnvironmentVariableW(L"PATH", path.data(), size);
    path.resize(length < size ? length : 0);
    return FindProgram(name, Narrow(path));
}

std::string ProgramFileName(const std::string& name)
{
    return name + ".exe";
}

void MarkRunning()
{
    // Kept open until the process ends, which closes it; an installer that
    // opens it meanwhile knows a program of the installation is running.
    static const HANDLE mark = ::CreateMutexW(nullptr, FALSE, Wide(kRunningMark).c_str());
    (void)mark;
}

} // namespace platform
