// The backend's boundary with the system: paths and texts are UTF-8 in this
// program and UTF-16 in the wide-character Windows interfaces.
#pragma once

#include <string>

namespace platform {

// Bytes that are not UTF-8 become U+FFFD, as the toolkit's own conversion
// does, so a text never shrinks to nothing on its way to the system.
std::wstring Wide(const std::string& text);

// Unpaired surrogates (possible in NTFS names) become U+FFFD.
std::string Narrow(const std::wstring& text);

// path as the file functions take it however long it is: a path that is, or
// whose full form is, near MAX_PATH or longer becomes its full form with the
// "\\?\" prefix ("\\?\UNC\" for a share), which lifts the limit where
// the system's own long path setting is off. Shorter paths, paths already in
// that form and device paths come back as they are.
std::wstring ExtendedPath(const std::wstring& path);

} // namespace platform
