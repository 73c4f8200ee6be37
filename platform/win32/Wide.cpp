/*
 * Converts between UTF-8 and UTF-16 with the two-call Windows pattern: the first call asks for the
 * size and the second fills a buffer of exactly that size. Empty input, input longer than an int
 * can pass, and a failed size query all give an empty result.
 */
#include "Wide.h"

#include <climits>
#include <windows.h>

namespace platform {

std::wstring Wide(const std::string& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    // With an explicit length no terminator is counted, so needed is exactly the characters
    // produced.
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(text.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

std::wstring ExtendedPath(const std::wstring& path)
{
    // Below MAX_PATH with room for a folder's 12 characters (CreateDirectoryW)
    // and for a temporary file's longer name beside a file.
    constexpr std::size_t kShortEnough = 200;
    const bool absolute = (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        || (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/'));
    if (path.empty() || (absolute && path.size() < kShortEnough) || path.rfind(L"\\\\?\\", 0) == 0
        || path.rfind(L"\\\\.\\", 0) == 0)
        return path;
    // Relative paths and long absolute ones are resolved against the current folder to learn their
    // full length.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // A length at or above size means the current folder grew between the calls; the path is then
    // passed on as given.
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    if (full.size() < kShortEnough || full.rfind(L"\\\\.\\", 0) == 0 || full.rfind(L"\\\\?\\", 0) == 0)
        return path;
    // "\\server\share\x" becomes "\\?\UNC\server\share\x".
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    // "C:\x" becomes "\\?\C:\x".
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    return path;
}

} // namespace platform
