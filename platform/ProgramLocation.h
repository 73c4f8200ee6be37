// Finding programs: the running one, those beside it and those on PATH.
#pragma once

#include <string>

namespace platform {

// The folder of the running program's executable (symbolic links resolved);
// empty if the system cannot tell.
std::string RunningProgramFolder();

// True for a regular file (links followed) that the user may execute.
// Windows: one whose name ends in .exe, .com, .bat or .cmd.
bool IsExecutableFile(const std::string& path);

// The first folder of searchPath (a PATH-style list, ":" separated, Windows:
// ";"; empty parts ignored) that holds an executable named name, joined with
// name; empty when none does. A name holding "/" (Windows: "", "/" or ":") is
// returned as it is if it is executable. Windows tries name and then
// name + ".exe" in each place.
std::string FindProgram(const std::string& name, const std::string& searchPath);

// FindProgram on the process's $PATH.
std::string FindProgram(const std::string& name);

// The file name of the program called name: name + ".exe" on Windows, name
// itself elsewhere.
std::string ProgramFileName(const std::string& name);

// Marks the process, for the rest of its life, as one of the programs an
// installer must not replace or remove while it runs. Windows: it holds the
// named mutex "Global\\Plugdex-running" (kRunningMark), which the installer
// and uninstaller look for in every session. Nothing elsewhere, where the
// package manager replaces files that are in use without harm.
inline constexpr const char* kRunningMark = "Global\\Plugdex-running";
void MarkRunning();

} // namespace platform
