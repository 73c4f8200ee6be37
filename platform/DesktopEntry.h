// Desktop Entry files: the freedesktop stand-in for shortcuts and for the
// commands of a file type. Values are UTF-8 text; paths are bytes as the file
// system holds them.
#pragma once

#include "platform/Launchers.h"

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

} // namespace platform
