/*
 * Decides whether a name joined with a suffix could be one entry in a folder: not empty, at most
 * NAME_MAX bytes together, with no slash or NUL byte, and not "." or "..".
 */
#include "platform/FileName.h"

#include <climits>

namespace platform {

bool CanBeFileName(std::string_view name, std::string_view suffix)
{
    const std::size_t size = name.size() + suffix.size();
    if (size == 0 || size > NAME_MAX)
        return false;
    // The explicit length keeps the NUL byte, where a plain literal would end.
    constexpr std::string_view kRefused("/\0", 2);
    if (name.find_first_of(kRefused) != std::string_view::npos || suffix.find_first_of(kRefused) != std::string_view::npos)
        return false;
    // "." and "..": the folder itself and the one above.
    return size > 2 || name.find_first_not_of('.') != std::string_view::npos
        || suffix.find_first_not_of('.') != std::string_view::npos;
}

} // namespace platform
