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

// The fields joined by commas, then CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

// The Info list as a table: the header row (the column captions, UTF-8), then
// per module in file order its name (decoded from the component list's
// encoding) and its four summary cells as written.
std::string SummaryCsv(const Catalog& catalog, const std::vector<std::string>& header);

} // namespace catalog
