// What the setup window's buttons do, as plain functions of the window's
// texts, so the window only gathers them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace setup {

// Makes the viewer the handler of ".Tek" files, with the commands "Open"
// (viewer) and "Edit" (editor); the paths are taken as given. Throws a
// catalog::Exception listing, a line each, what could not be written; an
// empty editor makes no "Edit" command and is reported first. When
// all was written but the system still opens ".Tek" files with another
// program (Windows: the user once chose it with "Always use this app"), tells
// AssociationNotTaken how to choose the viewer instead.
void MakeFileAssociation(const std::string& viewer, const std::string& editor);

// Shows the text in an information box, with a button that opens the
// system's default apps settings. Tests put a recorder here.
extern std::function<void(const std::string& text)> AssociationNotTaken;

// A ticked row of the window's list: a component list's folder and name.
struct ListRow {
    std::string folder;
    std::string file;
};

// One launcher per row on the desktop, named after the list's title, that
// starts viewer with the list. A list that can't be read or has no title, and
// a launcher that can't be written, do not stop the others; every failure is
// thrown at the end, a line each naming its file, in one catalog::Exception.
// A bad viewer path (its icon location) ends the press at the row it is
// found. A missing desktop folder is made first (with its parents); one that
// can't be made ends the press with EInOutError before any launcher.
void MakeDesktopShortcuts(const std::vector<ListRow>& rows, const std::string& viewer);

// The same in the start menu's folder "Tektronix", made first (an existing
// one is used). A folder that can't be made ends the press with
// EInOutError before any launcher.
void MakeStartMenuShortcuts(const std::vector<ListRow>& rows, const std::string& viewer);

// The desktop and the start menu folder, each followed by the separator.
std::string DesktopFolder();
std::string StartMenuFolder();

} // namespace setup
