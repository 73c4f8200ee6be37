/*
 * Renames a file only when nothing else already holds the new name, and maps errno to Exists,
 * Missing or Failed. renameat2 with RENAME_NOREPLACE checks and moves in one step; when the flag
 * is refused, lstat looks for the target first and std::rename runs afterwards.
 */
#include "platform/FileRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {
namespace {

RenameResult Failure(int error)
{
    if (error == EEXIST || error == ENOTEMPTY)
        return RenameResult::Exists;
    if (error == ENOENT)
        return RenameResult::Missing;
    return RenameResult::Failed;
}

} // namespace

RenameResult RenameNew(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return RenameResult::Ok;
    // EINVAL and ENOSYS are taken as the flag being refused; any other error is final.
    if (errno != EINVAL && errno != ENOSYS)
        return Failure(errno);
    // A file system without the flag: look first.
    struct stat source {};
    struct stat target {};
    if (::lstat(from.c_str(), &source) != 0)
        return Failure(errno);
    // A target with the source's device and inode does not count as taken.
    if (::lstat(to.c_str(), &target) == 0 && (source.st_dev != target.st_dev || source.st_ino != target.st_ino))
        return RenameResult::Exists;
    return std::rename(from.c_str(), to.c_str()) == 0 ? RenameResult::Ok : Failure(errno);
}

} // namespace platform
