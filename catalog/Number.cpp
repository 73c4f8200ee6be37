#include "Number.h"

#include "Errors.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace catalog {
namespace {

std::atomic<char> g_decimalSeparator{'.'};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// MinGW's std::from_chars reads a long double only to a double's precision and
// range ("1E500" fails there); its own strtold reads the whole of it. The text
// is digits, "e" and an exponent, so no locale is involved.
std::from_chars_result FromChars(const std::string& text, long double& value)
{
#ifdef __MINGW32__
    char* end = nullptr;
    errno = 0;
    value = __mingw_strtold(text.c_str(), &end);
    const std::errc error = errno == ERANGE ? std::errc::result_out_of_range
        : end == text.c_str()               ? std::errc::invalid_argument
                                            : std::errc();
    return {text.data() + (end - text.c_str()), error};
#else
    return std::from_chars(text.data(), text.data() + text.size(), value);
#endif
}

} // namespace

void SetDecimalSeparator(char separator)
{
    g_decimalSeparator = separator;
}

char DecimalSeparator()
{
    return g_decimalSeparator;
}

long double ReadNumber(const std::string& text, char decimalSeparator)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;

    // The number is rebuilt in the locale-free form from_chars reads, so the
    // one rounding to extended precision happens there, exactly.
    std::string normal;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            normal += '-';
        ++i;
    }
    bool tookSomething = false;
    std::string digits;
    while (i < n && IsDigit(text[i])) {
        digits += text[i++];
        tookSomething = true;
    }
    long long fractionDigits = 0;
    if (i < n && text[i] == decimalSeparator) {
        ++i;
        tookSomething = true;
        while (i < n && IsDigit(text[i])) {
            digits += text[i++];
            ++fractionDigits;
        }
    }
    if (!tookSomething)
        throw EConvertError::NotAFloat(text);

    long long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        if (negative)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        throw EConvertError::NotAFloat(text);

    if (digits.empty())
        digits.push_back('0');
    normal += digits;
    normal += 'e';
    normal += std::to_string(exponent - fractionDigits);

    long double value = 0;
    const auto [end, error] = FromChars(normal, value);
    if (error == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large to hold is not a number.
        const auto firstSignificant = digits.find_first_not_of('0');
        const long long magnitude = static_cast<long long>(digits.size() - firstSignificant) + exponent - fractionDigits;
        if (magnitude > 0)
            throw EConvertError::NotAFloat(text);
        return normal.front() == '-' ? -0.0L : 0.0L;
    }
    if (error != std::errc() || end != normal.data() + normal.size() || std::isinf(value))
        throw EConvertError::NotAFloat(text);
    return value;
}

long double ReadNumber(const std::string& text)
{
    return ReadNumber(text, DecimalSeparator());
}

std::string RemoveCommas(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != ',')
            result += c;
    return result;
}

float PriceValue(const std::string& priceText)
{
    const long double value = ReadNumber(RemoveCommas(priceText));
    // From FLT_MAX plus half its last place on, rounding gives infinity.
    if (std::fabs(value) >= static_cast<long double>(FLT_MAX) + 0x1p103L)
        throw EOverflow();
    return static_cast<float>(value);
}

} // namespace catalog
