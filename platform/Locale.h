// The user's regional settings.
#pragma once

namespace platform {

// First byte of the decimal separator of the user's LC_NUMERIC locale (from
// the environment: LC_ALL, LC_NUMERIC, LANG), read without touching the
// process's own locale; "." when it cannot be read or is not a single byte.
char LocaleDecimalSeparator();

} // namespace platform
