/*
 * Holds a component list as 16-bit units split into lines that keep their own line ends, indexes
 * its "Page", "Tab" and "Title" records with where each value stands, and produces edited copies
 * of the list's bytes. Each edit first refuses what it cannot do (a NUL in the list, an unknown
 * index, a name that clashes or cannot be stored or be a file name). It then changes a copy of the
 * lines and writes them back in the list's own encoding, mark and trailing byte, leaving lines_
 * untouched. WriteHeldList puts such bytes on disk only when the file still holds what was read,
 * and CreateCatalog and RenameModuleFiles manage the folders and module files around a list.
 */
#include "ComponentListEdit.h"

#include "CatalogPaths.h"
#include "CommaText.h"
#include "LineFile.h"

#include "platform/FileRename.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

namespace catalog {
namespace {

// The list is held as 16-bit units: a UTF-16 list's own, or one per byte of
// a list of 8-bit text. The comma-text rules look only at ASCII, which both
// forms hold alike, so one reader serves both.
bool IsBlank(char16_t c)
{
    return c >= 0x01 && c <= 0x20;
}

// begin and end bound the field as written, quotes included, in the line's units. text is the
// value with the quotes removed and doubled quotes made single.
struct FieldSpan {
    std::size_t begin = 0;
    std::size_t end = 0; // behind the closing quote, if any
    std::u16string text;
};

// The first most fields of line with where each stands, by the same steps as
// SplitLeadingFields.
std::vector<FieldSpan> SplitSpans(std::u16string_view line, std::size_t most)
{
    std::vector<FieldSpan> fields;
    const std::size_t n = line.size();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < n && IsBlank(line[i]))
            ++i;
    };
    skipBlanks();
    // Splitting stops at most fields, so with most set to 2 a comment line of any length costs
    // only its first two fields.
    while (i < n && fields.size() < most) {
        FieldSpan field;
        field.begin = i;
        if (line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field.text += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.text += line[i++];
            }
        } else {
            while (i < n && !IsBlank(line[i]) && line[i] != u',')
                ++i;
            field.text.assign(line.substr(field.begin, i - field.begin));
        }
        // end is taken before the following blanks and comma are skipped, so replacing [begin,
        // end) keeps the separators behind the field.
        field.end = i;
        fields.push_back(std::move(field));
        skipBlanks();
        if (i < n && line[i] == u',') {
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

bool IsUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

std::u16string UnitsOfBytes(std::string_view bytes)
{
    std::u16string units;
    units.reserve(bytes.size());
    // One unit per byte keeps every byte value, so Bytes writes an 8-bit list back unchanged.
    for (const char byte : bytes)
        units += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return units;
}

std::string Utf16LeBytes(std::u16string_view units)
{
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The line end given to inserted lines when no line of the list has one to copy.
const std::u16string kCrLf = u"\r\n";

} // namespace

ComponentListText::ComponentListText(std::string_view bytes)
{
    std::u16string units;
    // A UTF-16 list is recognised only by its byte-order mark, which mark_ keeps so it is written
    // back. Without such a mark, the bytes are read as 8-bit text.
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        encoding_ = bytes[0] == '\xFF' ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        mark_.assign(bytes.substr(0, 2));
        bytes.remove_prefix(2);
        const bool little = encoding_ == TextEncoding::Utf16Le;
        units.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            units += static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
        }
        // An odd last byte belongs to no unit; tail_ keeps it so Bytes can put it back.
        if (bytes.size() % 2 != 0)
            tail_.assign(bytes.substr(bytes.size() - 1));
    } else {
        // A UTF-8 byte-order mark is set aside the same way, so DetectEncoding never sees it.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            mark_.assign(bytes.substr(0, 3));
            bytes.remove_prefix(3);
        }
        encoding_ = DetectEncoding(bytes);
        units = UnitsOfBytes(bytes);
    }

    // Lines as the line-file reader splits them; a NUL ends what is read.
    for (std::size_t i = 0; i < units.size();) {
        Line line;
        const std::size_t start = i;
        while (i < units.size() && units[i] != u'\r' && units[i] != u'\n' && units[i] != 0)
            ++i;
        line.text = units.substr(start, i - start);
        // The NUL line is kept without a line end and everything behind it is dropped, so Bytes
        // would lose that part; CheckEditable refuses every edit of such a list.
        if (i < units.size() && units[i] == 0) {
            holdsNul_ = true;
            lines_.push_back(std::move(line));
            break;
        }
        const std::size_t breakStart = i;
        // A CR, an LF, or a CR followed by an LF each end one line. brk keeps exactly which, so
        // untouched lines are written back as they were.
        if (i < units.size() && units[i] == u'\r')
            ++i;
        if (i < units.size() && units[i] == u'\n')
            ++i;
        line.brk = units.substr(breakStart, i - breakStart);
        lines_.push_back(std::move(line));
    }

    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const std::vector<FieldSpan> fields = SplitSpans(lines_[index].text, 2);
        // Only lines with at least two fields are records; a bare "Tab" or a one-field comment is
        // left as plain text.
        if (fields.size() < 2)
            continue;
        const Record record {static_cast<int>(index), fields[1].begin, fields[1].end};
        std::string value = ValueOf(record);
        const std::u16string& kind = fields[0].text;
        if (kind == u"Page") {
            categories_.push_back(Category {std::move(value), record.line, {}});
            categoryRecords_.push_back(record);
        } else if (kind == u"Tab") {
            if (categories_.empty()) {
                // A "Tab" before any "Page" goes into a placeholder category with line -1 and an
                // empty name. The name checks skip it, and RenameCategory refuses to rename it.
                categories_.push_back(Category {});
                categoryRecords_.push_back(Record {-1, 0, 0});
            }
            const int category = static_cast<int>(categories_.size()) - 1;
            // categories_ with categoryRecords_, and modules_ with moduleRecords_, stay
            // index-parallel. A module's index is its place among all "Tab" records of the list.
            categories_.back().modules.push_back(static_cast<int>(modules_.size()));
            modules_.push_back(Module {std::move(value), category, record.line});
            moduleRecords_.push_back(record);
        } else if (kind == u"Title") {
            // Every Title record is kept: Title() reads the last one, and SetTitle rewrites them
            // all.
            titles_.push_back(record);
        }
    }
}

