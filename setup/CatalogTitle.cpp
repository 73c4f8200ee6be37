#include "CatalogTitle.h"

#include "catalog/ComponentList.h"
#include "catalog/Errors.h"
#include "catalog/LineFile.h"
#include "catalog/TextEncoding.h"

std::string ReadCatalogTitle(const std::string& file)
{
    const catalog::ListText list = catalog::DecodeList(catalog::ReadFileBytes(file, catalog::kComponentListBudget));
    try {
        return catalog::DecodeText(catalog::FirstTitle(list.records), list.encoding);
    } catch (std::exception& error) {
        // "List index out of bounds (1)" alone leaves the user guessing which list.
        catalog::AttachFile(error, file);
        throw;
    }
}
