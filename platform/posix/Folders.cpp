/*
 * Creates folders, optionally with each missing parent, and reports an int: 0 for success or for a
 * folder already there, else a code from SystemErrorCode. It also reads and sets the process's
 * current folder.
 */
#include "platform/Folders.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Groups errno values into a few fixed codes; any errno not listed is returned unchanged.
int SystemErrorCode(int error)
{
    switch (error) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
        return 5;
    case ENOSPC:
    case EDQUOT:
        return 112;
    case EEXIST:
        return 183;
    default:
        return error;
    }
}

int MakeOne(const std::string& path, mode_t mode)
{
    if (::mkdir(path.c_str(), mode) == 0)
        return 0;
    const int error = errno;
    // EEXIST is success only when a folder holds the name; a file of that name still fails.
    if (error == EEXIST && IsFolder(path))
        return 0;
    return SystemErrorCode(error);
}

int MakeFolders(const std::string& path, bool withParents, mode_t mode)
{
    if (path.empty())
        return 2;
    if (withParents) {
        // The search starts at 1, so a leading slash never gives an empty parent. For "/a/b/c" the
        // parents are "/a", then "/a/b"; "/a/b/c" itself is made last.
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            const std::string parent = path.substr(0, slash);
            // A doubled slash, as in "a//b", gives the parent "a/" after "a", so it is skipped.
            if (parent.back() == '/' || IsFolder(parent))
                continue;
            if (const int code = MakeOne(parent, mode); code != 0)
                return code;
        }
    }
    return MakeOne(path, mode);
}

} // namespace

std::string CurrentFolder()
{
    std::string buffer(PATH_MAX, '\0');
    if (!::getcwd(buffer.data(), buffer.size()))
        return {};
    // getcwd ends the path with a NUL; cutting there drops the unused rest of the PATH_MAX buffer.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool SetCurrentFolder(const std::string& path)
{
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

int CreateFolder(const std::string& path, bool withParents)
{
    return MakeFolders(path, withParents, 0777);
}

int CreatePrivateFolder(const std::string& path)
{
    // mkdir still applies the umask to 0700, and each parent made on the way gets the same mode.
    return MakeFolders(path, true, 0700);
}

} // namespace platform
