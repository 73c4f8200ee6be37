#include "Csv.h"

#include "Catalog.h"

namespace catalog {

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
    std::string table = CsvRecord(header);
    for (int module = 0; module < catalog.ModuleCount(); ++module) {
        std::vector<std::string> row{DecodeText(catalog.At(module).name, catalog.encoding)};
        for (std::string& cell : catalog.SummaryCells(module))
            row.push_back(std::move(cell));
        table += CsvRecord(row);
    }
    return table;
}

} // namespace catalog
