// Small helpers shared by the GoogleTest suites: a temporary folder and raw file access.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace testsupport {

class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/plugdex-test-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void MakeFolder(const std::string& path)
{
    std::system(("mkdir -p '" + path + "'").c_str());
}

// A FIFO with no writer: a reader that opens it blocking waits for ever.
inline bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0644) == 0;
}

// The process's peak resident memory so far, in KiB: a test bounds what one
// step may add to it.
inline long PeakKiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

#ifdef PLUGDEX_FIXTURES
inline std::string Fixture(const std::string& name)
{
    return std::string(PLUGDEX_FIXTURES) + "/" + name;
}
#endif

} // namespace testsupport
