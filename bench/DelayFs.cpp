// A folder as a network share serves it: a read-only FUSE passthrough of a
// local folder that waits a fixed time in every operation it answers
// (lookup, open, read, listing), and answers many at once, as a file server
// does. The kernel caches no attributes, names or absences, so every lookup
// reaches it. For benchmarks only; it needs /dev/fuse and fusermount3.
//
//   bench_DelayFs ROOT MOUNTPOINT DELAY_US [FUSE OPTIONS...]
//
// Runs in the foreground until unmounted (fusermount3 -u MOUNTPOINT).
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::string root;
long delayUs = 0;

// The one cost of every answer: the round trip to the server.
void RoundTrip()
{
    if (delayUs <= 0)
        return;
    timespec wait {delayUs / 1000000, (delayUs % 1000000) * 1000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

std::string Real(const char* path) { return root + path; }

void* Init(fuse_conn_info*, fuse_config* config)
{
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* file)
{
    RoundTrip();
    const int result = file != nullptr ? ::fstat(static_cast<int>(file->fh), st) : ::lstat(Real(path).c_str(), st);
    return result == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* buffer, size_t size)
{
    RoundTrip();
    const ssize_t n = ::readlink(Real(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int Open(const char* path, fuse_file_info* file)
{
    RoundTrip();
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(Real(path).c_str(), file->flags);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    RoundTrip();
    const ssize_t n = ::pread(static_cast<int>(file->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Release(const char*, fuse_file_info* file)
{
    // The client does not wait for a close: no round trip.
    ::close(static_cast<int>(file->fh));
    return 0;
}

int OpenDir(const char* path, fuse_file_info* file)
{
    RoundTrip();
    DIR* dir = ::opendir(Real(path).c_str());
    if (dir == nullptr)
        return -errno;
    file->fh = reinterpret_cast<uint64_t>(dir);
    return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* file, fuse_readdir_flags)
{
    RoundTrip();
    DIR* dir = reinterpret_cast<DIR*>(file->fh);
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(entry->d_type) << 12;
        if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    return 0;
}

int ReleaseDir(const char*, fuse_file_info* file)
{
    ::closedir(reinterpret_cast<DIR*>(file->fh));
    return 0;
}

int Access(const char* path, int mask)
{
    RoundTrip();
    if ((mask & W_OK) != 0)
        return -EROFS;
    return ::access(Real(path).c_str(), mask) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char* argv[])
{
    char* end = nullptr;
    if (argc < 4 || (delayUs = std::strtol(argv[3], &end, 10), *end != '\0' || delayUs < 0)) {
        std::fprintf(stderr, "usage: %s ROOT MOUNTPOINT DELAY_US [FUSE OPTIONS...]\n", argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (::realpath(argv[1], resolved) == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    root = resolved;

    fuse_operations operations {};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readlink = ReadLink;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    operations.opendir = OpenDir;
    operations.readdir = ReadDir;
    operations.releasedir = ReleaseDir;
    operations.access = Access;

    // Foreground, many requests at once, read-only.
    std::vector<char*> arguments {argv[0], argv[2], const_cast<char*>("-f"), const_cast<char*>("-o"),
                                  const_cast<char*>("ro,default_permissions")};
    for (int i = 4; i < argc; ++i)
        arguments.push_back(argv[i]);
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
