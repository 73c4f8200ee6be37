// The number rule of price texts.
#pragma once

#include <string>

namespace catalog {

// The decimal separator ReadNumber uses; "." until set. The programs set it
// from the user's locale at start and whenever the locale changes.
void SetDecimalSeparator(char separator);
char DecimalSeparator();

// Reads text as a number: spaces (0x20 only) around it, an optional sign,
// digits, the decimal separator and digits, an optional exponent "E"/"e" with
// sign and digits (digits taken only while the exponent is below 500). At
// least one digit or the separator is needed. The value is rounded once to
// extended precision (x86-64 long double: 64-bit mantissa). Throws
// EConvertError("'<text>' is not a valid floating point value") for anything
// else and for a value that overflows.
long double ReadNumber(const std::string& text, char decimalSeparator);
long double ReadNumber(const std::string& text);

// text without any "," (thousands separators are only ever commas).
std::string RemoveCommas(const std::string& text);

// A price text as the summary compares it: commas removed, ReadNumber, then
// rounded to single precision. Throws EConvertError (with the text after comma
// removal) and EOverflow("Floating point overflow") beyond single precision.
float PriceValue(const std::string& priceText);

} // namespace catalog
