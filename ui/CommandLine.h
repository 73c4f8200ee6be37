// The command line of both programs: --help, --version, "--" ending the
// options, and the arguments passed on exactly as the operating system gave
// them (bytes, whatever their encoding).
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace ui {

struct CommandLineSyntax {
    std::string program;   // the program's name, as the usage line shows it
    std::string version;   // what --version prints after the name
    QString description;   // what the program does, for --help
    // The one argument the program takes ("component-list"), with its help
    // text; empty when it takes none, so any argument is an error.
    QString argumentName;
    QString argumentHelp;
    // Help for --check, which then takes that argument to check instead of
    // running the program; empty when there is no such option.
    QString checkHelp;
};

struct CommandLine {
    enum Action {
        Run,     // start the program with arguments
        Help,    // print text on standard output, exit 0
        Version, // likewise
        Error,   // print text (one line) on standard error, exit 2
        Check,   // --check: arguments holds the one to check
    };
    Action action = Run;
    std::string text;
    // Every argument that is not an option, in order, as the argv element it
    // came from: a name that is not valid UTF-8 would not survive a round
    // trip through QString.
    std::vector<std::string> arguments;
};

// Parses argv (the program name first). Needs no application object, so
// --help and --version can be answered before any window system is reached.
CommandLine ParseCommandLine(const std::vector<std::string>& argv, const CommandLineSyntax& syntax);

// Prints what a Help, Version or Error result says and gives the exit code.
int AnswerCommandLine(const CommandLine& commandLine);

} // namespace ui
