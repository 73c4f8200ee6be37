// The number rule and the price summary: a text reads as the number it spells
// or fails with EConvertError, whatever the decimal separator; a price is that
// number in single precision or fails as such; the summary names the first of
// the cheapest and the first of the dearest offers, or the first failure.
#include "Check.h"

#include "catalog/Errors.h"
#include "catalog/Number.h"
#include "catalog/PriceSummary.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The value of text, or nullopt when it fails with EConvertError; any other
// failure escapes and ends the run.
std::optional<long double> Read(const std::string& text, char separator)
{
    try {
        const long double value = catalog::ReadNumber(text, separator);
        FUZZ_CHECK(std::isfinite(value));
        return value;
    } catch (const catalog::EConvertError& error) {
        // A message is a C string: a NUL in the text ends it there.
        const std::string message = "'" + text + "' is not a valid floating point value";
        FUZZ_CHECK(error.Message() == message.substr(0, message.find('\0')));
        return std::nullopt;
    }
}

// Plain decimal notation with a short exponent, which strtold reads the same
// way: its value must be the one ReadNumber gives.
bool IsPlainDecimal(const std::string& text, std::string& trimmed)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::size_t i = 0;
    const std::size_t n = trimmed.size();
    auto digits = [&] {
        const std::size_t from = i;
        while (i < n && trimmed[i] >= '0' && trimmed[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < n && (trimmed[i] == '+' || trimmed[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < n && trimmed[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
        ++i;
        if (i < n && (trimmed[i] == '+' || trimmed[i] == '-'))
            ++i;
        const std::size_t exponent = digits();
        if (exponent == 0 || exponent > 3)
            return false;
    }
    return i == n;
}

void CheckNumber(const std::string& text)
{
    const std::optional<long double> value = Read(text, '.');

    // The same text with "." and "," swapped reads alike under ",".
    std::string swapped = text;
    for (char& c : swapped)
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    const std::optional<long double> commaValue = Read(swapped, ',');
    FUZZ_CHECK(value.has_value() == commaValue.has_value());
    if (value)
        FUZZ_CHECK(std::signbit(*value) == std::signbit(*commaValue) && *value == *commaValue);

    std::string trimmed;
    if (IsPlainDecimal(text, trimmed)) {
        errno = 0;
        const long double expected = std::strtold(trimmed.c_str(), nullptr);
        if (std::isinf(expected))
            FUZZ_CHECK(!value);
        else if (std::fabs(expected) >= LDBL_MIN)
            FUZZ_CHECK(value && *value == expected);
        else // too small to hold: zero, or the nearest subnormal
            FUZZ_CHECK(value && std::fabs(*value) <= LDBL_MIN);
    }
}

// The price of text, nullopt for EConvertError, +inf for EOverflow.
std::optional<float> Price(const std::string& text)
{
    try {
        const float value = catalog::PriceValue(text);
        FUZZ_CHECK(std::isfinite(value));
        const std::optional<long double> exact = Read(catalog::RemoveCommas(text), '.');
        FUZZ_CHECK(exact && value == static_cast<float>(*exact));
        return value;
    } catch (const catalog::EConvertError&) {
        FUZZ_CHECK(!Read(catalog::RemoveCommas(text), '.'));
        return std::nullopt;
    } catch (const catalog::EOverflow& error) {
        FUZZ_CHECK(error.Message() == "Floating point overflow");
        const std::optional<long double> exact = Read(catalog::RemoveCommas(text), '.');
        FUZZ_CHECK(exact && std::isinf(static_cast<float>(*exact)));
        return INFINITY;
    }
}

// The input's lines as price cells; a line of "#" alone is a row without one.
std::vector<std::optional<std::string>> Cells(const std::string& input)
{
    std::vector<std::optional<std::string>> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i)
        if (i == input.size() || input[i] == '\n') {
            std::string line = input.substr(start, i - start);
            if (line == "#")
                cells.emplace_back(std::nullopt);
            else
                cells.emplace_back(std::move(line));
            start = i + 1;
        }
    return cells;
}

void CheckSummary(const std::vector<std::optional<std::string>>& cells)
{
    // What the summary must give, from each cell on its own.
    std::vector<float> values;
    enum class Failure { None, NoCell, Convert, Overflow } failure = Failure::None;
    for (const auto& cell : cells) {
        if (!cell) {
            failure = Failure::NoCell;
            break;
        }
        const std::optional<float> value = Price(*cell);
        if (!value) {
            failure = Failure::Convert;
            break;
        }
        if (std::isinf(*value)) {
            failure = Failure::Overflow;
            break;
        }
        values.push_back(*value);
    }

    try {
        const catalog::PriceSummary summary = catalog::SummarizePrices(cells);
        FUZZ_CHECK(failure == Failure::None);
        catalog::PriceSummary expected;
        for (std::size_t row = 0; row < values.size(); ++row) {
            const int r = static_cast<int>(row);
            if (values[row] > -1.0f && (expected.highRow < 0 || values[row] > values[static_cast<std::size_t>(expected.highRow)]))
                expected.highRow = r;
            if (values[row] < 9999999.0f && (expected.lowRow < 0 || values[row] < values[static_cast<std::size_t>(expected.lowRow)]))
                expected.lowRow = r;
        }
        FUZZ_CHECK(summary == expected);
    } catch (const catalog::EStringListError& error) {
        FUZZ_CHECK(failure == Failure::NoCell && error.Message() == "List index out of bounds (0)");
    } catch (const catalog::EConvertError&) {
        FUZZ_CHECK(failure == Failure::Convert);
    } catch (const catalog::EOverflow&) {
        FUZZ_CHECK(failure == Failure::Overflow);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::optional<std::string>> cells = Cells(input);
    for (const auto& cell : cells)
        if (cell)
            CheckNumber(*cell);
    CheckSummary(cells);
    return 0;
}
