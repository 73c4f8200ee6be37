/*
 * Locates programs: the folder of the running executable, from the /proc/self/exe link, and the
 * first executable regular file of a name along a colon-separated list such as PATH. A name
 * holding a slash is checked as given, not searched. ProgramFileName returns the name unchanged
 * and MarkRunning does nothing.
 */
#include "platform/ProgramLocation.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string RunningProgramFolder()
{
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A length equal to the buffer size may mean a link cut short, so it counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
        return {};
    buffer.resize(static_cast<std::size_t>(n));
    const auto slash = buffer.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    // An executable in the root gives "/", not an empty folder.
    return slash == 0 ? std::string("/") : buffer.substr(0, slash);
}

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FindProgram(const std::string& name, const std::string& searchPath)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    std::size_t start = 0;
    // The <= lets a list ending in ':' reach its empty last entry. Empty entries are skipped: for
    // "/bin::/usr/bin/" the folders tried are "/bin/", then "/usr/bin/".
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos)
            end = searchPath.size();
        std::string folder = searchPath.substr(start, end - start);
        start = end + 1;
        if (folder.empty())
            continue;
        if (folder.back() != '/')
            folder += '/';
        if (IsExecutableFile(folder + name))
            return folder + name;
    }
    return {};
}

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // Without PATH, a fixed list of common folders is searched.
    return FindProgram(name, path ? path : "/usr/local/bin:/usr/bin:/bin");
}

std::string ProgramFileName(const std::string& name)
{
    return name;
}

void MarkRunning() {}

} // namespace platform
