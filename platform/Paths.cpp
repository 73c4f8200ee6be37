#include "platform/Paths.h"

namespace platform {
namespace {

// Where a folder part ends. Windows paths that this system builds use "\"
// only, as the catalog's own folder rule has it.
const char* Enders(PathStyle style)
{
    return style == PathStyle::Windows ? "\\:" : "/";
}

char Separator(PathStyle style)
{
    return style == PathStyle::Windows ? '\\' : '/';
}

} // namespace

std::string JoinPath(const std::string& folder, const std::string& name, PathStyle style)
{
    if (folder.empty())
        return name;
    if (std::string(Enders(style)).find(folder.back()) != std::string::npos)
        return folder + name;
    return folder + Separator(style) + name;
}

std::string FolderOf(const std::string& path, PathStyle style)
{
    const auto last = path.find_last_of(Enders(style));
    if (last == std::string::npos)
        return {};
    std::string folder = path.substr(0, last + 1);
    const char separator = Separator(style);
    if (path[last] == separator && last > 0 && path[last - 1] != separator
        && !(style == PathStyle::Windows && path[last - 1] == ':'))
        folder.pop_back();
    return folder;
}

std::string BaseName(const std::string& path, PathStyle style)
{
    // Qt hands out Windows paths with "/", which the system takes as well.
    const auto last = path.find_last_of(style == PathStyle::Windows ? "\\/:" : "/");
    return last == std::string::npos ? path : path.substr(last + 1);
}

bool HoldsSeparator(const std::string& name, PathStyle style)
{
    // The Windows file system also takes "/" as a separator.
    return name.find_first_of(style == PathStyle::Windows ? "\\/:" : "/") != std::string::npos;
}

} // namespace platform
