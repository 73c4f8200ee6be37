/*
 * Turns a component list's path into the catalog folder and each module's three file paths, and
 * judges whether a module name can be a file name, all through the platform helpers.
 * MakeModulePaths builds on MakeModuleFolderPaths and records NamesFile in the result, and
 * ModuleFileExists consults that flag before it looks at the disk.
 */
#include "CatalogPaths.h"

#include "platform/FileName.h"
#include "platform/FileSystem.h"

namespace catalog {

std::string FolderOfPath(const std::string& path, PathStyle style)
{
    return platform::FolderOf(path, style);
}

std::string CatalogDirOf(const std::string& catalogFile)
{
    std::string folder = FolderOfPath(catalogFile);
    // A bare name such as "List.Tek" has an empty folder part, and MakeModuleFolderPaths would
    // then start every path with the separator, that is, at the root.
    return folder.empty() ? "." : folder;
}

bool IsExistingFile(const std::string& path)
{
    return platform::IsExistingNonFolder(path);
}

bool NamesFile(const std::string& name)
{
    // A NUL would cut the path short wherever it is handed on as a C string.
    return name != "." && name != ".." && !platform::HoldsSeparator(name)
        && name.find('\0') == std::string::npos;
}

bool FitsFileName(const std::string& name)
{
    // Both extensions are tried, so the name fits as the picture file and as the description and
    // price files.
    return platform::CanBeFileName(name, ".txt") && platform::CanBeFileName(name, ".jpg");
}

std::string FileNameRuleText()
{
    if (HostPathStyle == PathStyle::Windows)
        return "with \".txt\" behind it, a file name here holds at most 255 characters, none of < > : \" / \\ | ? * "
               "or a control character, and is not a device name such as CON, PRN, AUX, NUL, COM1 or LPT1";
    return "with \".txt\" behind it, a file name here holds at most 255 bytes";
}

ModuleFolderPaths MakeModuleFolderPaths(const std::string& catalogDir)
{
    const std::string sep(1, HostSeparator);
    return {catalogDir + sep + "Pictures", catalogDir + sep + "Disc", catalogDir + sep + "Prices"};
}

ModulePaths MakeModulePaths(const std::string& catalogDir, const std::string& moduleName)
{
    const std::string sep(1, HostSeparator);
    const ModuleFolderPaths folders = MakeModuleFolderPaths(catalogDir);
    ModulePaths paths;
    // The paths are joined even when namesFiles is false, so messages can still show them.
    paths.picture = folders.pictures + sep + moduleName + ".jpg";
    paths.description = folders.descriptions + sep + moduleName + ".txt";
    paths.prices = folders.prices + sep + moduleName + ".txt";
    paths.namesFiles = NamesFile(moduleName);
    return paths;
}

bool ModuleFileExists(const ModulePaths& paths, const std::string& path)
{
    return paths.namesFiles && IsExistingFile(path);
}

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    // Only A to Z change. Bytes from 0x80 up stay as they are, so names that differ only in the
    // case of non-ASCII letters do not fold together.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

} // namespace catalog
