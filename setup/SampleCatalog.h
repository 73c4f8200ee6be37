// The sample catalog installed beside the programs. On Windows it lies under
// Program Files, which a standard user cannot write (and a 64-bit program
// gets no file virtualisation there), so its edits could never be saved: the
// setup window's first start copies it to the user's catalogs folder.
#pragma once

#include <string>

namespace setup {

// "Sample Catalog" in the running program's folder.
std::string InstalledSampleCatalog();

// Copies the catalog folder sample, with its files and folders (links left
// out), to the folder "Sample Catalog" in catalogs, made with its parents,
// unless catalogs already holds a component list or there is no sample.
// Files are read whole within a budget and written as every catalog file is;
// an existing file is never replaced. True when the sample was copied.
bool ProvideSampleCatalog(const std::string& sample, const std::string& catalogs);

} // namespace setup
