// Whether a text can be the name of a file in a folder of this system. A
// module's files are named after it; a name the system refuses would make
// every save of them fail, so such files are shown but never written.
#pragma once

#include <string_view>

namespace platform {

// True if name followed by suffix (UTF-8, one part of a path) can name a
// file here. The two are apart so that a hostile name of megabytes is
// refused without a copy. Posix: 1 to NAME_MAX bytes, no "/" or NUL, not "." or "..".
// Windows: 1 to 255 UTF-16 units, none of < > : " / \ | ? * or a control
// character, no trailing dot or blank, and not a device name (CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, also with a suffix, as "NUL.txt"). A longer
// path can still fail; that is the writing's own error.
bool CanBeFileName(std::string_view name, std::string_view suffix = {});

} // namespace platform
