// Running a helper program of the system and waiting for it.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ToolResult {
    bool started = false; // false: it could not be run at all
    int exitStatus = -1;  // its exit status, or 128 + signal when it was killed
};

// Runs arguments[0] (looked up on $PATH when it holds no "/") with arguments
// as its argument vector, no shell involved, its standard input and output on
// /dev/null and its error output inherited, and waits until it ends.
ToolResult RunTool(const std::vector<std::string>& arguments);

} // namespace platform