std::string ComponentListText::Text(std::u16string_view units) const
{
    // Units are laid out as little-endian bytes whatever the file's own byte order, because they
    // already hold whole values here.
    if (IsUtf16(encoding_))
        return DecodeText(Utf16LeBytes(units), TextEncoding::Utf16Le);
    // In 8-bit text each unit holds one byte, so narrowing gives back the file's bytes for
    // DecodeText.
    return DecodeText(std::string(units.begin(), units.end()), encoding_);
}

std::string ComponentListText::ValueOf(const Record& record) const
{
    // Records exist only for lines with two fields, and lines_ never changes, so index 1 is always
    // there.
    return Text(SplitSpans(lines_[static_cast<std::size_t>(record.line)].text, 2)[1].text);
}

std::vector<std::string> ComponentListText::Fields(int line, int most) const
{
    std::vector<std::string> fields;
    // at() throws std::out_of_range for a line number outside the list.
    for (const FieldSpan& field : SplitSpans(lines_.at(static_cast<std::size_t>(line)).text, static_cast<std::size_t>(most)))
        fields.push_back(Text(field.text));
    return fields;
}

std::optional<std::string> ComponentListText::Title() const
{
    if (titles_.empty())
        return std::nullopt;
    return ValueOf(titles_.back());
}

std::optional<std::string> ComponentListText::NameField(std::string_view name) const
{
    // A UTF-16 list can hold any character, so the name only needs to be valid UTF-8 and is
    // returned as it stands. An 8-bit list needs the name encoded into its own encoding, and
    // nullopt means some character has no place there.
    if (IsUtf16(encoding_))
        return IsValidUtf8(name) ? std::optional<std::string>(name) : std::nullopt;
    std::string bytes;
    if (!EncodeText(name, encoding_, bytes))
        return std::nullopt;
    return bytes;
}

