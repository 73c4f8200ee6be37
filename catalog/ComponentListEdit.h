// Edits of a component list's structure: a module or category added, renamed,
// moved or removed, the title set. The list stays a hand-written file, so an
// edit changes only the bytes it must: field 2 of a record, or whole lines it
// adds or removes. Every other byte stays: comments, unknown records, blank
// lines, fields behind a name, each line's own line end, a last line without
// one, the encoding (Windows-1252, UTF-8 with or without its mark, UTF-16 LE
// or BE with its mark). An added line takes the line end of the line before
// it (CR LF when the file has none). Each edit gives the new bytes of the
// whole file; undoing it is writing back the bytes it was given.
#pragma once

#include "Errors.h"
#include "TextEncoding.h"

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

// An edit that would make the list read otherwise than the user meant, or
// that the list cannot take: the message says why in plain words.
class EEditRefused : public Exception {
public:
    explicit EEditRefused(const std::string& message) : Exception(message) {}
};

class ComponentListText {
public:
    // Takes the file's bytes apart; never fails. The records are numbered as
    // the viewer reads them: a module per "Tab" record and a category per
    // "Page" record with a field 2, and a category without a record of its
    // own in front when "Tab" records come before any "Page".
    explicit ComponentListText(std::string_view bytes);

    struct Module {
        std::string name; // UTF-8
        int category = 0;
        int line = 0; // 0-based
    };
    struct Category {
        std::string name;  // UTF-8; empty for the one without a record
        int line = -1;     // its "Page" record's line; -1 for the one without
        std::vector<int> modules;
    };

    TextEncoding Encoding() const { return encoding_; }
    bool HasMark() const { return !mark_.empty(); }
    const std::vector<Module>& Modules() const { return modules_; }
    const std::vector<Category>& Categories() const { return categories_; }
    // Field 2 of the last "Title" record (what the window shows), UTF-8.
    std::optional<std::string> Title() const;
    // The lines as the line-file reader splits them, up to a NUL.
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // The first most fields of a line, UTF-8.
    std::vector<std::string> Fields(int line, int most) const;
    // The line a NUL ends, or -1 when the list holds none.
    int NulLine() const { return holdsNul_ ? LineCount() - 1 : -1; }

    // Each returns the new bytes of the whole file and leaves this object as
    // it is. Names and titles are UTF-8 and are written as JoinFields writes a
    // field. Each throws EEditRefused for a name CheckModuleName or
    // CheckCategoryName refuses, for an index out of range, and for a list
    // that holds a NUL (what follows it is never read, so no edit may write
    // the list).
    //
    // "Tab,<name>" after the category's last "Tab" record, or right after its
    // "Page" record when it has none.
    std::string AddModule(int category, std::string_view name) const;
    // "Page,<name>" after the last record of category after (its last "Tab"
    // record, or its "Page" record); with after -1, after the last category's
    // last record, or at the end of a list that has none.
    std::string AddCategory(int after, std::string_view name) const;
    // Field 2 of every "Tab" record that names the same module (modules of one
    // name share their files); everything behind it keeps its bytes.
    std::string RenameModule(int module, std::string_view name) const;
    std::string RenameCategory(int category, std::string_view name) const;
    // The record's whole line, removed and put after the other category's
    // last record as AddModule puts one.
    std::string MoveModule(int module, int category) const;
    // The record's line alone: its files and same-named records stay.
    std::string RemoveModule(int module) const;
    // The "Page" record's line and its modules' lines; the lines between them
    // that are no module (comments, blank lines, titles) stay.
    std::string RemoveCategory(int category) const;
    // Field 2 of every "Title" record (the window reads the last, the setup
    // tool the first), or "Title,<title>" as the first line when there is none.
    std::string SetTitle(std::string_view title) const;

