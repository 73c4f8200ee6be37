/*
 * Checks that termination signals are caught and turned into bytes on a descriptor, that asking
 * twice gives the same descriptor, and that TakeTerminationRequests returns how many arrived and
 * empties it.
 */
#include "platform/TerminationRequests.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>

namespace {

bool Readable(int descriptor)
{
    pollfd entry{descriptor, POLLIN, 0};
    // A zero timeout makes poll only look, never wait.
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN);
}

TEST(TerminationRequests, SignalsBecomeDataInsteadOfEndingTheProcess)
{
    const int descriptor = platform::WatchTerminationRequests();
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(platform::WatchTerminationRequests(), descriptor);
    EXPECT_FALSE(Readable(descriptor));
    EXPECT_EQ(platform::TakeTerminationRequests(descriptor), 0);

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(Readable(descriptor));
    EXPECT_EQ(platform::TakeTerminationRequests(descriptor), 3);
    EXPECT_FALSE(Readable(descriptor));
}

} // namespace
