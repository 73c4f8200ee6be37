/*
 * Lists a folder's entries other than . and .., sorted by name in byte order, noting for each
 * whether it is a symbolic link and whether it is, or leads to, a folder. A folder that cannot be
 * opened gives an empty list; an entry that cannot be examined stays listed with FolderEntry's
 * initial flags.
 */
#include "platform/DirectorySearch.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

std::vector<FolderEntry> ListFolder(const std::string& path)
{
    std::vector<FolderEntry> entries;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return entries;
    const int folderFd = ::dirfd(folder);
    while (const dirent* item = ::readdir(folder)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry entry;
        entry.name = name;
        struct stat st {};
        // The entry is examined by name relative to the open folder, without following a link.
        if (::fstatat(folderFd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.isLink = S_ISLNK(st.st_mode);
            if (entry.isLink) {
                struct stat target {};
                // A link counts as a folder only when its target resolves to one, so a dangling
                // link is not a folder.
                entry.isFolder = ::fstatat(folderFd, item->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
            } else {
                entry.isFolder = S_ISDIR(st.st_mode);
            }
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(folder);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace platform
