// Writing a catalog's edits back: every changed description and price file,
// in module order, the description of a module before its prices (the walk
// is catalog::Catalog::SaveChanges). Used when the catalog window closes
// (TTek::FormClose) and when the session or the process ends.
#pragma once

#include <functional>
#include <string>

class TTek;

// Saves with nobody to ask: every changed file that can be written is
// written; a file another program changed since it was read keeps that
// version and gets the user's beside it (catalog::ConflictPath). Each failure
// and each such file is told to report as one line. False when a file could
// not be written.
bool SaveUnattended(TTek& window, const std::function<void(const std::string& line)>& report);
