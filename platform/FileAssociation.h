// Making a program the handler of a file type. Windows: the registry keys of
// the type below HKEY_CURRENT_USER\Software\Classes (the per-user part of
// HKEY_CLASSES_ROOT). Freedesktop: a shared-mime-info package, one desktop
// entry per command and the user's mimeapps.list, all below DataHome() and
// ConfigHome().
#pragma once

#include <string>
#include <vector>

namespace platform {

// One command offered for the type. Windows: the verb "shell\<verb>" of the
// type's program identifier (open.id), whose command is the quoted program,
// a space and "%1" quoted. Freedesktop: a desktop entry id.desktop whose Exec
// is the quoted program followed by %f.
struct FileCommand {
    std::string id;      // file name without ".desktop", e.g. "Plugdex.1"
    std::string name;    // its Name
    std::string program; // path as given, not checked
    bool hidden = false; // NoDisplay=true: offered for the type only, not in menus
    std::string verb;    // Windows: the verb's key, e.g. "Open"
};

struct FileAssociation {
    std::string extension; // Windows: the type's key, e.g. ".Tek"
    std::string mimeType; // e.g. "application/x-plugdex-component-list"
    std::string comment;  // the type's description
    std::string glob;     // e.g. "*.tek"; matched in any letter case
    std::string subClassOf; // e.g. "text/plain", so text tools are offered too; may be empty
    std::string iconFile; // see IconName; empty for none
    FileCommand open;     // the default handler
    FileCommand edit;     // a further handler; none when its id is empty
};

struct AssociationFailure {
    enum class Kind {
        CannotCreate, // path could not be written
        ToolNotRun,   // path names a cache tool that could not be started
        ToolFailed,   // the cache tool at path ended with status
        CannotCreateKey, // Windows: the registry key path could not be opened or created
        CannotSetValue,  // Windows: the value named path could not be set ("" for a default value)
    };
    Kind kind = Kind::CannotCreate;
    std::string path;
    int status = 0;
};

// Windows: writes, in this order, with RegCreateKeyExW and RegSetValueExW,
// below HKEY_CURRENT_USER\Software\Classes:
//   <extension>                  default "<open.id>"
//   <extension>\OpenWithProgids  "<open.id>", empty (REG_NONE): the program
//                                in the type's "Open with" list
//   <open.id>                    default "<comment>", "EditFlags" 00 00 00 00
//   <open.id>\DefaultIcon        default "<iconFile>,0"
//   <open.id>\shell              default ""
//   <open.id>\shell\<open.verb>  "EditFlags" 01 00 00 00
//   ...\<open.verb>\command      default "\"<open.program>\" \"%1\""
//   and the same two steps for edit.
// A key that cannot be opened is reported (CannotCreateKey) and its values
// skipped; a value that cannot be set ends the writing (CannotSetValue), the
// values written so far staying. Then the shell is told (SHChangeNotify).
// Freedesktop: writes DataHome()/mime/packages/<open.id>.xml, DataHome()/applications/
// <open.id>.desktop and <edit.id>.desktop, and sets in ConfigHome()/
// mimeapps.list the open command as the type's default and both commands
// first among its added associations; every other line of that file is kept,
// and other programs added for the type stay after ours. Then refreshes the
// caches with update-mime-database and update-desktop-database when they are
// installed. Every step is tried; the failures are returned in order (none:
// success). Writing again gives the same files.
std::vector<AssociationFailure> WriteFileAssociation(const FileAssociation& association);

// mimeapps.list text with the type's default set to defaultId and addedIds
// put first in its added associations (earlier entries of the type kept after
// them, without repeats); sections are created when missing, every other line
// is kept as it is.
std::string UpdateMimeAppsList(const std::string& text, const std::string& mimeType,
                               const std::string& defaultId, const std::vector<std::string>& addedIds);

// Which program the system now opens the type's files with. Windows: the
// shell's answer (AssocQueryStringW, ASSOCSTR_EXECUTABLE, verb "open"), which
// also weighs the user's own "Always use this app" choice that no program may
// set; Ours when it names association.open.program (letter case and relative
// parts aside), Other with its path, Unknown when the shell names none.
// Freedesktop: always Unknown; the default written to mimeapps.list is the
// user's own choice there.
struct AssociationCheck {
    enum class State { Unknown, Ours, Other };
    State state = State::Unknown;
    std::string program; // the shell's program, when it named one
};
AssociationCheck CheckFileAssociation(const FileAssociation& association);

} // namespace platform
