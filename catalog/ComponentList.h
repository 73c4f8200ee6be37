// The component list: one record per line, field 1 its kind ("Page", "Tab",
// "Title", anything else a comment), field 2 its value. Both programs read it
// through these functions.
#pragma once

#include "TextList.h"

#include <functional>
#include <string>
#include <string_view>

namespace catalog {

// Calls visit with the fields of every line of bytes (split as line files
// are), in file order, until visit returns false. fields holds at most the
// first two, all that either program reads: the rest of a line is never
// split, however many fields it holds.
void ForEachRecord(std::string_view bytes, const std::function<bool(const TextList& fields)>& visit);

// The title the setup tool names a catalog's shortcuts by: field 2 of the
// first line whose field 1 is "Title", as bytes. Reads from the top and stops
// there. Throws EStringListError(0) when a line before it has no field at all
// (an empty or blank line), EStringListError(1) when there is no such record
// or it has no field 2.
std::string FirstTitle(std::string_view bytes);

} // namespace catalog
