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
// in result: ifMissing where path names nothing but a folder or a dangling
// link (IsExistingNonFolder is false).
HANDLE OpenForReading(const std::string& path, ReadResult& result, FileIdentity* identity,
                      ReadResult ifMissing = ReadResult::CannotOpen)
{
    result = ifMissing;
    const std::wstring given = Wide(path);
    if (given.empty())
        return INVALID_HANDLE_VALUE;
    if (IsDevicePath(given)) {
        result = ReadResult::NotRegular;
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring wide = ExtendedPath(given);
    DWORD attributes = 0;
    if (!TargetAttributes(wide, attributes) || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return INVALID_HANDLE_VALUE;
    result = ReadResult::CannotOpen;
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
std::wstring UnusedName(const std::wstring& folder, const wchar_t* kind = L"")
{
    static std::atomic<unsigned> counter {0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        LARGE_INTEGER now {};
        ::QueryPerformanceCounter(&now);
        wchar_t name[64];
        ::swprintf(name, 64, L".plugdex-%ls%lx-%x-%llx.tmp", kind, ::GetCurrentProcessId(), counter++,
                   static_cast<unsigned long long>(now.QuadPart) & 0xffffffULL);
        // A name longer than the file's own must not take a path that opens
        // past MAX_PATH, or a file that opens could not be saved.
        std::wstring candidate = ExtendedPath(folder.empty() || folder.back() == L'\\' || folder.back() == L':'
                                                  ? folder + name
                                                  : folder + L'\\' + name);
        if (::GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES
            && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return candidate;
    }
    return {};
}

// Runs step until it succeeds, again for about half a second while another
// program holds one of the files for a moment (a virus scanner, an indexer or
// a sync client opening the new file without sharing), as each of these
// errors can mean. False when it never did.
template <typename Step>
bool Retrying(Step step)
{
    for (int attempt = 0;; ++attempt) {
        if (step())
            return true;
        const DWORD error = ::GetLastError();
        const bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED
            || error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT
            || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
        if (!passing || attempt == 9) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(50);
    }
}

bool WriteAll(HANDLE file, std::string_view data)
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
    Handle file(OpenForAttributes(ExtendedPath(wide)));
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info))
        return {};
    return IdentityFromInfo(info);
}

bool NamesAnything(const std::string& path)
{
    const std::wstring wide = Wide(path);
    return !wide.empty() && (IsDevicePath(wide) || Names(ExtendedPath(wide)));
}

bool IsRegularFile(const std::string& path)
{
    const std::wstring wide = Wide(path);
    DWORD attributes = 0;
    return !wide.empty() && !IsDevicePath(wide) && TargetAttributes(ExtendedPath(wide), attributes)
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
    return TargetAttributes(ExtendedPath(wide), attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// The descriptor that owns an open file's handle from here on: closing it
// closes both. -1 (CannotOpen) when it cannot be made.
int DescriptorOf(Handle& file, ReadResult& result)
{
    if (!file.valid())
        return -1;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        result = ReadResult::CannotOpen;
        return -1;
    }
    file.release();
    return fd;
}

// Reads the rest of an open file of the given size, at most budget bytes.
ReadResult ReadOpened(HANDLE file, long long size, std::string& contents, std::size_t budget)
{
    if (static_cast<unsigned long long>(size) > budget)
        return ReadResult::TooLarge;
    std::string data;
    data.reserve(static_cast<std::size_t>(size));
    // One byte past the budget tells a file that grew while it was read.
    const std::size_t limit = budget < SIZE_MAX ? budget + 1 : budget;
    char buffer[65536];
    while (data.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, limit - data.size()));
        DWORD got = 0;
        if (!::ReadFile(file, buffer, want, &got, nullptr))
            return ReadResult::CannotOpen;
        if (got == 0)
            break;
        data.append(buffer, got);
    }
    if (data.size() > budget)
        return ReadResult::TooLarge;
    contents = std::move(data);
    return ReadResult::Ok;
}

// ReadWholeFile, with ifMissing as OpenForReading takes it.
ReadResult ReadWhole(const std::string& path, std::string& contents, std::size_t budget, FileIdentity* identity,
                     ReadResult ifMissing)
{
    ReadResult result = ifMissing;
    FileIdentity opened;
    Handle file(OpenForReading(path, result, &opened, ifMissing));
    if (!file.valid())
        return result;
    result = ReadOpened(file.get(), opened.size, contents, budget);
    if (result == ReadResult::Ok && identity != nullptr)
        *identity = opened;
    return result;
}

} // namespace

int OpenRegularFile(const std::string& path, ReadResult& result, FileIdentity* identity)
{
    Handle file(OpenForReading(path, result, identity));
    return DescriptorOf(file, result);
}

ReadResult ReadWholeFile(const std::string& path, std::string& contents, std::size_t budget, FileIdentity* identity)
{
    return ReadWhole(path, contents, budget, identity, ReadResult::CannotOpen);
}

// Windows opens no file relative to a folder's handle through its documented
// interface, so a folder's files are opened by their whole paths.
OpenFolder::OpenFolder(const std::string&) {}
OpenFolder::~OpenFolder() = default;
OpenFolder::OpenFolder(OpenFolder&&) noexcept = default;
OpenFolder& OpenFolder::operator=(OpenFolder&&) noexcept = default;

const char* OpenFolder::NameOf(const std::string&) const
{
    return nullptr;
}

int OpenFileIfPresent(const OpenFolder&, const std::string& path, ReadResult& result, FileIdentity* identity)
{
    Handle file(OpenForReading(path, result, identity, ReadResult::Absent));
    return DescriptorOf(file, result);
}

