// Windows tests that change the user's own folders, registry or locale run
// only under Wine, in the scratch prefix the test scripts make: on a real
// Windows they would change the profile of whoever runs them.
#pragma once

#include <windows.h>

namespace testsupport {

// Wine's ntdll exports wine_get_version; Windows' does not.
inline bool UnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

inline constexpr const char* kNeedsWine =
    "changes the user's own folders, registry or locale, so it runs only under Wine";

} // namespace testsupport
