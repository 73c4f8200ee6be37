// The catalog title that names a component list's shortcuts.
#pragma once

#include <string>

// Reads the component list at file from the top until the first line whose
// first field is "Title" and returns its second field, decoded to UTF-8 by the
// file's own encoding. Throws EFOpenError when the file cannot be read
// (EFOpenRefused when it is not a regular file or is larger than
// catalog::kComponentListBudget: such a list has no title),
// EStringListError(0) when a line before that record has no field at all (an
// empty or blank line), EStringListError(1) when there is no such record or it
// has no second field.
std::string ReadCatalogTitle(const std::string& file);
