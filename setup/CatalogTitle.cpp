#include "CatalogTitle.h"

#include "catalog/ComponentList.h"
#include "catalog/Errors.h"
#include "catalog/LineFile.h"
#include "catalog/TextEncoding.h"

std::string ReadCatalogTitle(const std::string& file)
{
    const std::string bytes = catalog::ReadFileBytes(file, catalog::kComponentListBudget);
    try {
        return catalog::DecodeText(catalog::FirstTitle(bytes), catalog::DetectEncoding(bytes));
    } catch (std::exception& error) {
        // "List index out of bounds (1)" alone leaves the user guessing which list.
        catalog::AttachFile(error, file);
        throw;
    }
}
