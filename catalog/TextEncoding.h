// Catalog files are bytes; windows show Unicode. A file whose bytes are valid
// UTF-8 is shown as UTF-8, any other as Windows-1252 with its five unassigned
// bytes (0x81 0x8D 0x8F 0x90 0x9D) kept as the matching C1 control characters,
// so decoding and encoding again gives back every byte.
#pragma once

#include <string>
#include <string_view>

namespace catalog {

enum class TextEncoding { Utf8, Windows1252 };

bool IsValidUtf8(std::string_view bytes);

// Utf8 when bytes are valid UTF-8 (plain ASCII included), else Windows1252.
TextEncoding DetectEncoding(std::string_view bytes);

// bytes in the given encoding, as UTF-8.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 text in the given encoding. False (out unspecified) when a character
// cannot be held by Windows-1252.
bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out);

// Encodes in encoding if it can hold the text, else in UTF-8, and sets
// encoding to what was used.
std::string EncodeTextKeeping(std::string_view utf8, TextEncoding& encoding);

} // namespace catalog
