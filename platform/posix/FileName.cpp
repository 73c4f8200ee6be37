#include "platform/FileName.h"

#include <climits>

namespace platform {

bool CanBeFileName(const std::string& name)
{
    return !name.empty() && name.size() <= NAME_MAX && name != "." && name != ".."
        && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

} // namespace platform
