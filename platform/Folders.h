// The process's current folder and creating folders.
#pragma once

#include <string>

namespace platform {

// The current folder as an absolute path; empty if it cannot be read (it was
// removed, or is too deep).
std::string CurrentFolder();

// Makes path the current folder. False (nothing changed) when it is missing,
// not a folder or cannot be entered.
bool SetCurrentFolder(const std::string& path);

// Creates the folder path, and its missing parents when withParents is true.
// Returns 0 when it was created, or already exists as a folder, else the
// failure as the Windows system error code its messages are known by:
// 2 not found, 3 bad path (a part of it is no folder, too long, a link loop),
// 4 too many open files, 5 access denied (read-only file system included),
// 112 disk full, 183 something other than a folder has that name; any other
// failure gives its errno value.
int CreateFolder(const std::string& path, bool withParents);

// As CreateFolder with its parents, for a folder that holds what is the
// user's alone: POSIX makes each folder it creates with mode 0700 (one that
// exists stays as it is); on Windows the per-user folders it goes below
// already keep others out.
int CreatePrivateFolder(const std::string& path);

} // namespace platform
