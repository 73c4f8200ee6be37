#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a save must replace: the target of a symbolic link (resolved one
// level at a time, relative links against the link's folder), else path.
std::string ResolveLinks(const std::string& path)
{
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            return current;
        target.resize(static_cast<std::size_t>(n));
        if (!target.empty() && target.front() != '/') {
            const auto slash = current.find_last_of('/');
            if (slash != std::string::npos)
                target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    return current;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

FileIdentity IdentityFromStat(const struct stat& st)
{
    FileIdentity identity;
    identity.exists = true;
    identity.device = static_cast<unsigned long long>(st.st_dev);
    identity.inode = static_cast<unsigned long long>(st.st_ino);
    identity.size = static_cast<long long>(st.st_size);
    identity.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return identity;
}

// O_NONBLOCK: opening a FIFO that took the file's place returns at once
// instead of waiting for a writer. It changes nothing for a regular file.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The descriptor of a file just opened for reading if it is a regular file
// (its identity, from the one fstat, in identity); else -1 with the result:
// CannotOpen, NotRegular, or ifFolder for a folder.
int CheckOpened(Fd& fd, ReadResult& result, FileIdentity* identity, ReadResult ifFolder)
{
    struct stat st {};
    result = ReadResult::CannotOpen;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return -1;
    if (S_ISDIR(st.st_mode)) {
        result = ifFolder;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = ReadResult::NotRegular;
        return -1;
    }
    if (identity != nullptr)
        *identity = IdentityFromStat(st);
    result = ReadResult::Ok;
    return fd.release();
}

} // namespace

FileIdentity IdentityOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    return IdentityFromStat(st);
}

bool NamesAnything(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExistingNonFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int OpenRegularFile(const std::string& path, ReadResult& result, FileIdentity* identity)
{
    result = ReadResult::CannotOpen;
    // Looked at before the open, so no device is ever opened (opening some
    // has effects of its own); the descriptor is checked again below, as the
    // path may change in between.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    if (!S_ISREG(st.st_mode)) {
        result = ReadResult::NotRegular;
        return -1;
    }
    Fd fd(::open(path.c_str(), kReadFlags));
    return CheckOpened(fd, result, identity, ReadResult::CannotOpen);
}

OpenFolder::OpenFolder(const std::string& path)
{
    if (path.empty())
        return;
#ifdef O_PATH
    // Searching the folder is all that opening its files needs.
    fd_ = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    if (fd_ >= 0)
        prefix_ = path.back() == '/' ? path : path + '/';
}

OpenFolder::~OpenFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept : prefix_(std::move(other.prefix_)), fd_(other.fd_)
{
    other.fd_ = -1;
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        prefix_ = std::move(other.prefix_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

const char* OpenFolder::NameOf(const std::string& path) const
{
    if (fd_ < 0 || path.size() <= prefix_.size() || path.compare(0, prefix_.size(), prefix_) != 0
        || path.find('/', prefix_.size()) != std::string::npos)
        return nullptr;
    return path.c_str() + prefix_.size();
}

int OpenFileIfPresent(const OpenFolder& folder, const std::string& path, ReadResult& result, FileIdentity* identity)
{
    result = ReadResult::Absent;
    if (path.empty())
        return -1;
    const char* name = folder.NameOf(path);
    Fd fd(name != nullptr ? ::openat(folder.Descriptor(), name, kReadFlags) : ::open(path.c_str(), kReadFlags));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return -1;
        // Rare (no access, a socket, a loop of links): told apart as the
        // path-based checks tell them.
        if (!IsExistingNonFolder(path))
            return -1;
        return OpenRegularFile(path, result, identity);
    }
    return CheckOpened(fd, result, identity, ReadResult::Absent);
}

namespace {

// Reads the rest of an open file of the given size, at most budget bytes.
ReadResult ReadOpened(int fd, long long size, std::string& contents, std::size_t budget)
{
    if (static_cast<unsigned long long>(size) > budget)
        return ReadResult::TooLarge;
    // One byte past the budget tells a file that grew while it was read.
    const std::size_t limit = budget < SIZE_MAX ? budget + 1 : budget;
    // Read straight into place, the file's size and one byte more at first:
    // a file that gives fewer has ended, so it takes one call, not a second
    // one to find the end (on a network folder each is a round trip).
    std::string data(std::min(static_cast<std::size_t>(size) + 1, limit), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            if (data.size() >= limit)
                break;
            data.resize(std::min(limit, data.size() + 65536));
        }
        const std::size_t want = data.size() - got;
        const ssize_t n = ::read(fd, data.data() + got, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadResult::CannotOpen;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        // Short of the size it had when opened: interrupted, so go on; past
        // it, but short of what was asked: its end.
        if (static_cast<std::size_t>(n) < want && got >= static_cast<std::size_t>(size))
            break;
    }
    data.resize(got);
    if (data.size() > budget)
        return ReadResult::TooLarge;
    contents = std::move(data);
    return ReadResult::Ok;
}

} // namespace

ReadResult ReadWholeFile(const std::string& path, std::string& contents, std::size_t budget, FileIdentity* identity)
{
    ReadResult result = ReadResult::CannotOpen;
    FileIdentity opened;
    Fd fd(OpenRegularFile(path, result, &opened));
    if (fd.get() < 0)
        return result;
    result = ReadOpened(fd.get(), opened.size, contents, budget);
    if (result == ReadResult::Ok && identity != nullptr)
        *identity = opened;
    return result;
}

ReadResult ReadFileIfPresent(const OpenFolder& folder, const std::string& path, std::string& contents,
                             std::size_t budget, FileIdentity* identity)
{
    ReadResult result = ReadResult::Absent;
    FileIdentity opened;
    Fd fd(OpenFileIfPresent(folder, path, result, &opened));
    if (fd.get() < 0)
        return result;
    result = ReadOpened(fd.get(), opened.size, contents, budget);
    if (result == ReadResult::Ok && identity != nullptr)
        *identity = opened;
    return result;
}

namespace {

// Gives the new file its permission bits. A file system without Unix
// permissions (FAT or exFAT through FUSE) refuses with one of these, and
// holds its files with the mount's bits anyway: that is no reason to fail
// the write itself.
bool KeepMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) == 0)
        return true;
    return errno == ENOSYS || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// ReplaceFile (or, without followLinks, ReplaceFileOrLink), with the
