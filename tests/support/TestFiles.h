// Small helpers shared by the GoogleTest suites: a temporary folder and raw file access.
#pragma once

#include "PeakMemory.h"

#include "platform/Paths.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testsupport {

// Paths in the tests are host paths (platform::JoinPath), as the catalog
// builds its own; on Windows they are UTF-8, which std::filesystem needs told.
inline std::filesystem::path FsPath(const std::string& path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

class TempDir {
public:
    TempDir()
    {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            const std::filesystem::path candidate = base / ("plugdex-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                const std::u8string text = candidate.u8string();
                path_.assign(text.begin(), text.end());
                if (platform::HostSeparator == '\\')
                    for (char& c : path_)
                        if (c == '/')
                            c = '\\';
                break;
            }
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FsPath(path_), ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // name may hold "/" between its parts, taken as the host's separator.
    std::string operator/(std::string name) const
    {
        for (char& c : name)
            if (c == '/')
                c = platform::HostSeparator;
        return platform::JoinPath(path_, name);
    }

private:
    std::string path_;
};

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(FsPath(path), std::ios::binary) << bytes;
}

inline void MakeFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(FsPath(path), ignored);
}

// FIFOs, devices such as /dev/zero, symbolic links made by anyone, and
// permission bits: POSIX file system kinds that Windows has no plain
// counterpart of. Tests of them are skipped there.
#ifdef _WIN32
inline constexpr bool HasPosixFileKinds = false;
#else
inline constexpr bool HasPosixFileKinds = true;
#endif

// A FIFO with no writer: a reader that opens it blocking waits for ever.
inline bool MakeFifo([[maybe_unused]] const std::string& path)
{
#ifdef _WIN32
    return false;
#else
    return ::mkfifo(path.c_str(), 0644) == 0;
#endif
}

// A symbolic link at path to target, which need not exist.
inline bool MakeSymlink([[maybe_unused]] const std::string& target, [[maybe_unused]] const std::string& path)
{
#ifdef _WIN32
    return false;
#else
    return ::symlink(target.c_str(), path.c_str()) == 0;
#endif
}

inline void RemoveFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(FsPath(path), ignored);
}

// The process's peak resident memory so far, in KiB: a test bounds what one
// step may add to it.
inline long PeakKiB()
{
    return static_cast<long>(PeakResidentBytes() / 1024);
}

// A path written with "/", in the host's style.
inline std::string HostPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = platform::HostSeparator;
    return path;
}

// A path of the machine that built the tests (the fixtures, the sample
// catalog) as a test sees it: the Windows tests run under Wine, which shows
// that machine's root as drive Z:.
inline std::string BuildTreePath(const std::string& path)
{
    return platform::FileNamesAreText ? "Z:" + HostPath(path) : path;
}

#ifdef PLUGDEX_FIXTURES
inline std::string Fixture(const std::string& name)
{
    return BuildTreePath(std::string(PLUGDEX_FIXTURES) + "/" + name);
}
#endif

} // namespace testsupport
