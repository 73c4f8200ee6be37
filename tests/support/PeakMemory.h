// The process's peak resident memory, for tests that bound what reading a
// hostile file may cost: a growth of the peak over a step is at least what
// that step held at once.
#pragma once

#include <sys/resource.h>

namespace testsupport {

inline long long PeakResidentBytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

constexpr long long MiB = 1024 * 1024;

} // namespace testsupport
