// The user's regional settings.
#pragma once

namespace platform {

// First byte of the decimal separator of the user's regional settings, "."
// when it cannot be read or is not a single byte. Windows:
// GetLocaleInfoEx(LOCALE_SDECIMAL) of the user's locale, read anew each call.
// POSIX: the LC_NUMERIC locale of the environment (LC_ALL, LC_NUMERIC,
// LANG), read without touching the process's own locale.
char LocaleDecimalSeparator();

// True if message, a native event of the type the toolkit names eventType,
// announces that the user's regional settings changed (Windows:
// WM_SETTINGCHANGE for "intl"), so LocaleDecimalSeparator() is read again.
// Always false where the change reaches the program otherwise.
bool IsLocaleChangeMessage(const char* eventType, const void* message);

} // namespace platform
