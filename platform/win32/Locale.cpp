#include "platform/Locale.h"

#include <cstring>
#include <cwchar>
#include <windows.h>

namespace platform {

char LocaleDecimalSeparator()
{
    // Read anew each time: the user may change it while the program runs.
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // Only a one-byte separator can be compared byte by byte with price texts.
    if (length == 2 && separator[0] != L'\0' && separator[0] < 0x80)
        return static_cast<char>(separator[0]);
    return '.';
}

bool IsLocaleChangeMessage(const char* eventType, const void* message)
{
    if (eventType == nullptr || message == nullptr
        || (std::strcmp(eventType, "windows_generic_MSG") != 0 && std::strcmp(eventType, "windows_dispatcher_MSG") != 0))
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SETTINGCHANGE || msg->lParam == 0)
        return false;
    return std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0;
}

} // namespace platform
