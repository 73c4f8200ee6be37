#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

namespace platform {

char LocaleDecimalSeparator()
{
    locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return '.';
    const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
    // Only a one-byte separator can be compared byte by byte with price texts.
    const char separator = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    ::freelocale(user);
    return separator;
}

bool IsLocaleChangeMessage(const char*, const void*)
{
    // A changed locale reaches a POSIX program only through a new process.
    return false;
}

} // namespace platform
