// The user's own folders, found the freedesktop way so that a program (and a
// test) can be pointed at another home through the environment alone.
#pragma once

#include <string>

namespace platform {

// $HOME, else the home folder of the user's account entry; never ends in "/"
// unless it is "/".
std::string HomeFolder();

// $XDG_DATA_HOME if it is an absolute path, else HomeFolder() + "/.local/share".
std::string DataHome();

// $XDG_CONFIG_HOME if it is an absolute path, else HomeFolder() + "/.config".
std::string ConfigHome();

// The user folder named by key ("DOCUMENTS", "DESKTOP", ...) in
// ConfigHome()/user-dirs.dirs: a line XDG_<key>_DIR="$HOME/..." or an
// absolute path, "$HOME" expanded and backslash escapes resolved. Empty when
// the file or the line is missing, or its value is neither of those forms.
std::string UserDirectory(const std::string& key);

// XDG_DOCUMENTS_DIR, else HomeFolder() + "/Documents".
std::string DocumentsFolder();

// XDG_DESKTOP_DIR, else HomeFolder() + "/Desktop".
std::string DesktopFolder();

// DataHome() + "/applications": the user's menu entries.
std::string ApplicationsFolder();

} // namespace platform
