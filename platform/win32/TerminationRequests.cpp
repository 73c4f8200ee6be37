#include "platform/TerminationRequests.h"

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

} // namespace platform
