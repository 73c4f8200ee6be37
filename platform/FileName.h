// Whether a text can be the name of a file in a folder of this system. A
// module's files are named after it; a name the system refuses would make
// every save of them fail, so such files are shown but never written.
#pragma once

#include <string>

namespace platform {

// True if name (UTF-8, one part of a path, suffix included) can name a file
// here. Posix: 1 to NAME_MAX bytes, no "/" or NUL, not "." or "..".
// Windows: 1 to 255 UTF-16 units, none of < > : " / \ | ? * or a control
// character, no trailing dot or blank, and not a device name (CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, also with a suffix, as "NUL.txt"). A longer
// path can still fail; that is the writing's own error.
bool CanBeFileName(const std::string& name);

} // namespace platform
