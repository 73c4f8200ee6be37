/*
 * Works out per-user folders as the XDG conventions describe: each XDG variable counts only when
 * it holds an absolute path, else a fixed folder under home is used. Home comes from HOME, then
 * the password database, then "/". Documents and Desktop are looked up in user-dirs.dirs under
 * ConfigHome() and fall back to fixed names under home.
 */
#include "platform/UserFolders.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string AbsoluteEnvironment(const char* name)
{
    std::string value = Environment(name);
    // A relative value is dropped, so callers fall back as if the variable were unset.
    return !value.empty() && value.front() == '/' ? value : std::string();
}

std::string DropTrailingSlashes(std::string path)
{
    // One character is kept, so "/" and "///" both end as "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The value of one user-dirs.dirs line: a shell-quoted text that is either
// "$HOME/..." or an absolute path.
std::string UserDirValue(const std::string& quoted)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return {};
    std::string value;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        // A backslash takes the next character as it is, unless that is the closing quote: "a\"b"
        // in quotes gives a"b.
        if (quoted[i] == '\\' && i + 2 < quoted.size())
            ++i;
        value += quoted[i];
    }
    // substr(5) keeps the slash after $HOME: "$HOME/Music/" becomes home followed by "/Music" once
    // the trailing slash is dropped.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
        return DropTrailingSlashes(HomeFolder() + value.substr(5));
    if (!value.empty() && value.front() == '/')
        return DropTrailingSlashes(value);
    // Any other form, such as a relative path, gives no folder.
    return {};
}

} // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteEnvironment("HOME");
    if (home.empty()) {
        // The password database is read only when HOME is unset or relative.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return home.empty() ? std::string("/") : DropTrailingSlashes(home);
}

std::string DataHome()
{
    const std::string value = AbsoluteEnvironment("XDG_DATA_HOME");
    return value.empty() ? HomeFolder() + "/.local/share" : DropTrailingSlashes(value);
}

std::string ConfigHome()
{
    const std::string value = AbsoluteEnvironment("XDG_CONFIG_HOME");
    return value.empty() ? HomeFolder() + "/.config" : DropTrailingSlashes(value);
}

std::string StateHome()
{
    const std::string value = AbsoluteEnvironment("XDG_STATE_HOME");
    return value.empty() ? HomeFolder() + "/.local/state" : DropTrailingSlashes(value);
}

std::string RecoveryFolder()
{
    return StateHome() + "/plugdex/recovery";
}

std::string UserDirectory(const std::string& key)
{
    std::string text;
    // A missing or unreadable file, or one over kSettingsFileBudget, gives an empty answer, and
    // callers then use their fixed names.
    if (ReadWholeFile(ConfigHome() + "/user-dirs.dirs", text, kSettingsFileBudget) != ReadResult::Ok)
        return {};
    const std::string prefix = "XDG_" + key + "_DIR=";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines are skipped; after trimming blanks at both ends and a trailing carriage
        // return, the first line starting with XDG_<key>_DIR= decides, even when its value is
        // unusable.
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        line.erase(0, first);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        if (line.rfind(prefix, 0) == 0)
            return UserDirValue(line.substr(prefix.size()));
    }
    return {};
}

std::string DocumentsFolder()
{
    const std::string folder = UserDirectory("DOCUMENTS");
    return folder.empty() ? HomeFolder() + "/Documents" : folder;
}

std::string DesktopFolder()
{
    const std::string folder = UserDirectory("DESKTOP");
    return folder.empty() ? HomeFolder() + "/Desktop" : folder;
}

std::string ApplicationsFolder()
{
    return DataHome() + "/applications";
}

std::string StartMenuFolder()
{
    return ApplicationsFolder();
}

} // namespace platform