// replacement's mode forced to privateMode when it is not 0.
ReplaceResult Replace(const std::string& path, const ContentProducer& produce, bool followLinks, mode_t privateMode)
{
    if (path.empty() || path.back() == '/')
        return ReplaceResult::CannotCreate;
    struct stat st {};
    const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    // A dangling link would otherwise have its target created, wherever it
    // points, perhaps outside the catalog; a loop of links has no target.
    if (link && followLinks && ::stat(path.c_str(), &st) != 0)
        return ReplaceResult::CannotCreate;
    const std::string target = followLinks ? ResolveLinks(path) : path;

    mode_t mode = 0;
    const bool exists = !(link && !followLinks) && ::stat(target.c_str(), &st) == 0;
    if (exists) {
        // A folder of that name, or a file made read-only, cannot be "created"
        // over. access() alone would let an administrator replace a read-only
        // file, and the rename needs only the folder to be writable.
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)
            return ReplaceResult::CannotCreate;
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (privateMode != 0)
        mode = privateMode;

    std::string temp = FolderOf(target) + "/.plugdex-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return ReplaceResult::CannotCreate;

    // The replacement keeps the old file's owner where the process may set it
    // (an administrator editing a user's catalog); otherwise it is ours.
    if (exists)
        (void)!::fchown(fd.get(), st.st_uid, st.st_gid);
    const int out = fd.get();
    const bool written = produce([out](std::string_view bytes) { return WriteAll(out, bytes); })
        && KeepMode(fd.get(), mode) && ::fsync(fd.get()) == 0;
    const bool closed = ::close(fd.release()) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        return ReplaceResult::WriteFailed;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return ReplaceResult::CannotCreate;
    }
    // Make the rename itself durable; a failure here loses nothing already on disk.
    Fd dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return ReplaceResult::Ok;
}

// The producer of contents as they stand.
ContentProducer BytesOf(const std::string& contents)
{
    return [&contents](const ContentWrite& write) { return write(contents); };
}

} // namespace

ReplaceResult ReplaceFileWith(const std::string& path, const ContentProducer& produce, std::string*)
{
    return Replace(path, produce, true, 0);
}

ReplaceResult ReplaceFileOrLink(const std::string& path, const std::string& contents)
{
    return Replace(path, BytesOf(contents), false, 0);
}

ReplaceResult ReplacePrivateFile(const std::string& path, const std::string& contents)
{
    return Replace(path, BytesOf(contents), true, S_IRUSR | S_IWUSR);
}

CreateResult CreateNewFile(const std::string& path, const std::string& contents, const std::string& like)
{
    struct stat st {};
    mode_t mode = 0;
    if (::stat(like.c_str(), &st) == 0) {
        mode = st.st_mode & 0777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // O_EXCL fails on anything at path, a dangling link included.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return errno == EEXIST ? CreateResult::Exists : CreateResult::CannotCreate;
    // Set after creation: the umask must not widen or narrow the copied bits.
    const bool written = WriteAll(fd.get(), contents) && KeepMode(fd.get(), mode) && ::fsync(fd.get()) == 0;
    const bool closed = ::close(fd.release()) == 0;
    if (!written || !closed) {
        ::unlink(path.c_str());
        return CreateResult::WriteFailed;
    }
    return CreateResult::Ok;
}

bool IsReplacementTemporaryName(const std::string& name)
{
    // ".plugdex-" and the six characters mkostemp puts for its X's.
    const std::string prefix = ".plugdex-";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace platform
