// One name for one file, however it was reached: what keys a catalog's
// recovery journal and lock, so "./List.Tek", "List.Tek" and a path through a
// symbolic link all find the same ones.
#pragma once

#include <string>

namespace platform {

// The absolute path of the existing file at path with every symbolic link,
// "." and ".." resolved. POSIX: realpath. Windows: the final path of a handle
// to the file, in its drive-letter form ("\\server\share\..." for a share).
// Empty when the file cannot be reached.
std::string CanonicalPath(const std::string& path);

} // namespace platform
