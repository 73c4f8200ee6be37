/*
 * Converts paths between file-system bytes and the text shown in windows. PathText decodes a byte
 * path one name at a time. PathBytes goes the other way: it first tries the text's UTF-8 form,
 * then matches each part against the entries of its folder under either decoding, so a name that
 * PathText showed or a file dialog gave maps back to its exact bytes. On Windows both only swap
 * separators.
 */
#include "PathBytes.h"

#include "catalog/TextEncoding.h"
#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace ui {
namespace {

QString NameText(const std::string& name)
{
    return QString::fromStdString(catalog::DecodeText(name, catalog::DetectEncoding(name)));
}

// True when either Qt's decoding or NameText's decoding reads the entry name as part, so text from
// a dialog and text from PathText both find the entry.
bool ReadsAs(const std::string& name, const QString& part)
{
    // QString::fromStdString is how Qt's dialogs decode a name: U+FFFD for
    // what is not UTF-8.
    return QString::fromStdString(name) == part || NameText(name) == part;
}

} // namespace

EAmbiguousName::EAmbiguousName(const QString& folder, const QString& name)
    : catalog::Exception(QCoreApplication::translate("PathBytes",
                                                     "Folder %1 holds more than one entry that reads \"%2\"; "
                                                     "rename one of them")
                             .arg(folder, name)
                             .toStdString())
{
}

QString PathText(const std::string& path)
{
    if (platform::FileNamesAreText)
        return QDir::toNativeSeparators(QString::fromStdString(path));
    if (catalog::IsValidUtf8(path))
        return QString::fromStdString(path);
    // Name by name, so one name in Windows-1252 leaves the UTF-8 names
    // around it as they are.
    QString text;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        // When end is npos, substr takes the rest of the string, so "a/b" yields NameText("a"),
        // "/", then NameText("b") before returning.
        text += NameText(path.substr(start, end - start));
        if (end == std::string::npos)
            return text;
        text += QLatin1Char('/');
        start = end + 1;
    }
}

std::string PathBytes(const QString& text)
{
    if (platform::FileNamesAreText)
        return QDir::toNativeSeparators(text).toStdString();
    const std::string whole = text.toStdString();
    if (text.isEmpty() || platform::NamesAnything(whole))
        return whole;

    std::string path;
    const QStringList parts = text.split(QLatin1Char('/'));
    // For "/home/x" the parts are "", "home" and "x": the empty first part adds nothing, so path
    // starts with the separator and the root is kept.
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (index > 0)
            path += '/';
        const QString& part = parts[index];
        std::string name = part.toStdString();
        if (!part.isEmpty() && !platform::NamesAnything(path + name)) {
            // path ends with the separator, unless it is the root.
            const std::string folder = path.empty() ? "." : path.size() > 1 ? path.substr(0, path.size() - 1) : path;
            // Every entry is checked, so a second match throws even after a first one has been
            // taken.
            int matches = 0;
            for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
                if (!ReadsAs(entry.name, part))
                    continue;
                if (++matches > 1)
                    throw EAmbiguousName(PathText(folder), part);
                name = entry.name;
            }
        }
        path += name;
    }
    return path;
}

} // namespace ui