std::u16string ComponentListText::Units(std::string_view utf8) const
{
    // For an 8-bit list, a name that cannot be encoded becomes no units at all. The Check methods
    // refuse such names before any edit reaches this point.
    if (!IsUtf16(encoding_))
        return UnitsOfBytes(NameField(utf8).value_or(std::string()));
    std::string bytes;
    EncodeText(utf8, TextEncoding::Utf16Le, bytes);
    std::u16string units;
    // Reading starts at byte 2, so the first two bytes of EncodeText's output are not taken as a
    // unit.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i])
                                       | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

std::string ComponentListText::Bytes(const std::vector<Line>& lines) const
{
    // The mark read at the start is written first, so the list keeps its mark, or its lack of one,
    // as before.
    std::string bytes = mark_;
    const bool utf16 = IsUtf16(encoding_);
    const bool little = encoding_ == TextEncoding::Utf16Le;
    // Each unit goes out in the list's own form: one byte for 8-bit text, or two bytes in the byte
    // order the mark gave.
    const auto put = [&](const std::u16string& units) {
        for (const char16_t unit : units) {
            if (!utf16) {
                bytes += static_cast<char>(unit);
            } else if (little) {
                bytes += static_cast<char>(unit & 0xFF);
                bytes += static_cast<char>(unit >> 8);
            } else {
                bytes += static_cast<char>(unit >> 8);
                bytes += static_cast<char>(unit & 0xFF);
            }
        }
    };
    for (const Line& line : lines) {
        put(line.text);
        put(line.brk);
    }
    return bytes + tail_;
}

std::u16string ComponentListText::FieldUnits(const Line& line, std::size_t end, std::string_view name) const
{
    // JoinFields quotes the name when it holds a blank, a comma or a quote, and writes a lone
    // empty name as "".
    std::string field = JoinFields(TextList {std::string(name)});
    // Text right behind a closing quote begins a field of its own: a name
    // that was quoted stays quoted when something follows it directly.
    if (field.front() != '"' && end < line.text.size() && !IsBlank(line.text[end]) && line.text[end] != u',')
        field = Quoted(field);
    // Take a value written as Tab,"Old"x and renamed to New: end points at x, so the field is
    // written "New" and x stays a separate field rather than making Newx.
    return Units(field);
}

void ComponentListText::InsertLine(std::vector<Line>& lines, int at, std::u16string text)
{
    // someBreak copies the first line end found in [from, to), so an inserted line matches the
    // list's style; it falls back to CRLF when no line has one.
    const auto someBreak = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (!lines[i].brk.empty())
                return lines[i].brk;
        return kCrLf;
    };
    if (lines.empty()) {
        lines.push_back(Line {std::move(text), kCrLf});
        return;
    }
    if (at < 0) {
        // at set to -1 puts the new line first.
        lines.insert(lines.begin(), Line {std::move(text), someBreak(0, lines.size())});
        return;
    }
    const auto before = static_cast<std::size_t>(at);
    // Otherwise the new line goes right after line at and takes that line's end.
    if (!lines[before].brk.empty()) {
        lines.insert(lines.begin() + at + 1, Line {std::move(text), lines[before].brk});
        return;
    }
    // After a last line without a line end: it gets the line end of the
    // nearest line before it that has one, and the file still ends without.
    std::u16string brk = kCrLf;
    for (std::size_t i = before; i-- > 0;)
        if (!lines[i].brk.empty()) {
            brk = lines[i].brk;
            break;
        }
    // For example, lines "A\n" and "B" with a line inserted after B become "A\n", "B\n" and the
    // new line with no end.
    lines[before].brk = brk;
    lines.insert(lines.begin() + at + 1, Line {std::move(text), {}});
}

void ComponentListText::RemoveLines(std::vector<Line>& lines, const std::vector<bool>& remove)
{
    // remove must hold one flag per line. A list that ended without a line end keeps doing so:
    // whichever line ends up last loses its line end.
    const bool endedOpen = !lines.empty() && lines.back().brk.empty();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!remove[i]) {
            if (kept != i)
                lines[kept] = std::move(lines[i]);
            ++kept;
        }
    lines.resize(kept);
    if (endedOpen && !lines.empty())
        lines.back().brk.clear();
}

void ComponentListText::CheckEditable() const
{
    if (holdsNul_)
        throw EEditRefused("The component list holds a NUL byte, and nothing behind it is ever read; "
                           "the program does not change such a list (remove the NUL in a text editor)");
}

const ComponentListText::Category& ComponentListText::CategoryAt(int category) const
{
    if (category < 0 || category >= static_cast<int>(categories_.size()))
        throw EEditRefused("The component list has no category " + std::to_string(category));
    return categories_[static_cast<std::size_t>(category)];
}

const ComponentListText::Module& ComponentListText::ModuleAt(int module) const
{
    if (module < 0 || module >= static_cast<int>(modules_.size()))
        throw EEditRefused("The component list has no module " + std::to_string(module));
    return modules_[static_cast<std::size_t>(module)];
}

int ComponentListText::LastLineOf(int category) const
{
    const Category& held = CategoryAt(category);
    // A category without modules ends at its Page line, otherwise at its last module's Tab line;
    // new lines for it go right behind that line.
    return held.modules.empty() ? held.line : modules_[static_cast<std::size_t>(held.modules.back())].line;
}

