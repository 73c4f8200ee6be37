// Line files and description text: lines never hold a line break or a NUL,
// lines written back with CR LF read as the same lines, a description's
// normalized text keeps its lines, and a file on disk reads as its bytes.
#include "Check.h"

#include "catalog/Description.h"
#include "catalog/LineFile.h"
#include "catalog/TextList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using catalog::TextList;

bool HoldsBreakOrNul(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string WithCrLf(const TextList& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string beforeNul = bytes.substr(0, bytes.find('\0'));

    TextList lines;
    catalog::SplitLines(bytes, lines);
    std::size_t held = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(!HoldsBreakOrNul(line));
        held += line.size();
    }
    FUZZ_CHECK(held <= beforeNul.size());
    // Every line ends with at most two break bytes, the last may have none.
    FUZZ_CHECK(beforeNul.size() <= held + 2 * static_cast<std::size_t>(lines.Count()));
    FUZZ_CHECK(lines.Empty() == beforeNul.empty());

    TextList again;
    catalog::SplitLines(WithCrLf(lines), again);
    FUZZ_CHECK(again == lines);

    // A visitor that stops early sees exactly the first lines.
    const int stopAfter = static_cast<int>(size % 5);
    int seen = 0;
    catalog::ForEachLine(bytes, [&](std::string_view line) {
        FUZZ_CHECK(seen < lines.Count() && line == lines.Get(seen));
        return ++seen < stopAfter;
    });
    FUZZ_CHECK(seen == std::min(std::max(stopAfter, 1), lines.Count()));

    const std::string normalized = catalog::NormalizeLineBreaks(bytes);
    FUZZ_CHECK(normalized.find('\0') == std::string::npos);
    for (std::size_t i = 0; i < normalized.size(); ++i) {
        if (normalized[i] == '\r')
            FUZZ_CHECK(i + 1 < normalized.size() && normalized[i + 1] == '\n');
        if (normalized[i] == '\n')
            FUZZ_CHECK(i > 0 && normalized[i - 1] == '\r');
    }
    FUZZ_CHECK(catalog::NormalizeLineBreaks(normalized) == normalized);
    TextList normalizedLines;
    catalog::SplitLines(normalized, normalizedLines);
    FUZZ_CHECK(normalizedLines == lines);

    const std::string path = fuzz::Scratch().Path() + "/lines.txt";
    fuzz::WriteFile(path, bytes);
    FUZZ_CHECK(catalog::ReadFileBytes(path, catalog::kPriceFileBudget) == bytes);
    TextList fromFile{"stale"};
    catalog::ReadLineFile(path, fromFile, catalog::kPriceFileBudget);
    FUZZ_CHECK(fromFile == lines);
    FUZZ_CHECK(catalog::ReadDescriptionFile(path) == normalized);
    return 0;
}
