/*
 * Registers a file type for the current user the freedesktop way: a shared-mime-info package under
 * DataHome()/mime/packages, a desktop entry for each command under ApplicationsFolder(), and the
 * type's default and added applications in ConfigHome()/mimeapps.list. The list is edited line by
 * line through SetKey, so other sections and keys survive. Each failed write or tool run adds an
 * AssociationFailure and the remaining steps still run; update-mime-database and
 * update-desktop-database run last, on the folders just written. CheckFileAssociation returns a
 * default AssociationCheck here.
 */
#include "platform/FileAssociation.h"

#include "platform/DesktopEntry.h"
#include "platform/ExternalTool.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Folders.h"
#include "platform/ProgramLocation.h"
#include "platform/UserFolders.h"
#include "XmlText.h"

namespace platform {
namespace {

using posix::XmlEscaped;

std::string MimePackage(const FileAssociation& a)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    xml += "  <mime-type type=\"" + XmlEscaped(a.mimeType) + "\">\n";
    xml += "    <comment>" + XmlEscaped(a.comment) + "</comment>\n";
    if (!a.subClassOf.empty())
        xml += "    <sub-class-of type=\"" + XmlEscaped(a.subClassOf) + "\"/>\n";
    // The type's icon can only be a theme name; a picture file has no place here.
    if (const std::string icon = IconName(a.iconFile); !icon.empty() && icon.find('/') == std::string::npos)
        xml += "    <icon name=\"" + XmlEscaped(icon) + "\"/>\n";
    xml += "    <glob pattern=\"" + XmlEscaped(a.glob) + "\"/>\n";
    xml += "  </mime-type>\n</mime-info>\n";
    return xml;
}

std::string CommandEntry(const FileCommand& command, const std::string& mimeType)
{
    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += "Name=" + EscapeEntryValue(command.name) + "\n";
    // The program is run with the file as %f and no other arguments; its icon name comes from the
    // program's file name, e.g. /usr/bin/View gives view.
    entry += "Exec=" + EscapeEntryValue(ExecLine(command.program, {}, "%f")) + "\n";
    entry += "MimeType=" + EscapeEntryValue(mimeType) + ";\n";
    if (const std::string icon = IconName(command.program); !icon.empty())
        entry += "Icon=" + EscapeEntryValue(icon) + "\n";
    // NoDisplay hides the entry from menus while it still serves as a handler for the type.
    if (command.hidden)
        entry += "NoDisplay=true\n";
    return entry;
}

void Write(const std::string& path, const std::string& text, std::vector<AssociationFailure>& failures)
{
    // Both a folder and a file that cannot be made are reported as CannotCreate with code 0.
    if (CreateFolder(FolderOf(path), true) != 0 || ReplaceFile(path, text) != ReplaceResult::Ok)
        failures.push_back({AssociationFailure::Kind::CannotCreate, path, 0});
}

void Refresh(const std::string& tool, const std::string& folder, std::vector<AssociationFailure>& failures)
{
    // A tool not found on PATH is skipped without a failure; one that could not start, or exited
    // nonzero, is reported with its path and status.
    const std::string program = FindProgram(tool);
    if (program.empty())
        return;
    const ToolResult result = RunTool({program, folder});
    if (!result.started)
        failures.push_back({AssociationFailure::Kind::ToolNotRun, program, 0});
    else if (result.exitStatus != 0)
        failures.push_back({AssociationFailure::Kind::ToolFailed, program, result.exitStatus});
}

std::string Trimmed(const std::string& text)
{
    // Carriage returns are trimmed too, so lines of a file with CRLF endings compare equal.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsHeader(const std::string& line)
{
    const std::string t = Trimmed(line);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

// Sets key in every [section] of lines: the first line of the key becomes
// key=value(old values), later ones go; a section without it gets it after its
// last entry, and a missing section is appended.
template <typename MakeValue>
void SetKey(std::vector<std::string>& lines, const std::string& section, const std::string& key, MakeValue makeValue)
{
    const std::string header = "[" + section + "]";
    std::vector<std::size_t> keyLines;
    std::vector<std::string> oldValues;
    std::size_t firstHeader = std::string::npos;
    std::string current;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsHeader(lines[i])) {
            current = Trimmed(lines[i]);
            if (current == header && firstHeader == std::string::npos)
                firstHeader = i;
            continue;
        }
        const auto equals = lines[i].find('=');
        // Key lines are gathered from every section with this header, so a key repeated in a
        // repeated section ends up once, in its first line.
        if (current == header && equals != std::string::npos && Trimmed(lines[i].substr(0, equals)) == key) {
            keyLines.push_back(i);
            oldValues.push_back(Trimmed(lines[i].substr(equals + 1)));
        }
    }
    // makeValue gets the old values in file order, trimmed.
    const std::string line = key + "=" + makeValue(oldValues);
    if (!keyLines.empty()) {
        lines[keyLines.front()] = line;
        // Erasing from the back keeps the earlier indices valid; the loop stops before the first
        // key line, which now holds the new line.
        for (auto it = keyLines.rbegin(); it + 1 != keyLines.rend(); ++it)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*it));
        return;
    }
    if (firstHeader == std::string::npos) {
        // A blank line separates the new section from the text before it unless the last line is
        // already blank.
        if (!lines.empty() && !Trimmed(lines.back()).empty())
            lines.push_back("");
        lines.push_back(header);
        lines.push_back(line);
        return;
    }
    std::size_t insertAt = firstHeader + 1;
    // The key goes after the last non-blank line of the first matching section, ahead of blank
    // lines before the next header: [S], a=1, blank, [T] puts it right after a=1.
    for (std::size_t i = firstHeader + 1; i < lines.size() && !IsHeader(lines[i]); ++i) {
        if (!Trimmed(lines[i]).empty())
            insertAt = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

} // namespace

