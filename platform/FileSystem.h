// File access the catalog core needs from the operating system.
#pragma once

#include <string>

namespace platform {

// True if path names an existing regular file (after following symbolic
// links); false for a folder, a device and for a path that names nothing.
bool IsRegularFile(const std::string& path);

// Reads the whole file at path into contents. False (contents untouched) if it
// cannot be opened or read, a folder included.
bool ReadWholeFile(const std::string& path, std::string& contents);

enum class ReplaceResult {
    Ok,
    CannotCreate, // the folder is missing or not writable, the file is read-only, ...
    WriteFailed,  // the data could not be written completely (disk full, quota, ...)
};

// Replaces the file at path by contents without ever leaving a partial file:
// the data go to a temporary file in the same folder, are flushed to disk and
// then renamed over the target. A symbolic link is followed, so the file it
// points to is replaced and the link stays; the permission bits (and, where
// the process may set it, the owner) of an existing file are kept, a new file
// gets the usual ones (0666 less the umask). On any
// failure the old file is left exactly as it was and no temporary file stays.
ReplaceResult ReplaceFile(const std::string& path, const std::string& contents);

} // namespace platform
