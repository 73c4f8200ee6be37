// Paths as strings: joining and taking apart, in the host's style or a given
// one. On Windows a path is UTF-8 text (the backend passes it to the system as
// UTF-16); on POSIX systems it is the bytes the file system holds.
#pragma once

#include <string>

namespace platform {

// Windows: "\" separates and ":" ends a drive part (paths from the user's
// side are given native separators before they get here). POSIX: "/".
enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle HostPathStyle = PathStyle::Windows;
inline constexpr char HostSeparator = '\\';
// File names are text that the system keeps in UTF-16, so a name read from a
// catalog file is decoded by that file's encoding before it forms a path.
inline constexpr bool FileNamesAreText = true;
#else
inline constexpr PathStyle HostPathStyle = PathStyle::Posix;
inline constexpr char HostSeparator = '/';
inline constexpr bool FileNamesAreText = false;
#endif

// folder, the separator and name; no separator is added after a folder that
// already ends in one ("/", "C:\") or after an empty folder.
std::string JoinPath(const std::string& folder, const std::string& name, PathStyle style = HostPathStyle);

// The folder part of path: up to its last separator (Windows: "\" or ":"),
// with that separator dropped unless it is the first character or
// follows a ":" or another separator; empty when there is no separator.
//   C:\Cat\List.Tek -> C:\Cat    C:\List.Tek -> C:\    C:List.Tek -> C:
//   /cat/List.Tek -> /cat        /List.Tek -> /        List.Tek -> ""
//   cat//List.Tek -> cat//
std::string FolderOf(const std::string& path, PathStyle style = HostPathStyle);

// The part of path after its last separator (Windows: "\", "/" or ":").
std::string BaseName(const std::string& path, PathStyle style = HostPathStyle);

// True if name holds anything the file system takes as a separator (Windows:
// "\", "/" or ":"), so that as a file name it would reach another folder.
bool HoldsSeparator(const std::string& name, PathStyle style = HostPathStyle);

} // namespace platform
