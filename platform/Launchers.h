// Launchers: what the Windows shell calls shortcuts, the freedesktop way's
// desktop entries, and the start menu's folders that hold them.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The file name extension of a launcher: ".lnk" on Windows, ".desktop" on a
// freedesktop system.
const char* LauncherSuffix();

// A shortcut as the Windows shell link object takes it: texts as given,
// possibly enclosed in double quotes.
struct ShellLink {
    std::string path;             // the program; enclosing quotes are dropped
    std::string arguments;        // one argument if enclosed in quotes as a
                                  // whole (taken literally), else split at blanks
    std::string workingDirectory; // enclosing quotes are dropped
    std::string description;      // the Comment, exactly as given
    std::string iconFile;         // freedesktop: see IconName, and the index has
                                  // no counterpart
    int iconIndex = 0;
};

// Writes link as a launcher to file, replacing any file of that name.
// Windows: a shell link (".lnk") made by the shell's link object
// (IShellLinkW, IPersistFile), every text passed as given, quotes included;
// the shell writes it. Freedesktop: a desktop entry (Type=Application),
// never left partial, and executable; its Name is the file's name without
// folder and ".desktop", and one saved in a subfolder of ApplicationsFolder()
// carries the category "X-" + that folder's name, which is how a menu file
// (WriteMenuFolder) gathers it. False when the file cannot be written.
bool SaveShellLink(const std::string& file, const ShellLink& link);

// The parts of a menu folder that are not launchers.
struct MenuFolderResult {
    int folderError = 0;               // CreateFolder's code for the folder itself
    std::vector<std::string> failures; // menu files that could not be written
};

// Makes the menu folder name in the user's menu: the folder
// StartMenuFolder() + name (and its parents; an existing folder is fine).
// Freedesktop: then DataHome()/desktop-directories/name.directory and
// ConfigHome()/menus/applications-merged/name.menu, which show the launchers
// of category "X-" + name as a submenu "name" in menus that follow the XDG
// menu rules; they are not written when the folder fails.
MenuFolderResult WriteMenuFolder(const std::string& name);

} // namespace platform
