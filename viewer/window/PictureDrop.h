// A picture by drag and drop: a file dropped on a module sheet's picture
// becomes the module's picture file, and the sheet, its Info row and the
// picture's hint show it at once. Reached only by dropping; nothing else of
// the sheet's look or behaviour changes.
#pragma once

#include "pictures/DropTarget.h"

#include <functional>
#include <string>

class TTek;

namespace picturedrop {

// Asked before an existing picture file of the module is replaced by the
// file at source; true replaces it. Tests replace it so no box waits.
extern std::function<bool(TTek& window, int module, const std::string& source)> AskReplace;

// Makes the file at source the module's picture: refused with "Cannot create
// file <path>" for a module whose name forms no path, and with the errors of
// catalog::ReadNewPicture for a file that is no JPEG, before anything is
// asked or written; then AskReplace when a picture file exists, then
// catalog::ReplacePicture, then the window follows. Nothing is written after
// an error or a refusal.
void DropPicture(TTek& window, int module, const std::string& source);

} // namespace picturedrop
