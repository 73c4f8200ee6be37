// Comma text: one line of fields separated by commas or blanks, a field with
// blanks, commas or quotes enclosed in double quotes (quotes inside doubled).
// Blanks are the bytes 0x01..0x20; bytes 0x80..0xFF are ordinary characters.
#pragma once

#include "TextList.h"

#include <string>

namespace catalog {

// Replaces the contents of fields by the fields of line. Never fails.
void SplitFields(const std::string& line, TextList& fields);

// The comma text of fields. A single empty field gives "\"\""; a trailing
// empty field after others is written as a closing comma (and so is lost on
// reading back). Never fails.
std::string JoinFields(const TextList& fields);

} // namespace catalog
