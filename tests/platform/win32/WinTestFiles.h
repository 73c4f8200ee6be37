// Small helpers for the Windows suites: a temporary folder under %TEMP% and
// raw file access through the wide-character calls, apart from the code
// under test.
#pragma once

#include "platform/win32/Wide.h"

#include <windows.h>

// The system's macro of that name would rename platform::ReplaceFile.
#undef ReplaceFile

#include <string>
#include <vector>

namespace wintest {

using platform::Narrow;
using platform::Wide;

// Removes path and everything below it, read-only files included; links are
// removed, never followed.
inline void RemoveTree(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::DeleteFileW(path.c_str());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        WIN32_FIND_DATAW item {};
        const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &item);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = item.cFileName;
                if (name != L"." && name != L"..")
                    RemoveTree(path + L"\\" + name);
            } while (::FindNextFileW(search, &item));
            ::FindClose(search);
        }
    }
    ::RemoveDirectoryW(path.c_str());
}

// A new empty folder under %TEMP%, removed with all it holds at the end.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t base[MAX_PATH + 1] = {};
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::wstring candidate = std::wstring(base, length) + L"plugdex-test-"
                + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
            if (::CreateDirectoryW(candidate.c_str(), nullptr))
                path_ = candidate;
        }
    }
    ~TempFolder() { RemoveTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return Narrow(path_); }
    std::string operator/(const std::string& name) const { return path() + "\\" + name; }

private:
    std::wstring path_;
};

inline bool Put(const std::string& path, const std::string& bytes)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        && written == bytes.size();
    ::CloseHandle(file);
    return ok;
}

// The whole of an open file from its current position.
inline std::string ReadRest(HANDLE file)
{
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

// The file's bytes; "<missing>" when it cannot be opened.
inline std::string Slurp(const std::string& path)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes = ReadRest(file);
    ::CloseHandle(file);
    return bytes;
}

// The names in folder, "." and ".." left out, in the system's order.
inline std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW item {};
    const HANDLE search = ::FindFirstFileW(Wide(folder + "\\*").c_str(), &item);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = item.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Narrow(name));
    } while (::FindNextFileW(search, &item));
    ::FindClose(search);
    return names;
}

inline bool IsFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace wintest
