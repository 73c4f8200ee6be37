/*
 * Keeps one armed error per wrapped call, each in its own atomic. FailNext stores the error, and
 * the matching __wrap_ function takes it, sets errno and returns -1 instead of calling the real
 * function. Pending reports any error not yet taken.
 */
#include "SaveFaults.h"

#include <atomic>
#include <cerrno>

#include <sys/stat.h>

extern "C" {
int __real_rename(const char* from, const char* to);
int __real_fsync(int fd);
int __real_fchmod(int fd, mode_t mode);
}

namespace savefaults {
namespace {

std::atomic<int> renameError {0};
std::atomic<int> fsyncError {0};
std::atomic<int> fchmodError {0};

// Fchmod breaks out to the final return, so every path returns a counter.
std::atomic<int>& Armed(Call call)
{
    switch (call) {
    case Call::Rename:
        return renameError;
    case Call::Fsync:
        return fsyncError;
    case Call::Fchmod:
        break;
    }
    return fchmodError;
}

// Takes the armed error, if any, so that it strikes exactly once.
bool Strikes(std::atomic<int>& armed)
{
    // Reading and clearing in one exchange lets only one call, even across threads, take the
    // error.
    const int error = armed.exchange(0);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

} // namespace

void FailNext(Call call, int error)
{
    // An error of 0 disarms the call.
    Armed(call).store(error);
}

bool Pending()
{
    return renameError.load() != 0 || fsyncError.load() != 0 || fchmodError.load() != 0;
}

} // namespace savefaults

extern "C" {

int __wrap_rename(const char* from, const char* to)
{
    return savefaults::Strikes(savefaults::renameError) ? -1 : __real_rename(from, to);
}

int __wrap_fsync(int fd)
{
    return savefaults::Strikes(savefaults::fsyncError) ? -1 : __real_fsync(fd);
}

int __wrap_fchmod(int fd, mode_t mode)
{
    return savefaults::Strikes(savefaults::fchmodError) ? -1 : __real_fchmod(fd, mode);
}

} // extern "C"
