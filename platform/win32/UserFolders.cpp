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

namespace {

// A variable of the process's environment; empty when unset.
std::string Environment(const wchar_t* name)
{
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return Narrow(value);
}

bool IsAbsoluteFolder(const std::string& path)
{
    return (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) || path.rfind("\\\\", 0) == 0;
}

} // namespace

std::string RecoveryFolder()
{
    std::string local = Environment(L"LOCALAPPDATA");
    if (!IsAbsoluteFolder(local))
        local = KnownFolder(FOLDERID_LocalAppData);
    return local.empty() ? std::string() : local + "\\Plugdex\\Recovery";
}

} // namespace platform
