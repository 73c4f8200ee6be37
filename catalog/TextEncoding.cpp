/*
 * Converts catalog bytes to and from UTF-8 text. Decoding picks UTF-16 by its byte-order mark,
 * else UTF-8 when every sequence is valid, else Windows-1252 through kHigh. Encoding walks the
 * UTF-8 text with NextUtf8 and writes each code point as UTF-16 units or as one Windows-1252 byte,
 * failing when no byte fits. DecodeFile and DecodeList apply these rules to whole files; only
 * DecodeFile cuts non-UTF-16 bytes at the first NUL and reports why text was lost.
 */
#include "TextEncoding.h"

#include <array>
#include <cstdint>

namespace catalog {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1
// control character of the same value so that they survive a round trip.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Picks 1 to 4 bytes by range. For example, 0xE9 is below 0x800, so it becomes 0xC0|(0xE9>>6) =
// 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when
// the bytes there are not valid UTF-8 (overlong forms and surrogates included).
std::size_t NextUtf8(std::string_view bytes, std::size_t i, char32_t& c)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5..0xFF fall through to the else branch and are rejected. 0xC0
    // and 0xC1 could only begin overlong two-byte forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes counts as invalid instead of being read past the
    // end.
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // minimum catches overlong forms the lead byte alone cannot. For example, 0xE0 0x80 0x80
    // builds 0, which is below 0x800.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWithUtf8Mark(std::string_view bytes)
{
    return bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark;
}

bool IsUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

// The byte-order mark a UTF-16 file starts with.
std::string_view MarkOf(TextEncoding encoding)
{
    // Any encoding but Utf16Le gets the big-endian mark; every caller passes only a UTF-16
    // encoding.
    return encoding == TextEncoding::Utf16Le ? std::string_view("\xFF\xFE", 2) : std::string_view("\xFE\xFF", 2);
}

// Decodes UTF-16 after any mark up to the first U+0000 (when stopAtNul);
// valid is cleared by an unpaired surrogate or an odd last byte.
std::string DecodeUtf16(std::string_view bytes, TextEncoding encoding, bool stopAtNul, bool& valid, bool& cut)
{
    valid = true;
    cut = false;
    // The mark is optional: without it the bytes are read from the start in the given order.
    if (bytes.substr(0, 2) == MarkOf(encoding))
        bytes.remove_prefix(2);
    const bool little = encoding == TextEncoding::Utf16Le;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    // An odd last byte is not a unit; it is handled after the loop.
    const std::size_t units = bytes.size() / 2;
    for (std::size_t k = 0; k < units; ++k) {
        char32_t c = unit(k * 2);
        if (c == 0 && stopAtNul) {
            cut = true;
            return out;
        }
        // A high surrogate joins the next unit only if that one is a low surrogate. For example,
        // 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and k skips the low
        // unit.
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units) {
            const char32_t low = unit((k + 1) * 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++k;
            }
        }
        // A lone high surrogate, or a low one with no high before it, reaches here unpaired and is
        // written as U+FFFD.
        if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
            valid = false;
        }
        AppendUtf8(out, c);
    }
    if (bytes.size() % 2 != 0) {
        AppendUtf8(out, 0xFFFD);
        valid = false;
    }
    return out;
}

