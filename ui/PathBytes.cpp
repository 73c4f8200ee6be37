#include "PathBytes.h"

#include "catalog/TextEncoding.h"
#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace ui {
namespace {

bool ShowsAs(const std::string& name, const QString& part)
{
    return QFile::decodeName(QByteArray::fromStdString(name)) == part
        || QString::fromStdString(catalog::DecodeText(name, catalog::DetectEncoding(name))) == part;
}

} // namespace

std::string PathBytes(const QString& text)
{
    // Where names are text, a path is that text with the system's separators.
    if (platform::FileNamesAreText)
        return QDir::toNativeSeparators(text).toStdString();
    const std::string whole = QFile::encodeName(text).toStdString();
    if (text.isEmpty() || platform::NamesAnything(whole))
        return whole;

    std::string path;
    const QStringList parts = text.split(QLatin1Char('/'));
    for (qsizetype index = 0; index < parts.size(); ++index) {
        if (index > 0)
            path += '/';
        const QString& part = parts[index];
        std::string name = QFile::encodeName(part).toStdString();
        if (!part.isEmpty() && !platform::NamesAnything(path + name)) {
            for (const platform::FolderEntry& entry : platform::ListFolder(path.empty() ? "." : path)) {
                if (ShowsAs(entry.name, part)) {
                    name = entry.name;
                    break;
                }
            }
        }
        path += name;
    }
    return path;
}

} // namespace ui
