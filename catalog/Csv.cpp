/*
 * Builds comma-separated text: CsvField quotes one field only when it must, CsvText guards a text
 * cell against being read as a formula, CsvRecord joins fields and ends the row with CR LF, and
 * SummaryCsv builds the module table from a catalog with these.
 */
#include "Csv.h"

#include "Catalog.h"

namespace catalog {

// A field with no comma, quote, CR or LF comes back unchanged; any other is wrapped in quotes with
// each quote doubled, so a"b becomes "a""b" and a,b becomes "a,b".
std::string CsvField(std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvText(std::string_view text)
{
    std::string cell;
    cell.reserve(text.size() + 1);
    // Only the first byte is tested, and an empty text gets no apostrophe.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        cell += '\'';
    cell += text;
    return cell;
}

std::string CsvRecord(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    line += "\r\n";
    return line;
}

std::string SummaryCsv(const Catalog& catalog, const std::vector<std::string>& header)
{
    // The header cells go through CsvField alone, not CsvText.
    std::string table = "\xEF\xBB\xBF" + CsvRecord(header);
    for (int module = 0; module < catalog.ModuleCount(); ++module) {
        std::vector<std::string> row{CsvText(DecodeText(catalog.At(module).name, catalog.encoding))};
        std::vector<std::string> cells = catalog.SummaryCells(module);
        // Low, its vendor, high, its vendor.
        for (std::size_t cell = 0; cell < cells.size(); ++cell)
            row.push_back(cell % 2 == 1 ? CsvText(cells[cell]) : std::move(cells[cell]));
        table += CsvRecord(row);
    }
    return table;
}

} // namespace catalog
