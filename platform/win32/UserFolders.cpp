#include "platform/UserFolders.h"

#include "Wide.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace platform {
namespace {

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    std::string folder = SUCCEEDED(result) && path != nullptr ? Narrow(path) : std::string();
    // Freed on failure too: the call may have set it.
    ::CoTaskMemFree(path);
    return folder;
}

} // namespace

std::string DocumentsFolder()
{
    return KnownFolder(FOLDERID_Documents);
}

std::string DesktopFolder()
{
    return KnownFolder(FOLDERID_Desktop);
}

std::string StartMenuFolder()
{
    // Windows 10 and 11 gather their Start menu from the Programs folders only;
    // what lies directly in "Start Menu" only the older menu showed.
    return KnownFolder(FOLDERID_Programs);
}

std::string RecoveryFolder()
{
    const std::string local = KnownFolder(FOLDERID_LocalAppData);
    return local.empty() ? std::string() : local + "\\Plugdex\\Recovery";
}

} // namespace platform