    // Throws EEditRefused when name cannot be the name of a new module (or of
    // module renamed, whose own name and records are then no obstacle): empty,
    // holding a line break or NUL, not able to name a file (NamesFile), not
    // held by the list's encoding, or already the name of another module (in
    // any letter case: on Windows and on FAT drives that names the same files)
    // or of a category.
    void CheckModuleName(std::string_view name, int renamed = -1) const;
    // The same for a category (renamed: the category's index, or -1); a
    // category names no file.
    void CheckCategoryName(std::string_view name, int renamed = -1) const;
    // Throws EEditRefused for a title that is empty, holds a line break, cannot
    // name a file (the setup tool names launchers by it) or that the list's
    // encoding cannot hold.
    void CheckTitle(std::string_view title) const;

    // How the catalog model holds a name of this list: its bytes in the
    // list's encoding for a list of 8-bit text, the UTF-8 itself for UTF-16.
    // Empty when the encoding cannot hold it.
    std::optional<std::string> NameField(std::string_view name) const;

private:
    struct Line {
        std::u16string text;  // without its line end
        std::u16string brk;   // CR LF, LF, CR or empty (the last line)
    };
    struct Record {
        int line;
        std::size_t valueBegin; // span of field 2 in the line's text
        std::size_t valueEnd;
    };

    void CheckEditable() const;
    std::string ValueOf(const Record& record) const; // field 2, UTF-8
    std::string Text(std::u16string_view units) const; // UTF-8
    std::u16string Units(std::string_view utf8) const; // caller checked NameField
    std::string Bytes(const std::vector<Line>& lines) const;
    std::u16string FieldUnits(const Line& line, std::size_t end, std::string_view name) const;
    // Inserts text as a new line after line at (-1: before the first line).
    static void InsertLine(std::vector<Line>& lines, int at, std::u16string text);
    // Removes the lines whose flags are set; a file that ended without a line
    // end still does.
    static void RemoveLines(std::vector<Line>& lines, const std::vector<bool>& remove);
    std::string WithValues(const std::vector<Record>& records, std::string_view value) const;
    int LastLineOf(int category) const;
    const Category& CategoryAt(int category) const;
    const Module& ModuleAt(int module) const;

    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string mark_; // the byte-order mark's bytes, kept as they were
    std::string tail_; // a UTF-16 list's odd last byte
    bool holdsNul_ = false;
    std::vector<Line> lines_;
    std::vector<Module> modules_;
    std::vector<Category> categories_;
    std::vector<Record> moduleRecords_;   // by module
    std::vector<Record> categoryRecords_; // by category (unused for the one without)
    std::vector<Record> titles_;
};

// The bytes of a new component list holding only the title (UTF-8, CR LF).
// Throws EEditRefused as CheckTitle does.
std::string NewComponentList(std::string_view title);

// Makes a new catalog named title in parentFolder: the folder
// "<parentFolder>/<title>" (there already, or made) with Pictures, Disc and
// Prices, and in it "<title>.Tek" holding only the Title record
// (NewComponentList), never over a file already there. Returns the list's
// path. Throws EEditRefused for a title CheckTitle refuses or a list that is
// there already, EFCreateError for a folder or file that cannot be made.
std::string CreateCatalog(const std::string& parentFolder, const std::string& title);

// "The component list <path> was changed by another program since it was
// read": an edit that would write over that change is refused.
class EListChanged : public EEditRefused {
public:
    explicit EListChanged(const std::string& path);
};

// The component list as the program last read or wrote it.
struct HeldList {
    std::string path;
    std::string bytes;
    platform::FileIdentity identity;
};

// Reads the list at path within its budget. Throws as ReadFileBytes.
HeldList ReadHeldList(const std::string& path);

// Replaces the list by bytes through the atomic replace, unless it changed on
// disk since held was read or written: then EListChanged and nothing is
// written. A list whose bytes are still held's (saved again unchanged) is no
// change. Afterwards held holds bytes and what the file is now. Undoing an
// edit is writing its earlier bytes so. Throws as WriteFileBytes.
void WriteHeldList(HeldList& held, const std::string& bytes);

// Renames a module's picture, description and price file, those there are,
// from the module name from to to (names as they form paths): all or none.
// Refuses with EEditRefused, renaming nothing, when a file of the new name is
// there already. When one cannot be renamed, those renamed before it get
// their names back and EFCreateError names the file that could not be made.
void RenameModuleFiles(const std::string& catalogDir, const std::string& from, const std::string& to);

} // namespace catalog
