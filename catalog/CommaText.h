// Comma text: one line of fields separated by commas or blanks, a field with
// blanks, commas or quotes enclosed in double quotes (quotes inside doubled).
// Blanks are the bytes 0x01..0x20; bytes 0x80..0xFF are ordinary characters.
#pragma once

#include "TextList.h"

#include <functional>
#include <string>
#include <string_view>

namespace catalog {

// Replaces the contents of fields by the fields of line. Never fails.
void SplitFields(const std::string& line, TextList& fields);

// The first most fields of line, as SplitFields gives them; the rest of the
// line is not looked at, so a line of millions of fields costs no more than
// its first few.
void SplitLeadingFields(std::string_view line, TextList& fields, int most);

// Calls visit with each field of line, as SplitFields gives them, until visit
// returns false; a field's bytes are valid during its call only. Returns the
// count of fields visited. Nothing is kept per field, so a line of millions
// of fields costs no more than its longest field.
int ForEachField(std::string_view line, const std::function<bool(std::string_view field)>& visit);

// Appends field to line as JoinFields writes it: quoted, quotes doubled, when
// it holds a blank, a comma or a quote.
void AppendField(std::string& line, std::string_view field);

// The comma text of fields. A single empty field gives "\"\""; a trailing
// empty field after others is written as a closing comma (and so is lost on
// reading back). Never fails.
std::string JoinFields(const TextList& fields);

// The text between double quotes, as it stands (nothing inside is doubled).
std::string Quoted(std::string_view text);

} // namespace catalog
