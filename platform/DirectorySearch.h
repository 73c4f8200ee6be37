// Listing a folder the way a catalog search needs it.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;
    bool isFolder = false; // a folder, or a symbolic link to one
    bool isLink = false;   // a symbolic link (to anything, or dangling);
                           // Windows: a symbolic link or a junction
};

// Every entry of the folder at path except "." and "..", hidden entries
// included. The order differs by platform: POSIX sorts by name byte by byte,
// as the system's own order differs from one file system to the next and a
// list shown to the user should not; Windows keeps the system's order, by
// name without regard to case on NTFS. Empty when the folder cannot be read. Nothing is followed: a caller that walks a
// tree skips entries with isLink set to stay out of loops and other trees.
std::vector<FolderEntry> ListFolder(const std::string& path);

} // namespace platform
