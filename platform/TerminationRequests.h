// Requests from outside to end the program (POSIX: the signals SIGTERM and
// SIGHUP). They arrive as data on a descriptor, so the program answers them in
// its event loop with its full state at hand, never inside a signal handler.
// Windows sends a program with windows no such signals: the end of the session
// reaches it as WM_QUERYENDSESSION through the toolkit, so there
// WatchTerminationRequests() gives -1.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Starts catching the requests, for the rest of the process. Returns a
// descriptor that becomes readable when a request arrives (the same one on
// every call), or -1 when they cannot be caught; they then end the program as
// before.
int WatchTerminationRequests();

// Takes every pending request off the descriptor without blocking and returns
// how many there were.
int TakeTerminationRequests(int descriptor);

// While one lives, the end of the session waits for the program and shows
// reason for it (Windows: ShutdownBlockReasonCreate on window, the handle of
// a top-level window of the calling thread; the system may still end the
// program after its time-out). Does nothing elsewhere, or when window is 0.
class SessionEndBlock {
public:
    SessionEndBlock(std::uintptr_t window, const std::string& reason);
    ~SessionEndBlock();
    SessionEndBlock(const SessionEndBlock&) = delete;
    SessionEndBlock& operator=(const SessionEndBlock&) = delete;

private:
    [[maybe_unused]] std::uintptr_t window_ = 0;
};

} // namespace platform
