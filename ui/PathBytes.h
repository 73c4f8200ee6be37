// Paths between the file system and the windows: the one place where a path's
// bytes become text and text becomes a path's bytes again. Windows: paths are
// UTF-8 in this program (the platform layer takes them so), and shown with
// the system's separators; never the ANSI code page. Elsewhere a path is
// bytes, and a name that is not valid UTF-8 does not survive QString (file
// dialogs give it with replacement characters), yet it is what the file
// system needs exactly.
#pragma once

#include "catalog/Errors.h"

#include <QString>

#include <string>

namespace ui {

// The path's bytes as text, for a dialog, a question or a tooltip. Windows:
// the UTF-8 text with the system's separators. Elsewhere each name of the
// path decoded as a catalog text is (catalog::DecodeText: UTF-8, else
// Windows-1252), so that PathBytes finds the same bytes again.
QString PathText(const std::string& path);

// A folder holds two or more entries whose names read as the one a text
// names (caf\xE9 and caf\xE8 both read "caf\uFFFD" in a file dialog), so the
// text cannot tell which is meant: "Folder <folder> holds more than one entry
// that reads "<name>"; rename one of them". The message is UTF-8.
class EAmbiguousName : public catalog::Exception {
public:
    EAmbiguousName(const QString& folder, const QString& name);
};

// The path named by text, as bytes. Windows: its UTF-8 form with the system's
// separators. Elsewhere its UTF-8 form where that names something; else, part
// by part, the entry of the folder whose name reads as that part, as Qt's file
// dialogs decode it (invalid bytes as U+FFFD) or as PathText shows it. A part
// that matches nothing keeps its UTF-8 form, so a path yet to be made comes
// out as typed. Throws EAmbiguousName when more than one entry matches.
std::string PathBytes(const QString& text);

} // namespace ui
