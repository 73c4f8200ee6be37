// Listing a folder the way a catalog search needs it.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;
    bool isFolder = false; // a folder, or a symbolic link to one
    bool isLink = false;   // a symbolic link (to anything, or dangling)
};

// Every entry of the folder at path except "." and "..", hidden entries
// included, sorted by name byte by byte: the system's own order differs from
// one file system to the next, and a list shown to the user should not. Empty
// when the folder cannot be read. Nothing is followed: a caller that walks a
// tree skips entries with isLink set to stay out of loops and other trees.
std::vector<FolderEntry> ListFolder(const std::string& path);

} // namespace platform
