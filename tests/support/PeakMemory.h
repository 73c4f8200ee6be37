// The process's peak resident memory, for tests that bound what reading a
// hostile file may cost.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace testsupport {

inline long long PeakResidentBytes()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long long>(counters.PeakWorkingSetSize);
#else
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
#endif
}

constexpr long long MiB = 1024 * 1024;

// What one step held at its most above what the process held before it. A
// growth of the process's peak hides a step that stays below a higher peak
// reached earlier in the test run, so where the system allows (Linux) the
// peak is first brought down to the present resident size. Elsewhere this is
// the growth of the peak, which only bounds the step from below.
class PeakGrowth {
public:
    PeakGrowth()
    {
#ifndef _WIN32
        if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            reset_ = std::fputs("5", refs) >= 0;
            reset_ = std::fclose(refs) == 0 && reset_;
        }
        if (reset_)
            base_ = StatusBytes("VmRSS:");
#endif
        if (base_ < 0) {
            reset_ = false;
            base_ = PeakResidentBytes();
        }
    }

    // False where the peak could not be brought down first.
    bool Exact() const { return reset_; }

    long long Bytes() const
    {
#ifndef _WIN32
        if (reset_)
            return StatusBytes("VmHWM:") - base_;
#endif
        return PeakResidentBytes() - base_;
    }

private:
#ifndef _WIN32
    static long long StatusBytes(const char* field)
    {
        std::FILE* status = std::fopen("/proc/self/status", "r");
        if (status == nullptr)
            return -1;
        long long kib = -1;
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, field, length) == 0) {
                kib = std::atoll(line + length);
                break;
            }
        }
        std::fclose(status);
        return kib < 0 ? -1 : kib * 1024;
    }
#endif

    bool reset_ = false;
    long long base_ = -1;
};

} // namespace testsupport
