/*
 * Writes freedesktop desktop entries and menu files from the Windows-style shortcut data of
 * ShellLink. SaveShellLink drops enclosing quotes, splits the argument tail as the Windows shell
 * would, builds the Exec line from quoted arguments and escapes every value for the entry format.
 * IconName turns an icon file into a theme name unless it is already a picture file.
 * WriteMenuFolder makes a folder under ApplicationsFolder() plus a .directory and a .menu file
 * whose category X-name matches the Categories line SaveShellLink gives a launcher saved in that
 * folder.
 */
#include "platform/DesktopEntry.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Folders.h"
#include "platform/UserFolders.h"
#include "XmlText.h"

#include <sys/stat.h>

namespace platform {
namespace {

using posix::XmlEscaped;

std::string Unquoted(const std::string& text)
{
    // Only a pair enclosing the whole text is dropped: a lone " (size 1) and "a"b are returned
    // unchanged.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A command-line tail as the Windows shell hands it on: a text quoted as a
// whole is one argument, taken literally, since the quoted path of a file may
// itself hold a quote on this system; anything else is split at blanks, with
// double quotes grouping blanks into an argument.
std::vector<std::string> SplitArguments(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return {text.substr(1, text.size() - 2)};
    std::vector<std::string> arguments;
    std::string current;
    // A quote also sets this, so that "" between blanks yields an empty argument: a "" b gives a,
    // an empty argument, and b.
    bool inArgument = false;
    bool quoted = false;
    // Quotes themselves are dropped and toggle grouping, e.g. -x "my file" y gives -x, my file and
    // y.
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (IsBlank(c) && !quoted) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool WriteText(const std::string& path, const std::string& text)
{
    // Missing parent folders are made first; if that fails, nothing is written.
    if (CreateFolder(FolderOf(path), true) != 0)
        return false;
    return ReplaceFile(path, text) == ReplaceResult::Ok;
}

bool MakeExecutable(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Keeps the permission, setuid, setgid and sticky bits and copies each read bit to the execute
    // bit of the same class: 0644 gives 0755 (0444 >> 2 is 0111), and 0600 gives 0700.
    const mode_t mode = st.st_mode & 07777;
    return ::chmod(path.c_str(), mode | ((mode & 0444) >> 2)) == 0;
}

} // namespace

std::string EscapeEntryValue(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case ' ':
            // Only a leading space needs the \s escape; inner spaces stay literal, while
            // backslash, newline, CR and tab are escaped anywhere.
            out += i == 0 ? "\\s" : " ";
            break;
        default: out += c;
        }
    }
    return out;
}

std::string QuoteExecArgument(const std::string& argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::string ExecLine(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& fieldCode)
{
    std::string line = QuoteExecArgument(program);
    for (const std::string& argument : arguments)
        line += ' ' + QuoteExecArgument(argument);
    // The field code is left unquoted so the launcher expands it, e.g. %f.
    if (!fieldCode.empty())
        line += ' ' + fieldCode;
    return line;
}

std::string IconName(const std::string& iconFile)
{
    if (iconFile.empty())
        return {};
    std::string name = BaseName(iconFile);
    const auto dot = name.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot));
    // A picture file is kept as its full path; any other file gives a lower-cased name without
    // folder or extension, e.g. /opt/app/Tool.ICO gives tool.
    if (extension == ".svg" || extension == ".png" || extension == ".xpm")
        return iconFile;
    // dot > 0 keeps a name such as .icon whole instead of leaving it empty.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return LowerAscii(name);
}

bool SaveShellLink(const std::string& file, const ShellLink& link)
{
    std::string name = BaseName(file);
    const std::string suffix = ".desktop";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());

    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += "Name=" + EscapeEntryValue(name) + "\n";
    if (!link.description.empty())
        entry += "Comment=" + EscapeEntryValue(link.description) + "\n";
    // The Exec line is quoted first and then escaped as a value, so a backslash in the program
    // path ends up as four in the file.
    entry += "Exec=" + EscapeEntryValue(ExecLine(Unquoted(link.path), SplitArguments(link.arguments))) + "\n";
    if (const std::string folder = Unquoted(link.workingDirectory); !folder.empty())
        entry += "Path=" + EscapeEntryValue(folder) + "\n";
    if (const std::string icon = IconName(link.iconFile); !icon.empty())
        entry += "Icon=" + EscapeEntryValue(icon) + "\n";
    const std::string folder = FolderOf(file);
    // Only a launcher whose folder sits directly in ApplicationsFolder() gets a category, named
    // after that folder, which is what the matching .menu file includes.
    if (FolderOf(folder) == ApplicationsFolder() && !BaseName(folder).empty())
        entry += "Categories=X-" + EscapeEntryValue(BaseName(folder)) + ";\n";

    // Execute bits are added only after the entry was written; either failing gives false.
    return ReplaceFile(file, entry) == ReplaceResult::Ok && MakeExecutable(file);
}

MenuFolderResult WriteMenuFolder(const std::string& name)
{
    MenuFolderResult result;
    // If the folder cannot be made, no menu file is written and only folderError tells why.
    result.folderError = CreateFolder(ApplicationsFolder() + "/" + name, true);
    if (result.folderError != 0)
        return result;

    const std::string directoryFile = DataHome() + "/desktop-directories/" + name + ".directory";
    const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + EscapeEntryValue(name) + "\n";
    // A failed .directory file does not stop the .menu file; each failure is listed by its path.
    if (!WriteText(directoryFile, directory))
        result.failures.push_back(directoryFile);

    const std::string menuFile = ConfigHome() + "/menus/applications-merged/" + name + ".menu";
    // The submenu's Name, its .directory file and its X- category all derive from name,
    // XML-escaped, so the Include rule picks up launchers saved in that folder.
    const std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" + XmlEscaped(name) + "</Name>\n"
        "    <Directory>" + XmlEscaped(name) + ".directory</Directory>\n"
        "    <Include>\n"
        "      <Category>X-" + XmlEscaped(name) + "</Category>\n"
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    if (!WriteText(menuFile, menu))
        result.failures.push_back(menuFile);
    return result;
}

const char* LauncherSuffix()
{
    return ".desktop";
}

} // namespace platform
