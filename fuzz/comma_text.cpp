// Comma text and the text list: whatever a line holds, the fields read from it
// are written so that reading them again gives them back, and a list answers
// an index outside it with EStringListError, never with a stray read.
#include "Check.h"

#include "catalog/CommaText.h"
#include "catalog/Errors.h"
#include "catalog/OfferList.h"
#include "catalog/TextList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using catalog::TextList;

// What reading back the comma text of fields gives: the fields, except that a
// trailing empty field after others is written as a closing comma only.
TextList AfterRoundTrip(const TextList& fields)
{
    TextList expected = fields;
    if (expected.Count() > 1 && expected.Get(expected.Count() - 1).empty())
        expected.Delete(expected.Count() - 1);
    return expected;
}

void CheckRoundTrip(const TextList& fields)
{
    TextList again;
    catalog::SplitFields(catalog::JoinFields(fields), again);
    FUZZ_CHECK(again == AfterRoundTrip(fields));
}

// Walks the list with indexes taken from the input, against a plain vector.
void CheckIndexes(TextList list, std::string_view steps)
{
    std::vector<std::string> model(list.begin(), list.end());
    for (unsigned char step : steps) {
        const int index = static_cast<int>(step % 8) - 2; // -2 .. 5: around small lists' bounds
        const bool inside = index >= 0 && index < static_cast<int>(model.size());
        bool threw = false;
        try {
            if (step & 0x80) {
                list.Delete(index);
                model.erase(model.begin() + index);
            } else {
                FUZZ_CHECK(list.Get(index) == model[static_cast<std::size_t>(index)]);
            }
        } catch (const catalog::EStringListError& error) {
            threw = true;
            FUZZ_CHECK(error.Message() == "List index out of bounds (" + std::to_string(index) + ")");
        }
        FUZZ_CHECK(threw == !inside);
        FUZZ_CHECK(list.Items() == model);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The input as one line of comma text.
    TextList fields;
    catalog::SplitFields(input, fields);
    for (const std::string& field : fields)
        FUZZ_CHECK(field.size() <= input.size());
    CheckRoundTrip(fields);
    // A price line made into an offer straight from its bytes holds the same
    // fields.
    catalog::OfferList offers;
    FUZZ_CHECK(offers.push_back_line(input) == fields.Count());
    FUZZ_CHECK(offers.size() == (fields.Empty() ? 0u : 1u));
    if (!fields.Empty())
        FUZZ_CHECK(offers[0] == fields);

    // The input as a list of any texts, one per NUL-separated part: quotes,
    // commas and blanks of every kind inside a field.
    TextList texts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i)
        if (i == input.size() || input[i] == '\0') {
            texts.Add(input.substr(start, i - start));
            start = i + 1;
        }
    CheckRoundTrip(texts);

    // A few steps: each failing one throws, and throwing is what costs here.
    CheckIndexes(fields, std::string_view(input).substr(0, 12));
    return 0;
}
