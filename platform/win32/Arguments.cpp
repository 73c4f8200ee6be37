#include "platform/Arguments.h"

#include "Wide.h"

#include <windows.h>
#include <shellapi.h>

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

} // namespace platform
