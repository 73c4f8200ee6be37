#include "platform/DirectorySearch.h"

#include "Wide.h"

#include <windows.h>

namespace platform {

std::vector<FolderEntry> ListFolder(const std::string& path)
{
    std::vector<FolderEntry> entries;
    if (path.empty())
        return entries;
    std::wstring pattern = Wide(path);
    if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
        pattern += L'\\';
    pattern = ExtendedPath(pattern);
    pattern += L'*';

    WIN32_FIND_DATAW item {};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr,
                                             FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring name = item.cFileName;
        if (name == L"." || name == L"..")
            continue;
        FolderEntry entry;
        entry.name = Narrow(name);
        // A link to a folder (or a junction) is marked a folder itself.
        entry.isFolder = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Only links lead elsewhere: other reparse points, such as the
        // placeholders of files kept online, are the files themselves and
        // are walked like any other.
        entry.isLink = (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
            && (item.dwReserved0 == IO_REPARSE_TAG_SYMLINK || item.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        entries.push_back(std::move(entry));
    } while (::FindNextFileW(search, &item));
    ::FindClose(search);
    return entries;
}

} // namespace platform
