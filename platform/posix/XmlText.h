// Text for the XML files of the freedesktop backend (MIME packages, menus).
#pragma once

#include <string>

namespace platform::posix {

// text with the characters that XML reserves written as entities.
inline std::string XmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace platform::posix
