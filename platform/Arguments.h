// The running program's command line.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments, the program itself first, as paths are held
// (Paths.h): on Windows the UTF-16 command line (CommandLineToArgvW) as
// UTF-8, whatever the ANSI code page could hold (once the toolkit has taken
// options out of argv, the wide arguments that remain there; an argv element
// that matches none is decoded from the code page); elsewhere argv's bytes.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Makes standard output and error reach the console the program was started
// from. Windows: a GUI program has none of its own, so each of the two that
// was not redirected is attached to the parent's console, when there is one
// (the prompt may come back before the text). Nothing elsewhere.
void UseParentConsole();

} // namespace platform
