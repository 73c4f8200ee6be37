/*
 * Reads description files with their line breaks made uniform and writes them back byte for byte.
 */
#include "Description.h"

#include "LineFile.h"

namespace catalog {

std::string NormalizeLineBreaks(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 32);
    // The loop ends at the first NUL. A CR followed by LF gives one CR LF, so "a\r\nb" stays the
    // same, while "a\n\rb" gives two CR LF.
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += c;
        }
    }
    return text;
}

std::string ReadDescriptionFile(const std::string& path)
{
    return NormalizeLineBreaks(ReadFileBytes(path, kDescriptionBudget));
}

void WriteDescriptionFile(const std::string& path, const std::string& text)
{
    WriteFileBytes(path, text);
}

} // namespace catalog
