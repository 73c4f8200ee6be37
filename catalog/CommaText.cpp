#include "CommaText.h"

#include <limits>

namespace catalog {
namespace {

bool IsBlank(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x01 && b <= 0x20;
}

} // namespace

void SplitFields(const std::string& line, TextList& fields)
{
    SplitLeadingFields(line, fields, std::numeric_limits<int>::max());
}

void SplitLeadingFields(std::string_view line, TextList& fields, int most)
{
    fields.Clear();
    const std::size_t n = line.size();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(line[i]))
            ++i;
    };
    skipBlanks();
    while (i < n && fields.Count() < most) {
        std::string field;
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            const std::size_t start = i;
            while (i < n && !IsBlank(line[i]) && line[i] != ',')
                ++i;
            field.assign(line.substr(start, i - start));
        }
        fields.Add(std::move(field));
        skipBlanks();
        if (i < n && line[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
}

std::string JoinFields(const TextList& fields)
{
    if (fields.Count() == 1 && fields.Get(0).empty())
        return "\"\"";
    std::string result;
    for (const std::string& text : fields) {
        bool quote = false;
        for (char c : text)
            if (IsBlank(c) || c == '"' || c == ',') {
                quote = true;
                break;
            }
        if (quote) {
            result += '"';
            for (char c : text) {
                if (c == '"')
                    result += '"';
                result += c;
            }
            result += '"';
        } else {
            result += text;
        }
        result += ',';
    }
    if (!result.empty())
        result.pop_back();
    return result;
}

} // namespace catalog
