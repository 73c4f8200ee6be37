// The component list reader both programs use: the list's text by its
// encoding (a mark is no part of the first line; UTF-16 is decoded), one
// record per line, its fields as comma text, and the setup tool's title
// lookup, which either finds the first "Title" record or fails with the index
// its contract names.
#include "Check.h"

#include "catalog/CommaText.h"
#include "catalog/ComponentList.h"
#include "catalog/Errors.h"
#include "catalog/LineFile.h"
#include "catalog/TextEncoding.h"
#include "catalog/TextList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using catalog::TextList;

// What FirstTitle must give: the title, or the index of its EStringListError.
struct TitleLookup {
    std::optional<std::string> title;
    long long errorIndex = -1;
};

TitleLookup ExpectedTitle(const std::vector<TextList>& records)
{
    for (const TextList& fields : records) {
        if (fields.Empty())
            return {std::nullopt, 0};
        if (fields.Get(0) == "Title") {
            if (fields.Count() < 2)
                return {std::nullopt, 1};
            return {fields.Get(1), -1};
        }
    }
    return {std::nullopt, 1};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const catalog::ListText list = catalog::DecodeList(std::string(file));
    const std::string& bytes = list.records;
    // Without a mark the records are the file itself, as they always were.
    if (file.starts_with("\xEF\xBB\xBF"))
        FUZZ_CHECK(bytes == file.substr(3));
    else if (!file.starts_with("\xFF\xFE") && !file.starts_with("\xFE\xFF"))
        FUZZ_CHECK(bytes == file);
    FUZZ_CHECK(list.encoding == catalog::TextEncoding::Utf8 || list.encoding == catalog::TextEncoding::Windows1252);

    std::vector<TextList> records;
    catalog::ForEachRecord(bytes, [&](const TextList& fields) {
        records.push_back(fields);
        return true;
    });

    // One record per line, each the first two fields of its line (all that
    // is ever read of it).
    catalog::TextList lines;
    catalog::SplitLines(std::string(bytes), lines);
    FUZZ_CHECK(static_cast<int>(records.size()) == lines.Count());
    for (int i = 0; i < lines.Count(); ++i) {
        TextList fields;
        catalog::SplitFields(lines.Get(i), fields);
        while (fields.Count() > 2)
            fields.Delete(fields.Count() - 1);
        FUZZ_CHECK(records[static_cast<std::size_t>(i)] == fields);
    }

    // A visitor that stops sees no further record.
    std::size_t seen = 0;
    const std::size_t stopAfter = size % 4 + 1;
    catalog::ForEachRecord(bytes, [&](const TextList&) { return ++seen < stopAfter; });
    FUZZ_CHECK(seen == std::min(stopAfter, records.size()));

    const TitleLookup expected = ExpectedTitle(records);
    try {
        const std::string title = catalog::FirstTitle(bytes);
        FUZZ_CHECK(expected.title && title == *expected.title);
    } catch (const catalog::EStringListError& error) {
        FUZZ_CHECK(!expected.title);
        FUZZ_CHECK(error.Message() == "List index out of bounds (" + std::to_string(expected.errorIndex) + ")");
    }
    return 0;
}
