/*
 * Runs a program with the given arguments, stdin and stdout on /dev/null, and waits for it to end.
 * started is set only once the child was spawned and reaped; exitStatus is then its exit code, or
 * 128 plus the signal number when a signal ended it. An empty argument list or program name gives
 * the default result without running anything.
 */
#include "platform/ExternalTool.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

ToolResult RunTool(const std::vector<std::string>& arguments)
{
    ToolResult result;
    if (arguments.empty() || arguments.front().empty())
        return result;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return result;
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // posix_spawnp searches PATH when the program name holds no slash; argv points into arguments,
    // which outlive the call.
    const int error = ::posix_spawnp(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return result;

    int status = 0;
    pid_t waited;
    // waitpid is retried when a signal interrupts it, so the child is not left unreaped.
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child)
        return result;
    result.started = true;
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitStatus = 128 + WTERMSIG(status);
    return result;
}

} // namespace platform
