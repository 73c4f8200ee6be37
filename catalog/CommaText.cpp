/*
 * Reads and writes comma text. One template splitter drives the whole-line, leading-field and
 * per-field readers. AppendField and JoinFields write fields back so that splitting the result
 * gives them again, except for a trailing empty field after others.
 */
#include "CommaText.h"

#include <limits>

namespace catalog {
namespace {

bool IsBlank(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // NUL lies outside the range, so a 0 byte is an ordinary character inside a field.
    return b >= 0x01 && b <= 0x20;
}

// The one splitter: visit(field) for each field until it returns false.
template <typename Visit>
int SplitWith(std::string_view line, Visit&& visit)
{
    const std::size_t n = line.size();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(line[i]))
            ++i;
    };
    int count = 0;
    // One buffer serves every quoted field. The view handed to visit points into it, and it goes
    // stale at the next quoted field.
    std::string quoted;
    skipBlanks();
    while (i < n) {
        std::string_view field;
        if (line[i] == '"') {
            ++i;
            quoted.clear();
            // An unclosed quote runs the field to the end of the line.
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        quoted += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    // No blanks are skipped behind a closing quote here, so text right after it,
                    // as in "a"b, becomes a field of its own.
                    break;
                }
                quoted += line[i++];
            }
            field = quoted;
        } else {
            const std::size_t start = i;
            while (i < n && !IsBlank(line[i]) && line[i] != ',')
                ++i;
            field = line.substr(start, i - start);
        }
        ++count;
        if (!visit(field))
            break;
        skipBlanks();
        // Only one comma is taken per field. So "a,,b" gives "a", "" and "b", while the comma of
        // "a," ends the line with no field behind it.
        if (i < n && line[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    // The count includes the field whose visit returned false.
    return count;
}

} // namespace

void SplitFields(const std::string& line, TextList& fields)
{
    SplitLeadingFields(line, fields, std::numeric_limits<int>::max());
}

void SplitLeadingFields(std::string_view line, TextList& fields, int most)
{
    fields.Clear();
    if (most <= 0)
        return;
    SplitWith(line, [&](std::string_view field) {
        fields.Add(std::string(field));
        // Returning false once most fields are held stops the split before the rest of the line is
        // read.
        return fields.Count() < most;
    });
}

int ForEachField(std::string_view line, const std::function<bool(std::string_view field)>& visit)
{
    return SplitWith(line, visit);
}

void AppendField(std::string& line, std::string_view text)
{
    bool quote = false;
    for (char c : text)
        if (IsBlank(c) || c == '"' || c == ',') {
            quote = true;
            break;
        }
    if (!quote) {
        line += text;
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

std::string JoinFields(const TextList& fields)
{
    // Without the quotes, a lone empty field would write an empty line, which splits into no
    // fields at all.
    if (fields.Count() == 1 && fields.Get(0).empty())
        return "\"\"";
    std::string result;
    for (const std::string& text : fields) {
        AppendField(result, text);
        result += ',';
    }
    if (!result.empty())
        result.pop_back();
    return result;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

} // namespace catalog
