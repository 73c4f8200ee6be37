// CSV records: whatever bytes the fields hold, a small RFC 4180 reader gives
// back exactly the fields of every record written, and a field is quoted
// exactly when it holds a comma, a quote, CR or LF. The input is records
// separated by "\n--\n", their fields by the byte 0x1F.
#include "Check.h"

#include "catalog/Csv.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

constexpr std::string_view kRecordSeparator = "\n--\n";
constexpr char kFieldSeparator = '\x1F';

std::vector<std::string> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + separator.size());
    }
}

// RFC 4180, strictly: every record ends with CR LF; a quoted field doubles its
// quotes and is followed by a comma or the record's end; an unquoted field
// holds no quote, CR or LF. Aborts on anything else.
Records Read(std::string_view csv)
{
    Records records;
    std::size_t at = 0;
    while (at < csv.size()) {
        std::vector<std::string> fields;
        for (;;) {
            std::string field;
            if (at < csv.size() && csv[at] == '"') {
                for (++at;; ++at) {
                    FUZZ_CHECK(at < csv.size());
                    if (csv[at] != '"') {
                        field += csv[at];
                        continue;
                    }
                    if (at + 1 < csv.size() && csv[at + 1] == '"') {
                        field += '"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
            } else {
                while (at < csv.size() && csv[at] != ',' && csv[at] != '\r') {
                    FUZZ_CHECK(csv[at] != '"' && csv[at] != '\n');
                    field += csv[at++];
                }
            }
            fields.push_back(std::move(field));
            FUZZ_CHECK(at < csv.size());
            if (csv[at] == ',') {
                ++at;
                continue;
            }
            FUZZ_CHECK(csv.substr(at, 2) == "\r\n");
            at += 2;
            break;
        }
        records.push_back(std::move(fields));
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Records records;
    std::string csv;
    for (const std::string& record : Split(input, kRecordSeparator)) {
        records.push_back(Split(record, std::string_view(&kFieldSeparator, 1)));
        for (const std::string& field : records.back()) {
            const std::string written = catalog::CsvField(field);
            if (field.find_first_of(",\"\r\n") == std::string::npos)
                FUZZ_CHECK(written == field);
            else
                FUZZ_CHECK(written.size() >= field.size() + 2 && written.front() == '"' && written.back() == '"');
        }
        const std::string line = catalog::CsvRecord(records.back());
        FUZZ_CHECK(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0);
        csv += line;
    }
    FUZZ_CHECK(Read(csv) == records);
    return 0;
}
