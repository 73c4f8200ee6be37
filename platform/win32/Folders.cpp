#include "platform/Folders.h"

#include "Wide.h"

#include <windows.h>

namespace platform {
namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(ExtendedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// How much of path is its root, which is never created: "C:\", "C:",
// "\\server\share\", "\\?\C:\" or a leading "\".
std::size_t RootLength(const std::wstring& path)
{
    std::size_t start = 0;
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0)
        start = 4;
    else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // Server and share.
        std::size_t end = 2;
        for (int part = 0; part < 2 && end < path.size(); ++part) {
            while (end < path.size() && !IsSeparator(path[end]))
                ++end;
            if (end < path.size())
                ++end;
        }
        return end;
    }
    if (path.size() >= start + 2 && path[start + 1] == L':')
        return path.size() > start + 2 && IsSeparator(path[start + 2]) ? start + 3 : start + 2;
    if (start == 0 && !path.empty() && IsSeparator(path[0]))
        return 1;
    return start;
}

// The codes the folder's callers know from every system: a few failures that
// Windows reports under more than one code are given the common one.
int FolderErrorCode(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
        return ERROR_ALREADY_EXISTS;
    case ERROR_HANDLE_DISK_FULL:
        return ERROR_DISK_FULL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ERROR_PATH_NOT_FOUND;
    default:
        return static_cast<int>(error);
    }
}

int MakeOne(const std::wstring& path)
{
    if (::CreateDirectoryW(ExtendedPath(path).c_str(), nullptr))
        return 0;
    const DWORD error = ::GetLastError();
    // A drive's root gives "access denied" rather than "already exists".
    if (IsFolder(path))
        return 0;
    return FolderErrorCode(error);
}

} // namespace

std::string CurrentFolder()
{
    std::wstring buffer;
    DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    // The folder may change between the two calls; a longer one is read again.
    for (int attempt = 0; attempt < 4 && size > 0; ++attempt) {
        buffer.assign(size, L'\0');
        const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
        if (length == 0)
            return {};
        if (length < size) {
            buffer.resize(length);
            return Narrow(buffer);
        }
        size = length;
    }
    return {};
}

bool SetCurrentFolder(const std::string& path)
{
    return !path.empty() && ::SetCurrentDirectoryW(Wide(path).c_str());
}

int CreateFolder(const std::string& path, bool withParents)
{
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return ERROR_FILE_NOT_FOUND;
    if (withParents) {
        for (std::size_t i = RootLength(wide); i < wide.size(); ++i) {
            if (!IsSeparator(wide[i]) || i == 0 || IsSeparator(wide[i - 1]))
                continue;
            const std::wstring parent = wide.substr(0, i);
            if (IsFolder(parent))
                continue;
            if (const int code = MakeOne(parent); code != 0)
                return code;
        }
    }
    return MakeOne(wide);
}

int CreatePrivateFolder(const std::string& path)
{
    return CreateFolder(path, true);
}

} // namespace platform
