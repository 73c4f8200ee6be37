#include "platform/FileSystem.h"

#include "Wide.h"
#include "platform/Paths.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The system's macro of that name would rename platform::ReplaceFile.
#undef ReplaceFile

namespace platform {
namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    bool close() { return ::CloseHandle(release()) != FALSE; }

private:
    HANDLE handle_;
};

// Other programs (an editor, a virus scanner, the viewer itself) keep files
// open; sharing everything lets a read or a replace go on beside them.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Seconds between 1601, where file times count from, and 1970: times in
// nanoseconds since 1970 fit a long long, those since 1601 do not.
constexpr long long kUnixEpochTicks = 116444736000000000LL;

// True for a path in the device namespace: "NUL", "COM1", "C:\x\con.txt" and
// "\\.\pipe\name" all resolve there. Opening one can have effects of its own
// (a pipe instance is taken, a modem line raised), so they are told apart by
// name and never opened.
bool IsDevicePath(const std::wstring& path)
{
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return false;
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return false;
    full.resize(size);
    return full.rfind(L"\\\\.\\", 0) == 0;
}

bool Names(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A handle for reading the attributes of what path names, links followed
// (folders included); sharing modes do not apply to it.
HANDLE OpenForAttributes(const std::wstring& path)
{
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The attributes of what path names. A folder holds the attributes of a link
// itself, so a link is opened to see its target; false when path names
// nothing or a dangling link.
bool TargetAttributes(const std::wstring& path, DWORD& attributes)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (path.empty() || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    attributes = data.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return true;
    Handle target(OpenForAttributes(path));
    BY_HANDLE_FILE_INFORMATION info {};
    if (!target.valid() || !::GetFileInformationByHandle(target.get(), &info))
        return false;
    attributes = info.dwFileAttributes;
    return true;
}

FileIdentity IdentityFromInfo(const BY_HANDLE_FILE_INFORMATION& info)
{
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32)
                                           | info.nFileSizeLow);
    const long long ticks = static_cast<long long>(
        (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32)
        | info.ftLastWriteTime.dwLowDateTime);
    identity.modifiedNs = (ticks - kUnixEpochTicks) * 100;
    return identity;
}

// The regular file at path opened for reading, or an invalid handle with why
// in result.
HANDLE OpenForReading(const std::string& path, ReadResult& result, FileIdentity* identity)
{
    result = ReadResult::CannotOpen;
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return INVALID_HANDLE_VALUE;
    if (IsDevicePath(wide)) {
        result = ReadResult::NotRegular;
        return INVALID_HANDLE_VALUE;
    }
    DWORD attributes = 0;
    if (!TargetAttributes(wide, attributes) || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return INVALID_HANDLE_VALUE;
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return INVALID_HANDLE_VALUE;
    // Checked again on the handle: the path may name something else by now.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        result = ReadResult::NotRegular;
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return INVALID_HANDLE_VALUE;
    if (identity != nullptr)
        *identity = IdentityFromInfo(info);
    result = ReadResult::Ok;
    return file.release();
}

// The file a link names, as the system spells it; empty for a dangling link.
std::wstring FinalPath(const std::wstring& path)
{
    Handle target(OpenForAttributes(path));
    if (!target.valid())
        return {};
    DWORD size = ::GetFinalPathNameByHandleW(target.get(), nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0)
        return {};
    std::wstring final(size, L'\0');
    size = ::GetFinalPathNameByHandleW(target.get(), final.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0 || size >= final.size())
        return {};
    final.resize(size);
    return final;
}

// A name in folder that nothing has yet; the process id, a counter and the
// clock keep two saves, in this process or another, apart.
std::wstring UnusedName(const std::wstring& folder)
{
    static std::atomic<unsigned> counter {0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        LARGE_INTEGER now {};
        ::QueryPerformanceCounter(&now);
        wchar_t name[64];
        ::swprintf(name, 64, L".plugdex-%lx-%x-%llx.tmp", ::GetCurrentProcessId(), counter++,
                   static_cast<unsigned long long>(now.QuadPart) & 0xffffffULL);
        std::wstring candidate = folder.empty() || folder.back() == L'\\' || folder.back() == L':'
            ? folder + name
            : folder + L'\\' + name;
        if (::GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES
            && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return candidate;
    }
    return {};
}

bool WriteAll(HANDLE file, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data.data() + done, want, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

FileIdentity IdentityOf(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return {};
    if (IsDevicePath(wide)) {
        FileIdentity device;
        device.exists = true;
        return device;
    }
    Handle file(OpenForAttributes(wide));
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info))
        return {};
    return IdentityFromInfo(info);
}

bool NamesAnything(const std::string& path)
{
    const std::wstring wide = Wide(path);
    return !wide.empty() && (IsDevicePath(wide) || Names(wide));
}

bool IsRegularFile(const std::string& path)
{
    const std::wstring wide = Wide(path);
    DWORD attributes = 0;
    return !wide.empty() && !IsDevicePath(wide) && TargetAttributes(wide, attributes)
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsExistingNonFolder(const std::string& path)
{
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return false;
    if (IsDevicePath(wide))
        return true;
    DWORD attributes = 0;
    return TargetAttributes(wide, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int OpenRegularFile(const std::string& path, ReadResult& result, FileIdentity* identity)
{
    Handle file(OpenForReading(path, result, identity));
    if (!file.valid())
        return -1;
    // The descriptor owns the handle from here on: closing it closes both.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        result = ReadResult::CannotOpen;
        return -1;
    }
    file.release();
    return fd;
}

ReadResult ReadWholeFile(const std::string& path, std::string& contents, std::size_t budget, FileIdentity* identity)
{
    ReadResult result = ReadResult::CannotOpen;
    FileIdentity opened;
    Handle file(OpenForReading(path, result, &opened));
    if (!file.valid())
        return result;
    if (static_cast<unsigned long long>(opened.size) > budget)
        return ReadResult::TooLarge;
    std::string data;
    data.reserve(static_cast<std::size_t>(opened.size));
    // One byte past the budget tells a file that grew while it was read.
    const std::size_t limit = budget < SIZE_MAX ? budget + 1 : budget;
    char buffer[65536];
    while (data.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, limit - data.size()));
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer, want, &got, nullptr))
            return ReadResult::CannotOpen;
        if (got == 0)
            break;
        data.append(buffer, got);
    }
    if (data.size() > budget)
        return ReadResult::TooLarge;
    contents = std::move(data);
    if (identity != nullptr)
        *identity = opened;
    return ReadResult::Ok;
}

