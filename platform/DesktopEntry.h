// Desktop Entry files: the freedesktop stand-in for shortcuts and for the
// commands of a file type. Values are UTF-8 text; paths are bytes as the file
// system holds them.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A string value as a desktop entry holds it: "\" as "\\", line feed, carriage
// return and tab as "\n", "\r", "\t", and a leading space as "\s" (it would
// be trimmed otherwise).
std::string EscapeEntryValue(const std::string& text);

// One argument of an Exec key, before EscapeEntryValue: always enclosed in
// double quotes, with "\"", "`", "$" and "\\" escaped by a backslash inside, and
// "%" doubled so it is never taken for a field code. Any path survives, and
// none can add an argument.
std::string QuoteExecArgument(const std::string& argument);

// The Exec value (before EscapeEntryValue) of program with arguments, each
// quoted; fieldCode (for example "%f") is appended unquoted when not empty.
std::string ExecLine(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& fieldCode = {});

// The Icon value for an icon file as the Windows way names it (program or
// picture): an image file (.svg, .png, .xpm) is named by its path; any other
// file by its name without folder and extension in lower case, the icon
// theme's name for a program's icon ("/opt/bin/Plugdex" gives "plugdex").
// Empty for an empty file.
std::string IconName(const std::string& iconFile);

// A shortcut as the Windows shell link object takes it: texts as given,
// possibly enclosed in double quotes.
struct ShellLink {
    std::string path;             // the program; enclosing quotes are dropped
    std::string arguments;        // one argument if enclosed in quotes as a
                                  // whole (taken literally), else split at blanks
    std::string workingDirectory; // enclosing quotes are dropped
    std::string description;      // the Comment, exactly as given
    std::string iconFile;         // see IconName; the index has no counterpart
    int iconIndex = 0;
};

// Writes link as a launcher (Type=Application) to file, replacing any file of
// that name without ever leaving a partial one, and makes it executable. Its
// Name is the file's name without folder and ".desktop". A launcher saved in
// a subfolder of ApplicationsFolder() carries the category "X-" + that
// folder's name, which is how a menu file (WriteMenuFolder) gathers it.
// False when the file cannot be written.
bool SaveShellLink(const std::string& file, const ShellLink& link);

// The parts of a menu folder that are not launchers.
struct MenuFolderResult {
    int folderError = 0;               // CreateFolder's code for the folder itself
    std::vector<std::string> failures; // menu files that could not be written
};

// Makes the menu folder name in the user's menu: the folder
// ApplicationsFolder()/name (and its parents; an existing folder is fine),
// then DataHome()/desktop-directories/name.directory and
// ConfigHome()/menus/applications-merged/name.menu, which show the launchers
// of category "X-" + name as a submenu "name" in menus that follow the XDG
// menu rules. The menu files are not written when the folder fails.
MenuFolderResult WriteMenuFolder(const std::string& name);

} // namespace platform
