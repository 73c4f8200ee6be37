// Find's folding: every character of a folded text leads back into the
// original, in order, a range of it to a range of the original, and folding a
// folded text changes nothing. The input is UTF-16, two bytes a unit, so
// lone surrogates and every plane come up.
#include "Check.h"

#include "find/Folding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);

    const FoldedText folded = Fold(text);
    FUZZ_CHECK(folded.sourceLength == text.size());
    const int length = static_cast<int>(folded.text.size());
    int previous = 0;
    for (int at = 0; at < length; ++at) {
        const int start = folded.SourceStart(at);
        FUZZ_CHECK(start >= previous && start < text.size());
        // Empty inside a character that folded to more than one.
        const int end = folded.SourceEnd(at, 1);
        FUZZ_CHECK(end >= start && end <= text.size());
        previous = start;
    }
    FUZZ_CHECK(folded.SourceEnd(0, length) == text.size());
    // Runs start where the mapping stops being one to one, in order.
    for (std::size_t run = 1; run < folded.runs.size(); ++run)
        FUZZ_CHECK(folded.runs[run].folded > folded.runs[run - 1].folded);

    FUZZ_CHECK(Fold(folded.text).text == folded.text);
    return 0;
}
