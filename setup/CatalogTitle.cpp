#include "CatalogTitle.h"

#include "catalog/CommaText.h"
#include "catalog/LineFile.h"
#include "catalog/TextEncoding.h"
#include "catalog/TextList.h"

std::string ReadCatalogTitle(const std::string& file)
{
    const std::string bytes = catalog::ReadFileBytes(file);
    catalog::TextList lines;
    catalog::SplitLines(bytes, lines);
    catalog::TextList fields;
    while (!lines.Empty()) {
        catalog::SplitFields(lines.Get(0), fields);
        if (fields.Get(0) == "Title")
            break;
        lines.Delete(0);
        fields.Clear();
    }
    return catalog::DecodeText(fields.Get(1), catalog::DetectEncoding(bytes));
}
