// Description files: free text, not split into fields.
#pragma once

#include <string>

namespace catalog {

// bytes up to the first NUL, with every CR LF, lone CR and lone LF made CR LF.
std::string NormalizeLineBreaks(const std::string& bytes);

// The text of a description file, normalized as above, read within
// kDescriptionBudget. Throws EFOpenError (EFOpenRefused included).
std::string ReadDescriptionFile(const std::string& path);

// Replaces the file by text byte for byte, atomically (as WriteFileBytes).
void WriteDescriptionFile(const std::string& path, const std::string& text);

} // namespace catalog
