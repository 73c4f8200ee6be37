/*
 * TShortCut's setters store texts in the platform ShellLink it holds, and SaveTo hands that link
 * to the platform writer, turning a refusal into EFCreateError. SetIconLocation splits
 * "file,index" at the first comma and reads the index with ReadInteger. ReadInteger takes leading
 * spaces, a sign, and decimal or "$"/"0x" hexadecimal digits into a 64-bit sum before narrowing it
 * to int.
 */
#include "ShortCut.h"

#include "catalog/Errors.h"

#include <cstdint>

void TShortCut::SetPath(const std::string& text)
{
    link_.path = text;
}

void TShortCut::SetDescription(const std::string& text)
{
    link_.description = text;
}

void TShortCut::SetWorkingDirectory(const std::string& text)
{
    link_.workingDirectory = text;
}

void TShortCut::SetArguments(const std::string& text)
{
    link_.arguments = text;
}

void TShortCut::SetIconLocation(const std::string& text)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        link_.iconFile = text;
        link_.iconIndex = 0;
        return;
    }
    // The index is read before either field is assigned, so a bad index throws with link_
    // unchanged.
    const int index = ReadInteger(text.substr(comma + 1));
    link_.iconFile = text.substr(0, comma);
    link_.iconIndex = index;
}

void TShortCut::SaveTo(const std::string& name)
{
    if (!platform::SaveShellLink(name, link_))
        throw catalog::EFCreateError(name);
}

int ReadInteger(const std::string& text)
{
    std::size_t i = 0;
    // Only spaces are skipped; a tab, or a trailing blank, makes the text no integer.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digit after it, throws here.
    if (i >= text.size())
        throw catalog::EConvertError::NotAnInteger(text);
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            throw catalog::EConvertError::NotAnInteger(text);
        value = value * base + digit;
        // The cap keeps the 64-bit sum from overflowing on long digit strings, yet lets
        // "$FFFFFFFF" (4294967295) through to the wrap below.
        if (value > (std::int64_t{1} << 32))
            throw catalog::EConvertError::NotAnInteger(text);
    }
    if (negative)
        value = -value;
    // Hexadecimal texts may give the full 32 bits, read as a signed value.
    if (base == 16 && value > INT32_MAX && value <= UINT32_MAX)
        value -= std::int64_t{1} << 32;
    // Example: "$FFFFFFFF" wraps to -1 and passes; decimal "4294967295" is not wrapped and throws;
    // "-$FFFFFFFF" becomes -4294967295, skips the wrap and throws too.
    if (value < INT32_MIN || value > INT32_MAX)
        throw catalog::EConvertError::NotAnInteger(text);
    return static_cast<int>(value);
}
