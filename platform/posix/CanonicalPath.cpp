#include "platform/CanonicalPath.h"

#include <cstdlib>
#include <memory>

namespace platform {

std::string CanonicalPath(const std::string& path)
{
    if (path.empty())
        return {};
    // The system allocates the result, so no path length limit applies.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

} // namespace platform
