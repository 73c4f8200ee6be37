#include "platform/TerminationRequests.h"

#include "Wide.h"

#include <windows.h>

namespace platform {

// A Windows program with windows gets no termination signals: the end of the
// session reaches it as WM_QUERYENDSESSION, which the toolkit turns into its
// own request to save.

int WatchTerminationRequests()
{
    return -1;
}

int TakeTerminationRequests(int)
{
    return 0;
}

SessionEndBlock::SessionEndBlock(std::uintptr_t window, const std::string& reason)
{
    // Only the thread that made the window may set its reason; a failure
    // leaves the end of the session as it was.
    const auto hwnd = reinterpret_cast<HWND>(window);
    if (hwnd != nullptr && ::ShutdownBlockReasonCreate(hwnd, Wide(reason).c_str()))
        window_ = window;
}

SessionEndBlock::~SessionEndBlock()
{
    if (window_ != 0)
        ::ShutdownBlockReasonDestroy(reinterpret_cast<HWND>(window_));
}

} // namespace platform
