#include "platform/TerminationRequests.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// [0] is read by the event loop, [1] written by the handler.
int requestPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int signal)
{
    // Only async-signal-safe calls here; errno belongs to whatever the
    // handler interrupted. A full socket already holds a wake-up, so a failed
    // write loses nothing.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &byte, 1);
    errno = savedErrno;
}

bool Install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, requestPipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGHUP, &action, nullptr) != 0) {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::close(requestPipe[0]);
        ::close(requestPipe[1]);
        requestPipe[0] = requestPipe[1] = -1;
        return false;
    }
    return true;
}

} // namespace

int WatchTerminationRequests()
{
    static const bool installed = Install();
    return installed ? requestPipe[0] : -1;
}

int TakeTerminationRequests(int descriptor)
{
    int count = 0;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return count;
        count += static_cast<int>(n);
    }
}

SessionEndBlock::SessionEndBlock(std::uintptr_t, const std::string&) {}

SessionEndBlock::~SessionEndBlock() = default;

} // namespace platform
