/*
 * Walks a component list's lines as two-field records through the line-file and comma-text
 * readers; FirstTitle stops that walk at the first "Title" record.
 */
#include "ComponentList.h"

#include "CommaText.h"
#include "Errors.h"
#include "LineFile.h"

namespace catalog {

void ForEachRecord(std::string_view bytes, const std::function<bool(const TextList& fields)>& visit)
{
    TextList fields;
    ForEachLine(bytes, [&](std::string_view line) {
        // fields is reused for every line, and only the first two fields of each line are split.
        SplitLeadingFields(line, fields, 2);
        return visit(fields);
    });
}

std::string FirstTitle(std::string_view bytes)
{
    std::string title;
    bool found = false;
    ForEachRecord(bytes, [&](const TextList& fields) {
        // A line without fields has no field 1 to compare.
        if (fields.Get(0) != "Title")
            return true;
        title = fields.Get(1);
        found = true;
        return false;
    });
    if (!found)
        throw EStringListError(1);
    return title;
}

} // namespace catalog
