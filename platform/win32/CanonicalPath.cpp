#include "platform/CanonicalPath.h"

#include "Wide.h"

#include <windows.h>

namespace platform {

std::string CanonicalPath(const std::string& path)
{
    if (path.empty())
        return {};
    // No access asked for: attributes alone are enough for the handle's
    // name, and the file stays free for every other program.
    const HANDLE file = ::CreateFileW(ExtendedPath(Wide(path)).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= name.size()) {
        name.resize(length);
        length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= name.size())
        return {};
    name.resize(length);
    // The system gives the extended form; the program's paths are the usual one.
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        name.replace(0, 8, L"\\\\");
    else if (name.rfind(L"\\\\?\\", 0) == 0)
        name.erase(0, 4);
    return Narrow(name);
}

} // namespace platform
