#include "platform/Arguments.h"

#include "Wide.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace platform {
namespace {

// How the ANSI code page renders text, as argv holds it.
std::string InCodePage(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(size) - 1);
    return bytes;
}

// An argv element as UTF-8: what the code page could not hold is lost already.
std::string FromCodePage(const char* text)
{
    const int size = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return text;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size) - 1);
    return Narrow(wide);
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    // argv holds the ANSI code page's rendering, which loses what it can't hold.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The toolkit takes its own options out of argv, so the wide list can be
    // longer: each argv element is the next wide argument that renders as it.
    // Past one that matches none, argv is all there is.
    std::vector<std::string> arguments;
    int next = 0;
    bool aligned = wide != nullptr;
    for (int i = 0; i < argc; ++i) {
        int match = next;
        while (aligned && match < count && InCodePage(wide[match]) != argv[i])
            ++match;
        aligned = aligned && match < count;
        if (aligned) {
            arguments.push_back(Narrow(wide[match]));
            next = match + 1;
        } else {
            arguments.push_back(FromCodePage(argv[i]));
        }
    }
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
