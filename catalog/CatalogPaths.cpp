#include "CatalogPaths.h"

#include "platform/FileSystem.h"

namespace catalog {

std::string FolderOfPath(const std::string& path, PathStyle style)
{
    const char separator = style == PathStyle::Windows ? '\\' : '/';
    const char* const enders = style == PathStyle::Windows ? "\\:" : "/";
    const auto last = path.find_last_of(enders);
    if (last == std::string::npos)
        return {};
    std::string folder = path.substr(0, last + 1);
    if (path[last] == separator && last > 0 && path[last - 1] != separator
        && !(style == PathStyle::Windows && path[last - 1] == ':'))
        folder.pop_back();
    return folder;
}

std::string CatalogDirOf(const std::string& catalogFile)
{
    std::string folder = FolderOfPath(catalogFile);
    return folder.empty() ? "." : folder;
}

bool IsExistingFile(const std::string& path)
{
    return platform::IsExistingNonFolder(path);
}

bool NamesFile(const std::string& name)
{
    return name != "." && name != ".." && name.find(HostSeparator) == std::string::npos
        && name.find('\0') == std::string::npos;
}

ModulePaths MakeModulePaths(const std::string& catalogDir, const std::string& moduleName)
{
    const std::string sep(1, HostSeparator);
    ModulePaths paths;
    paths.picture = catalogDir + sep + "Pictures" + sep + moduleName + ".jpg";
    paths.description = catalogDir + sep + "Disc" + sep + moduleName + ".txt";
    paths.prices = catalogDir + sep + "Prices" + sep + moduleName + ".txt";
    paths.namesFiles = NamesFile(moduleName);
    return paths;
}

bool ModuleFileExists(const ModulePaths& paths, const std::string& path)
{
    return paths.namesFiles && IsExistingFile(path);
}

} // namespace catalog
