#include "SaveFaults.h"

#include <atomic>
#include <cerrno>

extern "C" {
int __real_rename(const char* from, const char* to);
int __real_fsync(int fd);
}

namespace savefaults {
namespace {

std::atomic<int> renameError {0};
std::atomic<int> fsyncError {0};

// Takes the armed error, if any, so that it strikes exactly once.
bool Strikes(std::atomic<int>& armed)
{
    const int error = armed.exchange(0);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

} // namespace

void FailNext(Call call, int error)
{
    (call == Call::Rename ? renameError : fsyncError).store(error);
}

bool Pending()
{
    return renameError.load() != 0 || fsyncError.load() != 0;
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

} // extern "C"
