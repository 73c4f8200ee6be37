// Where a catalog's files are: the catalog folder and a module's three files.
#pragma once

#include "platform/Paths.h"

#include <string>
#include <string_view>

namespace catalog {

// Windows: "\" and ":" end a folder part. Posix: "/" does.
using platform::HostPathStyle;
using platform::HostSeparator;
using platform::PathStyle;

// The folder part of path: up to its last separator (Windows: "\" or ":"),
// with a trailing "\" (or "/") dropped unless it is the first character or
// follows a ":" or another separator; empty when there is no separator.
//   C:\Cat\List.Tek -> C:\Cat    C:\List.Tek -> C:\    C:List.Tek -> C:
//   /cat/List.Tek -> /cat        /List.Tek -> /        List.Tek -> ""
// Never fails.
std::string FolderOfPath(const std::string& path, PathStyle style = HostPathStyle);

// The catalog folder of a component list: FolderOfPath, except that a bare
// file name gives the current folder "." rather than the file system's root.
std::string CatalogDirOf(const std::string& catalogFile);

// True if path names an existing file; false for a folder and for nothing.
// A FIFO or a device counts as a file: reading it then fails and says why,
// rather than the file passing for missing and being written over later.
bool IsExistingFile(const std::string& path);

// False for a name that could reach outside its folder: one holding a
// separator of the host (platform::HoldsSeparator) or a NUL, and "." and "..".
// Such a module or title names no file.
bool NamesFile(const std::string& name);

// False for a name that NamesFile takes but this system does not take as a
// file name with the ".txt" and ".jpg" behind it (platform::CanBeFileName:
// too long; on Windows also a "?" or a device name such as "CON"). No such
// file can be there, and writing one would fail at every try.
bool FitsFileName(const std::string& name);

// What a name must be for FitsFileName, for a message: "a file name here
// holds at most 255 bytes", with the Windows rules there.
std::string FileNameRuleText();

// The reason given for the files of a module whose name FitsFileName refuses.
inline constexpr const char* kNameFitsNoFile =
    "the module's name cannot be a file name on this system (rename the module in the component list)";

// The three folders of a catalog's module files: "<dir>/Pictures",
// "<dir>/Disc" and "<dir>/Prices".
struct ModuleFolderPaths {
    std::string pictures;
    std::string descriptions;
    std::string prices;
};
ModuleFolderPaths MakeModuleFolderPaths(const std::string& catalogDir);

// The three files of a module, formed by plain joining, nothing trimmed:
// "<dir>/Pictures/<name>.jpg", "<dir>/Disc/<name>.txt", "<dir>/Prices/<name>.txt".
// namesFiles is NamesFile(name): when false the paths are only for messages;
// the files count as missing and cannot be written.
struct ModulePaths {
    std::string picture;
    std::string description;
    std::string prices;
    bool namesFiles = true;
};
ModulePaths MakeModulePaths(const std::string& catalogDir, const std::string& moduleName);

// IsExistingFile(path) for a module whose name forms file paths at all.
bool ModuleFileExists(const ModulePaths& paths, const std::string& path);

// A name with its ASCII letters in lower case: names that differ only so name
// one file on Windows and on FAT drives.
std::string FoldCase(std::string_view text);

} // namespace catalog
