// The bytes of a path that reached the program as text. A file name that is
// not valid UTF-8 does not survive QString (file dialogs give it with
// replacement characters), yet it is what the file system needs exactly.
#pragma once

#include <QString>

#include <string>

namespace ui {

// The path named by text, as bytes: its UTF-8 form where that names
// something; else, part by part, the entry of the folder whose name decodes to
// that part, as Qt's file dialogs decode it or as a catalog text is shown
// (catalog::DecodeText). A part that matches nothing keeps its UTF-8 form, so a
// path yet to be made comes out as typed.
std::string PathBytes(const QString& text);

} // namespace ui