ReadResult ReadFileIfPresent(const OpenFolder&, const std::string& path, std::string& contents, std::size_t budget,
                             FileIdentity* identity)
{
    return ReadWhole(path, contents, budget, identity, ReadResult::Absent);
}

namespace {

// The path to write for path: empty when it can name no file.
std::wstring WritablePath(const std::string& path)
{
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return {};
    std::wstring target = Wide(path);
    if (IsDevicePath(target))
        return {};
    // The temporary file goes beside the target, whichever separator names
    // its folder ("/" is a name's character only after "\\?\").
    if (target.rfind(L"\\\\?\\", 0) != 0)
        std::replace(target.begin(), target.end(), L'/', L'\\');
    return ExtendedPath(target);
}

// What produce makes, written and flushed to a new file with an unused name
// in folder, which is given in temp.
ReplaceResult WriteBeside(const std::wstring& folder, const ContentProducer& produce, std::wstring& temp)
{
    temp = UnusedName(folder);
    if (temp.empty())
        return ReplaceResult::CannotCreate;
    Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return ReplaceResult::CannotCreate;
    HANDLE out = file.get();
    const bool written = produce([out](std::string_view bytes) { return WriteAll(out, bytes); })
        && ::FlushFileBuffers(file.get());
    const bool closed = file.close();
    if (!written || !closed) {
        ::DeleteFileW(temp.c_str());
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Ok;
}

} // namespace

ReplaceResult ReplaceFileOrLink(const std::string& path, const std::string& contents)
{
    const std::wstring target = WritablePath(path);
    if (target.empty())
        return ReplaceResult::CannotCreate;
    WIN32_FIND_DATAW item {};
    const HANDLE found = ::FindFirstFileW(target.c_str(), &item);
    if (found == INVALID_HANDLE_VALUE)
        return ReplaceFile(path, contents);
    ::FindClose(found);
    // Other reparse points, such as the placeholders of files kept online,
    // are the files themselves.
    const bool link = (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
        && (item.dwReserved0 == IO_REPARSE_TAG_SYMLINK || item.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    if (!link)
        return ReplaceFile(path, contents);
    if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ReplaceResult::CannotCreate;
    std::wstring temp;
    const ContentProducer bytes = [&contents](const ContentWrite& write) { return write(contents); };
    if (const ReplaceResult made = WriteBeside(Wide(FolderOf(Narrow(target))), bytes, temp);
        made != ReplaceResult::Ok)
        return made;
    // A rename over a link replaces the link, never what it points to.
    if (!Retrying([&] {
            return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                != FALSE;
        })) {
        ::DeleteFileW(temp.c_str());
        return ReplaceResult::CannotCreate;
    }
    return ReplaceResult::Ok;
}

ReplaceResult ReplaceFileWith(const std::string& path, const ContentProducer& produce, std::string* keptAside)
{
    std::wstring target = WritablePath(path);
    if (target.empty())
        return ReplaceResult::CannotCreate;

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
    std::wstring temp;
    if (const ReplaceResult made = WriteBeside(folder, produce, temp); made != ReplaceResult::Ok)
        return made;

    if (!exists) {
        // Fails, rather than replaces, when a file of that name appeared meanwhile.
        if (!Retrying([&] { return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE; })) {
            ::DeleteFileW(temp.c_str());
            return ReplaceResult::CannotCreate;
        }
        return ReplaceResult::Ok;
    }

    // ReplaceFileW keeps the old file's attributes, security, streams and
    // creation time. With a backup name the old file is never simply gone:
    // when the exchange stops half way, it is at one of the two names.
    // Named apart from the new file's temporary: a leftover of this kind may
    // be the only copy of the old file, never to be cleared away.
    const std::wstring backup = UnusedName(folder, L"old-");
    if (backup.empty()) {
        ::DeleteFileW(temp.c_str());
        return ReplaceResult::CannotCreate;
    }
    DWORD error = ERROR_SUCCESS;
    const bool ended = Retrying([&] {
        if (::ReplaceFileW(target.c_str(), temp.c_str(), backup.c_str(),
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
            error = ERROR_SUCCESS;
            return true;
        }
        error = ::GetLastError();
        // The old file is at the backup name and the new one still at the
        // temporary name: the exchange is finished by hand, not tried again.
        return error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    });
    const auto moveInPlace = [&](const std::wstring& from) {
        return Retrying([&] { return ::MoveFileExW(from.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE; });
    };
    if (ended && (error == ERROR_SUCCESS || moveInPlace(temp))) {
        ::DeleteFileW(backup.c_str());
        return ReplaceResult::Ok;
    }
    // Only a file system without ReplaceFileW gets the plain rename, which
    // keeps neither the old file's security nor its streams.
    if (!ended && (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) && Names(target)
        && ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ReplaceResult::Ok;
    ::DeleteFileW(temp.c_str());
    // Where the exchange stopped half way the old data are at the backup
    // name: put back, or named to the caller, never gone without a word.
    if (!Names(target) && Names(backup) && !moveInPlace(backup) && keptAside != nullptr)
        *keptAside = Narrow(backup);
    return ReplaceResult::CannotCreate;
}

ReplaceResult ReplacePrivateFile(const std::string& path, const std::string& contents)
{
    return ReplaceFile(path, contents);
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

bool IsReplacementTemporaryName(const std::string& name)
{
    // ".plugdex-<pid>-<counter>-<clock>.tmp", each part in hexadecimal digits.
    const std::string prefix = ".plugdex-";
    const std::string suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    int parts = 1;
    bool digit = false;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i) {
        const char c = name[i];
        if (c == '-') {
            if (!digit)
                return false;
            ++parts;
            digit = false;
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit && parts == 3;
}

} // namespace platform
