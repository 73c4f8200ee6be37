// The user's own folders. Windows: the shell's known folders. Freedesktop:
// found from the environment and user-dirs.dirs, so that a program (and a
// test) can be pointed at another home through the environment alone.
#pragma once

#include <string>

namespace platform {

// The user's documents folder. Windows: FOLDERID_Documents. Freedesktop:
// XDG_DOCUMENTS_DIR, else HomeFolder() + "/Documents".
std::string DocumentsFolder();

// The user's desktop folder. Windows: FOLDERID_Desktop. Freedesktop:
// XDG_DESKTOP_DIR, else HomeFolder() + "/Desktop".
std::string DesktopFolder();

// The folder of the user's start menu, which the start menu's own folders go
// in. Windows: FOLDERID_Programs ("Start Menu\Programs", all the Start menu
// of Windows 10 and 11 shows). Freedesktop: ApplicationsFolder().
std::string StartMenuFolder();

// Where the viewer keeps its recovery journals of unsaved edits: per user,
// never shared with other programs, not made here. Windows: the local
// application data folder + "\Plugdex\Recovery": %LOCALAPPDATA% when it is
// an absolute path (Windows sets it so for every process, and a test or a
// portable setup may point it elsewhere, as XDG_STATE_HOME here), else
// FOLDERID_LocalAppData. Freedesktop: StateHome() + "/plugdex/recovery".
std::string RecoveryFolder();

// Empty when the system cannot tell, on every system.

// The rest is the freedesktop way's own.

// $HOME, else the home folder of the user's account entry; never ends in "/"
// unless it is "/".
std::string HomeFolder();

// $XDG_DATA_HOME if it is an absolute path, else HomeFolder() + "/.local/share".
std::string DataHome();

// $XDG_CONFIG_HOME if it is an absolute path, else HomeFolder() + "/.config".
std::string ConfigHome();

// $XDG_STATE_HOME if it is an absolute path, else HomeFolder() + "/.local/state".
std::string StateHome();

// The user folder named by key ("DOCUMENTS", "DESKTOP", ...) in
// ConfigHome()/user-dirs.dirs: a line XDG_<key>_DIR="$HOME/..." or an
// absolute path, "$HOME" expanded and backslash escapes resolved. Empty when
// the file or the line is missing, or its value is neither of those forms.
std::string UserDirectory(const std::string& key);

// DataHome() + "/applications": the user's menu entries.
std::string ApplicationsFolder();

} // namespace platform