namespace {

void CheckLineBreaks(std::string_view name)
{
    // The view is built with length 3, so the NUL is one of the characters searched for instead of
    // ending the set.
    if (name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw EEditRefused("A name cannot hold a line break: it would split its line of the component list");
}

std::string SeparatorsText()
{
    return platform::HostPathStyle == platform::PathStyle::Windows ? "\"\\\", \"/\" or \":\"" : "\"/\"";
}

} // namespace

void ComponentListText::CheckModuleName(std::string_view name, int renamed) const
{
    if (name.empty())
        throw EEditRefused("A module needs a name");
    CheckLineBreaks(name);
    const std::optional<std::string> field = NameField(name);
    if (!field)
        throw EEditRefused(Quoted(name) + " holds a character that this component list's encoding "
                           "(Windows-1252) cannot hold");
    // Where file names are text, the name itself is tested; otherwise the test uses the bytes the
    // list would store for it.
    if (!NamesFile(platform::FileNamesAreText ? std::string(name) : *field))
        throw EEditRefused(Quoted(name) + " cannot name a file: a module's picture, description and price file "
                           "are named after it, so its name may not hold " + SeparatorsText()
                           + " nor be \".\" or \"..\"");
    // When renaming, every module that carries the old name is skipped, duplicates included, since
    // RenameModule renames them all together.
    const std::string* own = renamed >= 0 ? &ModuleAt(renamed).name : nullptr;
    const std::string folded = FoldCase(name);
    for (const Module& module : modules_) {
        if (own != nullptr && module.name == *own)
            continue;
        if (module.name == name)
            throw EEditRefused("There is already a module named " + Quoted(name));
        // FoldCase touches only ASCII letters, so "Abc" and "abc" clash here, but names that
        // differ only in the case of other letters do not.
        if (FoldCase(module.name) == folded)
            throw EEditRefused("There is already a module named " + Quoted(module.name) + "; on Windows and on FAT "
                               "drives " + Quoted(name) + " names the same files");
    }
    for (const Category& category : categories_)
        if (category.line >= 0 && category.name == name)
            throw EEditRefused("There is already a category named " + Quoted(name));
}

void ComponentListText::CheckCategoryName(std::string_view name, int renamed) const
{
    if (name.empty())
        throw EEditRefused("A category needs a name");
    CheckLineBreaks(name);
    if (!NameField(name))
        throw EEditRefused(Quoted(name) + " holds a character that this component list's encoding "
                           "(Windows-1252) cannot hold");
    for (std::size_t i = 0; i < categories_.size(); ++i)
        if (static_cast<int>(i) != renamed && categories_[i].line >= 0 && categories_[i].name == name)
            throw EEditRefused("There is already a category named " + Quoted(name));
    for (const Module& module : modules_)
        if (module.name == name)
            throw EEditRefused("There is already a module named " + Quoted(name));
}

void ComponentListText::CheckTitle(std::string_view title) const
{
    if (title.empty())
        throw EEditRefused("A catalog needs a title");
    CheckLineBreaks(title);
    if (!NameField(title))
        throw EEditRefused(Quoted(title) + " holds a character that this component list's encoding "
                           "(Windows-1252) cannot hold");
    // Unlike a module name, a title is tested for NamesFile as given, never in the list's
    // encoding.
    if (!NamesFile(std::string(title)))
        throw EEditRefused(Quoted(title) + " cannot name a file, and pdInstall names the catalog's launchers by "
                           "its title: it may not hold " + SeparatorsText() + " nor be \".\" or \"..\"");
}

std::string ComponentListText::WithValues(const std::vector<Record>& records, std::string_view value) const
{
    // Replacing a value changes no line count, so each record's line index still finds its line in
    // the copy.
    std::vector<Line> lines = lines_;
    for (const Record& record : records) {
        // A record that already holds the value keeps its bytes, quotes and all.
        if (ValueOf(record) == value)
            continue;
        Line& line = lines[static_cast<std::size_t>(record.line)];
        // Only the value's span is replaced. The kind field, blanks, separators and anything after
        // the value stay as they were.
        line.text.replace(record.valueBegin, record.valueEnd - record.valueBegin,
                          FieldUnits(line, record.valueEnd, value));
    }
    return Bytes(lines);
}

std::string ComponentListText::AddModule(int category, std::string_view name) const
{
    CheckEditable();
    // LastLineOf runs before the name is checked, so an unknown category is reported before a bad
    // name.
    const int after = LastLineOf(category);
    CheckModuleName(name);
    std::vector<Line> lines = lines_;
    // FieldUnits gets an empty line, so nothing follows the field, and it is quoted only when
    // JoinFields quotes it.
    InsertLine(lines, after, u"Tab," + FieldUnits(Line {}, 0, name));
    return Bytes(lines);
}

std::string ComponentListText::AddCategory(int after, std::string_view name) const
{
    CheckEditable();
    // With after below 0, the category goes behind the last existing one, or behind the list's
    // last line when there is none. An empty list gives -1, which InsertLine handles as an empty
    // list.
    int at = static_cast<int>(lines_.size()) - 1;
    if (after >= 0)
        at = LastLineOf(after);
    else if (!categories_.empty())
        at = LastLineOf(static_cast<int>(categories_.size()) - 1);
    CheckCategoryName(name);
    std::vector<Line> lines = lines_;
    InsertLine(lines, at, u"Page," + FieldUnits(Line {}, 0, name));
    return Bytes(lines);
}

std::string ComponentListText::RenameModule(int module, std::string_view name) const
{
    CheckEditable();
    const std::string old = ModuleAt(module).name;
    // Bytes(lines_) rebuilds the file as it was read, since CheckEditable has ruled out a NUL, so
    // renaming to the same name changes nothing.
    if (old == name)
        return Bytes(lines_);
    CheckModuleName(name, module);
    std::vector<Record> records;
    // Every module with the old name is renamed, so duplicates keep sharing one set of files.
    for (std::size_t i = 0; i < modules_.size(); ++i)
        if (modules_[i].name == old)
            records.push_back(moduleRecords_[i]);
    return WithValues(records, name);
}

std::string ComponentListText::RenameCategory(int category, std::string_view name) const
{
    CheckEditable();
    const Category& held = CategoryAt(category);
    if (held.line < 0)
        throw EEditRefused("The modules listed before the first category have no \"Page\" record whose name could "
                           "change; add a category and move them there");
    if (held.name == name)
        return Bytes(lines_);
    CheckCategoryName(name, category);
    return WithValues({categoryRecords_[static_cast<std::size_t>(category)]}, name);
}

std::string ComponentListText::MoveModule(int module, int category) const
{
    CheckEditable();
    const Module& moved = ModuleAt(module);
    const int after = LastLineOf(category);
    // LastLineOf has already run, so an unknown category is reported before this check.
    if (moved.category == category)
        throw EEditRefused("The module " + Quoted(moved.name) + " is already in that category");
    std::vector<Line> lines = lines_;
    // The whole line is copied, so the module's quoting and any fields after its name move with
    // it.
    InsertLine(lines, after, lines[static_cast<std::size_t>(moved.line)].text);
    std::vector<bool> remove(lines.size(), false);
    remove[static_cast<std::size_t>(moved.line + (after < moved.line ? 1 : 0))] = true;
    RemoveLines(lines, remove);
    return Bytes(lines);
}

std::string ComponentListText::RemoveModule(int module) const
{
    CheckEditable();
    const Module& removed = ModuleAt(module);
    std::vector<Line> lines = lines_;
    std::vector<bool> remove(lines.size(), false);
    remove[static_cast<std::size_t>(removed.line)] = true;
    RemoveLines(lines, remove);
    return Bytes(lines);
}

std::string ComponentListText::RemoveCategory(int category) const
{
    CheckEditable();
    const Category& removed = CategoryAt(category);
    std::vector<Line> lines = lines_;
    std::vector<bool> remove(lines.size(), false);
    // The placeholder category has no Page line; only its Tab lines are removed.
    if (removed.line >= 0)
        remove[static_cast<std::size_t>(removed.line)] = true;
    // Other lines among the category's records, such as comments and Title lines, stay.
    for (const int module : removed.modules)
        remove[static_cast<std::size_t>(modules_[static_cast<std::size_t>(module)].line)] = true;
    RemoveLines(lines, remove);
    return Bytes(lines);
}

std::string ComponentListText::SetTitle(std::string_view title) const
{
    CheckEditable();
    CheckTitle(title);
    // Every Title record gets the new title.
    if (!titles_.empty())
        return WithValues(titles_, title);
    std::vector<Line> lines = lines_;
    // A list without a Title gets one as its first line.
    InsertLine(lines, -1, u"Title," + FieldUnits(Line {}, 0, title));
    return Bytes(lines);
}

std::string NewComponentList(std::string_view title)
{
    // The empty list has no lines, so the inserted Title line, with a CRLF end, becomes the whole
    // file.
    return ComponentListText(std::string_view()).SetTitle(title);
}

std::string CreateCatalog(const std::string& parentFolder, const std::string& title)
{
    // NewComponentList runs first, so a title that SetTitle refuses stops everything before any
    // folder is made.
    const std::string bytes = NewComponentList(title);
    const std::string folder = platform::JoinPath(parentFolder, title);
    const std::string list = platform::JoinPath(folder, title + ".Tek");
    // This check comes before any folder is made. CreateNewFile's Exists result still covers a
    // list that appears in between.
    if (platform::NamesAnything(list))
        throw EEditRefused(list + " is there already (open it, or choose another title or folder)");
    for (const std::string& made : {folder, platform::JoinPath(folder, "Pictures"), platform::JoinPath(folder, "Disc"),
                                    platform::JoinPath(folder, "Prices")})
        if (platform::CreateFolder(made, made == folder) != 0)
            throw EFCreateError(made);
    switch (platform::CreateNewFile(list, bytes, std::string())) {
    case platform::CreateResult::Ok:
        return list;
    case platform::CreateResult::Exists:
        throw EEditRefused(list + " is there already (open it, or choose another title or folder)");
    case platform::CreateResult::CannotCreate:
        throw EFCreateError(list);
    case platform::CreateResult::WriteFailed:
        throw EWriteError();
    }
    // Reached only for a result outside the cases above.
    throw EFCreateError(list);
}

EListChanged::EListChanged(const std::string& path)
    : EEditRefused("The component list " + path + " was changed by another program since it was read")
{
}

HeldList ReadHeldList(const std::string& path)
{
    HeldList held;
    held.path = path;
    // The bytes and the identity come from the same read, so WriteHeldList can later tell whether
    // the file is still the one that was read.
    held.bytes = ReadFileBytes(path, kComponentListBudget, held.identity);
    return held;
}

void WriteHeldList(HeldList& held, const std::string& bytes)
{
    // A changed identity alone does not refuse the write: if the file now holds exactly the bytes
    // last read or written, the write goes ahead. A file that can no longer be read counts as
    // changed.
    if (platform::IdentityOf(held.path) != held.identity) {
        platform::FileIdentity now;
        std::string there;
        try {
            there = ReadFileBytes(held.path, kComponentListBudget, now);
        } catch (const Exception&) {
            throw EListChanged(held.path);
        }
        if (there != held.bytes)
            throw EListChanged(held.path);
    }
    WriteFileBytes(held.path, bytes);
    // held now describes the written file, so the next WriteHeldList compares against this write.
    held.bytes = bytes;
    held.identity = platform::IdentityOf(held.path);
}

void RenameModuleFiles(const std::string& catalogDir, const std::string& from, const std::string& to)
{
    const ModulePaths old = MakeModulePaths(catalogDir, from);
    const ModulePaths renamed = MakeModulePaths(catalogDir, to);
    // A name that cannot name files has no files to move, so nothing happens.
    if (!old.namesFiles || !renamed.namesFiles)
        return;
    struct Move {
        std::string from;
        std::string to;
    };
    std::vector<Move> moves;
    for (const auto& [source, target] : {std::pair {old.picture, renamed.picture},
                                         std::pair {old.description, renamed.description},
                                         std::pair {old.prices, renamed.prices}}) {
        // Missing files are skipped, since a module may have only some of its three.
        if (!platform::NamesAnything(source))
            continue;
        // On a file system that folds case, a new name in another case is
        // the file itself.
        if (platform::NamesAnything(target) && platform::IdentityOf(target) != platform::IdentityOf(source))
            throw EEditRefused(target + " is there already, so the module's files keep their names (move that "
                               "file away first)");
        moves.push_back(Move {source, target});
    }
    // Every target is checked before anything is renamed, so a refusal leaves all files as they
    // were. When a rename fails, the renames done so far are undone in reverse order before the
    // error is thrown.
    for (std::size_t done = 0; done < moves.size(); ++done) {
        if (platform::RenameNew(moves[done].from, moves[done].to) == platform::RenameResult::Ok)
            continue;
        for (std::size_t back = done; back-- > 0;)
            platform::RenameNew(moves[back].to, moves[back].from);
        throw EFCreateError(moves[done].to);
    }
}

} // namespace catalog
