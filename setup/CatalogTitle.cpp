#include "CatalogTitle.h"

#include "catalog/ComponentList.h"
#include "catalog/LineFile.h"
#include "catalog/TextEncoding.h"

std::string ReadCatalogTitle(const std::string& file)
{
    const std::string bytes = catalog::ReadFileBytes(file, catalog::kComponentListBudget);
    return catalog::DecodeText(catalog::FirstTitle(bytes), catalog::DetectEncoding(bytes));
}
