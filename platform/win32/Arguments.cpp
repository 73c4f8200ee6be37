#include "platform/Arguments.h"

#include "Wide.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    // argv holds the ANSI code page's rendering, which loses what it can't hold.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // A different count means the toolkit took its own options out of argv,
    // so the wide list no longer lines up with it: argv is then all there is.
    if (wide == nullptr || count != argc) {
        LocalFree(wide);
        return {argv, argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

void UseParentConsole()
{
    const auto missing = [](DWORD which) {
        const HANDLE handle = ::GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    const bool output = missing(STD_OUTPUT_HANDLE);
    const bool error = missing(STD_ERROR_HANDLE);
    if ((!output && !error) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (output)
        std::freopen("CONOUT$", "w", stdout);
    if (error)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace platform
