// Timing and argument helpers shared by the plain timing programs.
#pragma once

#include <algorithm>
#include <chrono>
#include <charconv>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The calling thread's processor time so far, in milliseconds.
inline double ThreadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's peak resident memory so far, in KiB.
inline long PeakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The middle value; the mean of the two middle ones for an even count.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// "1.23,4.56,...", two decimals each.
inline std::string JoinMilliseconds(const std::vector<double>& values)
{
    std::string text;
    for (const double value : values) {
        char number[32];
        const auto result = std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 2);
        if (!text.empty())
            text += ',';
        text.append(number, result.ptr);
    }
    return text;
}

// A whole number > 0 written in full; false for anything else.
inline bool ParsePositive(std::string_view text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && value > 0;
}

} // namespace bench
