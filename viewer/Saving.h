// Writing a catalog's edits back: every changed description and price file,
// in chain order, the description of a module before its prices. Used when
// the catalog window closes and when the session or the process ends.
#pragma once

#include <exception>
#include <functional>

struct TrackingRec;

// Writes the changed files of first and of every module after it. A module
// whose flags are both false is not touched; the flags are never reset.
// Without onFailure the first failure is thrown and ends the walk
// (EFCreateError "Cannot create file %s", EWriteError "Stream write error");
// with it each failure is passed on and the walk goes on with the next file.
// Either way a file that fails keeps its old contents.
void SaveChangedFiles(TrackingRec* first,
                      const std::function<void(const std::exception&)>& onFailure = {});
