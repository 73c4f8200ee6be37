// A temporary home for the setup tool's platform tests: HOME and the XDG
// folders point into a fresh folder for the fixture's life and are restored
// after, so no test touches the real desktop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace setuptest {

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

class TempHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/plugdex-home-XXXXXX";
        root = ::mkdtemp(name);
        home = root + "/home";
        MakeFolder(home);
        for (const char* key : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"}) {
            if (const char* value = std::getenv(key))
                saved_[key] = value;
        }
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        for (const char* key : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"}) {
            if (auto it = saved_.find(key); it != saved_.end())
                ::setenv(key, it->second.c_str(), 1);
            else
                ::unsetenv(key);
        }
        std::system(("chmod -R u+rwx '" + root + "'; rm -rf '" + root + "'").c_str());
    }

    std::string root;
    std::string home;

private:
    std::map<std::string, std::string> saved_;
};

} // namespace setuptest
