// A temporary home for the setup tool's platform tests: HOME and the XDG
// folders point into a fresh folder for the fixture's life and are restored
// after, so no test touches the real desktop.
#pragma once

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace setuptest {

using testsupport::MakeFolder;
using testsupport::Put;
using testsupport::Slurp;

class TempHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/plugdex-home-XXXXXX";
        root = ::mkdtemp(name);
        home = root + "/home";
        MakeFolder(home);
        for (const char* key : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "PATH"}) {
            if (const char* value = std::getenv(key))
                saved_[key] = value;
        }
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override
    {
        for (const char* key : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "PATH"}) {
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