std::string UpdateMimeAppsList(const std::string& text, const std::string& mimeType,
                               const std::string& defaultId, const std::vector<std::string>& addedIds)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline yields no empty last line, so writing each line back with "\n" keeps the
    // text, and a text without one gains one.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    // The default is replaced outright, whatever it was.
    SetKey(lines, "Default Applications", mimeType, [&](const std::vector<std::string>&) { return defaultId + ";"; });
    // The new ids come first, then the old ones not already present: adding v.desktop to
    // a.desktop;v.desktop; gives v.desktop;a.desktop;.
    SetKey(lines, "Added Associations", mimeType, [&](const std::vector<std::string>& oldValues) {
        std::vector<std::string> ids = addedIds;
        for (const std::string& value : oldValues) {
            std::size_t from = 0;
            // Comparing with <= reads the piece after the last ';' as well, so a value without a
            // trailing ';' keeps its last id; empty pieces are dropped.
            while (from <= value.size()) {
                std::size_t to = value.find(';', from);
                if (to == std::string::npos)
                    to = value.size();
                const std::string id = Trimmed(value.substr(from, to - from));
                from = to + 1;
                // An empty piece counts as known, so it is never added.
                bool known = id.empty();
                for (const std::string& have : ids)
                    known = known || have == id;
                if (!known)
                    ids.push_back(id);
            }
        }
        std::string joined;
        for (const std::string& id : ids)
            joined += id + ";";
        return joined;
    });

    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

std::vector<AssociationFailure> WriteFileAssociation(const FileAssociation& association)
{
    std::vector<AssociationFailure> failures;
    const std::string data = DataHome();
    const std::string applications = ApplicationsFolder();

    // The mime package is named by the open command's id, so a second registration with that id
    // replaces it.
    Write(data + "/mime/packages/" + association.open.id + ".xml", MimePackage(association), failures);
    Write(applications + "/" + association.open.id + ".desktop", CommandEntry(association.open, association.mimeType), failures);
    if (!association.edit.id.empty())
        Write(applications + "/" + association.edit.id + ".desktop", CommandEntry(association.edit, association.mimeType), failures);

    const std::string listFile = ConfigHome() + "/mimeapps.list";
    std::string list;
    const ReadResult read = ReadWholeFile(listFile, list, kSettingsFileBudget);
    const std::string openFile = association.open.id + ".desktop";
    // A list that exists but was not read is left alone: rewriting it would
    // drop every other association in it.
    if (read == ReadResult::NotRegular || read == ReadResult::TooLarge)
        failures.push_back({AssociationFailure::Kind::CannotCreate, listFile, 0});
    else {
        std::vector<std::string> added = {openFile};
        if (!association.edit.id.empty())
            added.push_back(association.edit.id + ".desktop");
        // Any read result other than Ok, and not refused above, starts from an empty text.
        Write(listFile, UpdateMimeAppsList(read == ReadResult::Ok ? list : std::string(), association.mimeType,
                                           openFile, added), failures);
    }

    // The databases are refreshed after every file is written, so they see the new package and
    // entries.
    Refresh("update-mime-database", data + "/mime", failures);
    Refresh("update-desktop-database", applications, failures);
    return failures;
}

AssociationCheck CheckFileAssociation(const FileAssociation&)
{
    return {};
}

} // namespace platform