ReplaceResult ReplaceFile(const std::string& path, const std::string& contents)
{
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return ReplaceResult::CannotCreate;
    std::wstring target = Wide(path);
    if (IsDevicePath(target))
        return ReplaceResult::CannotCreate;
    // The temporary file goes beside the target, whichever separator names
    // its folder ("/" is a name's character only after "\\?\").
    if (target.rfind(L"\\\\?\\", 0) != 0)
        std::replace(target.begin(), target.end(), L'/', L'\\');

    WIN32_FILE_ATTRIBUTE_DATA data {};
    const bool exists = ::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data) != FALSE;
    if (exists && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link is followed to the file it names, which is replaced while
        // the link stays; a dangling one is never followed to create a file,
        // wherever it points.
        target = FinalPath(target);
        if (target.empty() || !::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data))
            return ReplaceResult::CannotCreate;
    }
    // A read-only file stays read-only for every user, an administrator
    // included, although the rename would need only the folder to be writable.
    if (exists
        && (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) != 0)
        return ReplaceResult::CannotCreate;

    const std::wstring folder = Wide(FolderOf(Narrow(target)));
    const std::wstring temp = UnusedName(folder);
    if (temp.empty())
        return ReplaceResult::CannotCreate;
    Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return ReplaceResult::CannotCreate;
    const bool written = WriteAll(file.get(), contents) && ::FlushFileBuffers(file.get());
    const bool closed = file.close();
    if (!written || !closed) {
        ::DeleteFileW(temp.c_str());
        return ReplaceResult::WriteFailed;
    }

    if (!exists) {
        // Fails, rather than replaces, when a file of that name appeared meanwhile.
        if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            ::DeleteFileW(temp.c_str());
            return ReplaceResult::CannotCreate;
        }
        return ReplaceResult::Ok;
    }

    // ReplaceFileW keeps the old file's attributes, security and creation
    // time. With a backup name the old file is never simply gone: when the
    // exchange stops half way, it is at one of the two names.
    const std::wstring backup = UnusedName(folder);
    if (!backup.empty()
        && ::ReplaceFileW(target.c_str(), temp.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                          nullptr)) {
        ::DeleteFileW(backup.c_str());
        return ReplaceResult::Ok;
    }
    if (!backup.empty() && !Names(target) && Names(backup))
        ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!Names(target)) {
        // The old data stay at the backup name rather than be lost.
        ::DeleteFileW(temp.c_str());
        return ReplaceResult::CannotCreate;
    }
    if (!backup.empty())
        ::DeleteFileW(backup.c_str());
    // A file system without ReplaceFileW, or a file whose security cannot be
    // carried over: the new data still go in place, as a new file.
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp.c_str());
        return ReplaceResult::CannotCreate;
    }
    return ReplaceResult::Ok;
}

CreateResult CreateNewFile(const std::string& path, const std::string& contents, const std::string& like)
{
    std::wstring target = Wide(path);
    if (path.empty() || IsDevicePath(target))
        return CreateResult::CannotCreate;
    // The new file is created with like's access control list, so it is
    // never readable by more users than like, not even for a moment.
    std::vector<unsigned char> security;
    DWORD needed = 0;
    const std::wstring model = Wide(like);
    ::GetFileSecurityW(model.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed > 0) {
        security.resize(needed);
        if (!::GetFileSecurityW(model.c_str(), DACL_SECURITY_INFORMATION, security.data(), needed, &needed))
            security.clear();
    }
    SECURITY_ATTRIBUTES attributes {sizeof attributes, security.empty() ? nullptr : security.data(), FALSE};
    // CREATE_NEW fails on anything at path, a link included.
    Handle file(::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE, 0, &attributes, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateResult::Exists
                                                                            : CreateResult::CannotCreate;
    }
    const bool written = WriteAll(file.get(), contents) && ::FlushFileBuffers(file.get());
    const bool closed = file.close();
    if (!written || !closed) {
        ::DeleteFileW(target.c_str());
        return CreateResult::WriteFailed;
    }
    return CreateResult::Ok;
}

} // namespace platform
