// The user's graphical text editor.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The editor proposed to the user. Windows: Notepad in the Windows folder
// (GetWindowsDirectoryW + "\Notepad.exe"). Freedesktop:
// FindGraphicalTextEditor(). Empty when there is none.
std::string DefaultTextEditor();

// Where the system keeps its programs, and so where a search for an editor
// starts: Windows: its Windows folder (GetSystemWindowsDirectoryW), which
// holds Notepad. Freedesktop: /usr/bin.
std::string SystemProgramFolder();

// Freedesktop only. The graphical text editors that are looked for, most common desktop's first.
const std::vector<std::string>& KnownTextEditors();

// Full path of the first of KnownTextEditors() installed on searchPath (a
// PATH-style list); empty when none is.
std::string FindGraphicalTextEditor(const std::string& searchPath);

// The same on the process's $PATH.
std::string FindGraphicalTextEditor();

} // namespace platform