// Below 0x10000, c becomes one unit; above, it becomes a surrogate pair, the inverse of the
// pairing in DecodeUtf16. Each unit is written in the requested byte order.
void AppendUtf16(std::string& out, char32_t c, bool little)
{
    const auto put = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    if (c < 0x10000) {
        put(c);
    } else {
        put(0xD800 + ((c - 0x10000) >> 10));
        put(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

} // namespace

// Empty input is valid; the first invalid sequence ends the scan.
bool IsValidUtf8(std::string_view bytes)
{
    char32_t c = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = NextUtf8(bytes, i, c);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding)
{
    // Utf8 bytes are returned as they are.
    if (encoding == TextEncoding::Utf8)
        return std::string(bytes);
    // The mark is dropped only when it is there.
    if (encoding == TextEncoding::Utf8Bom)
        return std::string(StartsWithUtf8Mark(bytes) ? bytes.substr(kUtf8Mark.size()) : bytes);
    if (IsUtf16(encoding)) {
        bool valid = true;
        bool cut = false;
        // Unlike DecodeFile, this reads to the end, NULs included, and ignores valid and cut.
        return DecodeUtf16(bytes, encoding, false, valid, cut);
    }
    // In Windows-1252, ASCII stays one byte, 0x80..0x9F go through kHigh, and 0xA0..0xFF equal
    // their code points. For example, byte 0xE9 becomes U+00E9, two UTF-8 bytes.
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80)
            out += byte;
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out)
{
    // Cleared first, so a failed call leaves only what this call wrote before failing.
    out.clear();
    if (encoding == TextEncoding::Utf8) {
        out.assign(utf8);
        return true;
    }
    if (encoding == TextEncoding::Utf8Bom) {
        out.reserve(kUtf8Mark.size() + utf8.size());
        out += kUtf8Mark;
        out += utf8;
        return true;
    }
    if (IsUtf16(encoding)) {
        // Each UTF-8 byte yields at most two UTF-16 bytes, so this reserve is an upper bound.
        out.reserve(2 + utf8.size() * 2);
        out += MarkOf(encoding);
    } else {
        out.reserve(utf8.size());
    }
    char32_t c = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = NextUtf8(utf8, i, c);
        // Invalid UTF-8 input fails the encode for UTF-16 and Windows-1252 alike.
        if (length == 0)
            return false;
        i += length;
        if (IsUtf16(encoding)) {
            AppendUtf16(out, c, encoding == TextEncoding::Utf16Le);
            continue;
        }
        // These code points are exactly the values that the Windows-1252 byte of the same value
        // decodes to, so they are written directly.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // The search runs kHigh in reverse of decoding: a code point found at index k becomes byte
        // 0x80 + k. This includes the five C1 controls, so they come back as their own bytes.
        bool found = false;
        for (std::size_t k = 0; k < kHigh.size(); ++k)
            if (kHigh[k] == c) {
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

std::string EncodeTextKeeping(std::string_view utf8, TextEncoding& encoding)
{
    std::string out;
    // Windows-1252 bytes that happen to be valid UTF-8 ("\xC3\xA4" for "Ã¤")
    // would read back as other text, so such a text is written in UTF-8.
    if (EncodeText(utf8, encoding, out)
        && !(encoding == TextEncoding::Windows1252 && out != utf8 && IsValidUtf8(out)))
        return out;
    // Either Windows-1252 cannot hold a character or its bytes would read back as UTF-8. The text
    // is written unchanged, and the caller learns of the switch through encoding.
    encoding = TextEncoding::Utf8;
    return std::string(utf8);
}

FileText DecodeFile(std::string bytes)
{
    FileText file;
    // UTF-16 is chosen only by its mark, which needs at least two bytes.
    for (const TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be})
        if (bytes.size() >= 2 && std::string_view(bytes).substr(0, 2) == MarkOf(encoding)) {
            bool valid = true;
            bool cut = false;
            file.encoding = encoding;
            // stopAtNul ends a UTF-16 file at its first U+0000, as other files end at their first
            // NUL byte.
            file.text = DecodeUtf16(bytes, encoding, true, valid, cut);
            if (cut)
                file.cut = "Cut at a NUL byte";
            else if (!valid)
                file.cut = "Holds bytes that are not UTF-16";
            return file;
        }
    // Non-UTF-16 files are cut before detection, so both the encoding and the text come from the
    // bytes before the first NUL.
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        bytes.resize(nul);
        file.cut = "Cut at a NUL byte";
    }
    file.encoding = DetectEncoding(bytes);
    // The mark counts only when the whole rest is valid UTF-8. Since the mark's bytes are valid
    // UTF-8 themselves, any other file is Windows-1252 and the mark decodes as ordinary
    // characters.
    if (file.encoding == TextEncoding::Utf8 && StartsWithUtf8Mark(bytes)) {
        file.encoding = TextEncoding::Utf8Bom;
        bytes.erase(0, kUtf8Mark.size());
    }
    // UTF-8 and Utf8Bom bytes are already the text, so they are moved instead of decoded.
    file.text = file.encoding == TextEncoding::Windows1252 ? DecodeText(bytes, file.encoding) : std::move(bytes);
    return file;
}

ListText DecodeList(std::string bytes)
{
    ListText list;
    // No size check is needed: on shorter input substr gives a shorter view, which cannot equal a
    // two-byte mark.
    for (const TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be})
        if (std::string_view(bytes).substr(0, 2) == MarkOf(encoding)) {
            // A NUL ends the list's text as it ends every line file's.
            bool valid = true;
            bool cut = false;
            // list.encoding stays Utf8, since records now hold UTF-8.
            list.records = DecodeUtf16(bytes, encoding, true, valid, cut);
            return list;
        }
    if (StartsWithUtf8Mark(bytes))
        bytes.erase(0, kUtf8Mark.size());
    // Windows-1252 records stay undecoded; encoding tells whoever reads their texts how to decode
    // them.
    list.encoding = DetectEncoding(bytes);
    list.records = std::move(bytes);
    return list;
}

} // namespace catalog
