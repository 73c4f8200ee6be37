// Comma-separated values as RFC 4180 has them, for exporting tables to
// spreadsheets: CR LF line ends, a field quoted when it holds a comma, a quote,
// CR or LF, its quotes doubled. Fields are bytes and pass through unchanged
// otherwise (the callers give UTF-8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace catalog {

class Catalog;

std::string CsvField(std::string_view field);

// A text cell (a name, a vendor) made safe for a spreadsheet: one that begins
// with "=", "+", "-", "@", a tab or CR would be taken for a formula there, so
// it gets a leading apostrophe, which spreadsheets show as nothing. Numbers
// are not passed through this: "-5" is a price.
std::string CsvText(std::string_view text);

// The fields joined by commas, then CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

// The Info list as a table, UTF-8 after a byte-order mark (which spreadsheets
// need to read it as UTF-8): the header row (the column captions), then per
// module in file order its name (decoded from the component list's encoding)
// and its four summary cells as written, the name and the vendors through
// CsvText.
std::string SummaryCsv(const Catalog& catalog, const std::vector<std::string>& header);

} // namespace catalog
