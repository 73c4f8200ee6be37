// Catalog files are bytes; windows show Unicode. A file whose bytes are valid
// UTF-8 is shown as UTF-8, any other as Windows-1252 with its five unassigned
// bytes (0x81 0x8D 0x8F 0x90 0x9D) kept as the matching C1 control characters,
// so decoding and encoding again gives back every byte. A file that starts with
// a UTF-16 byte-order mark (as Windows Notepad saves "Unicode") is UTF-16 in
// that byte order, and is written back so, mark first. A file that starts with
// the UTF-8 mark (Notepad's "UTF-8 with BOM") and is UTF-8 after it is Utf8Bom:
// the mark is no part of the text and is written back before it.
#pragma once

#include <string>
#include <string_view>

namespace catalog {

enum class TextEncoding { Utf8, Windows1252, Utf16Le, Utf16Be, Utf8Bom };

bool IsValidUtf8(std::string_view bytes);

// Utf8 when bytes are valid UTF-8 (plain ASCII included), else Windows1252.
// For texts of one line (names, paths, messages): a byte-order mark means
// nothing here.
TextEncoding DetectEncoding(std::string_view bytes);

// bytes in the given encoding, as UTF-8. UTF-16 and Utf8Bom drop a leading
// byte-order mark; UTF-16 shows an unpaired surrogate or an odd last byte as U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 text in the given encoding; UTF-16 and Utf8Bom start with their
// byte-order mark.
// False (out unspecified) when a character cannot be held by Windows-1252.
bool EncodeText(std::string_view utf8, TextEncoding encoding, std::string& out);

// Encodes in encoding if it can hold the text and the bytes read back as the
// same text, else in UTF-8, and sets encoding to what was used.
std::string EncodeTextKeeping(std::string_view utf8, TextEncoding& encoding);

// A whole description or price file as the window shows it.
struct FileText {
    std::string text; // UTF-8
    TextEncoding encoding = TextEncoding::Utf8;
    // Empty when text is all of the file, so writing it back loses nothing;
    // else why it is not: "Cut at a NUL byte" (text stops before the first
    // NUL character) or "Holds bytes that are not UTF-16".
    std::string cut;
};

// Decodes a file's bytes: UTF-16 after its byte-order mark, else UTF-8 or
// Windows-1252 by the bytes before the first NUL (DetectEncoding), where
// UTF-8 after the UTF-8 mark is Utf8Bom. A mark followed by bytes that are not
// UTF-8 is Windows-1252 like any other such file, mark bytes included, so
// every byte still comes back.
FileText DecodeFile(std::string bytes);

// A component list's records: what its lines are split from, and in what
// their texts (names, titles) are held.
struct ListText {
    std::string records;
    // Utf8 or Windows1252: of records. A UTF-16 list is decoded into UTF-8.
    TextEncoding encoding = TextEncoding::Utf8;
};

// Reads a component list as ComponentListText takes it apart for editing: a
// UTF-16 list after its mark, else the bytes after any UTF-8 mark, UTF-8 or
// Windows-1252 by DetectEncoding of them. The list is only ever rewritten
// through its edits, which keep its mark, so the mark is dropped whatever
// follows it. Without a mark the records are the file's bytes.
ListText DecodeList(std::string bytes);

} // namespace catalog
