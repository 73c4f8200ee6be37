#include "PathField.h"

#include "Unitpds.h"

#include <QLineEdit>

namespace {

// Kept on the edit itself, so the fields need no class of their own.
constexpr const char* BytesProperty = "pathBytes";

} // namespace

void SetPathBytes(QLineEdit& edit, const std::string& path)
{
    edit.setProperty(BytesProperty, QByteArray::fromStdString(path));
    edit.setText(ToDisplay(path));
}

std::string PathBytesOf(const QLineEdit& edit)
{
    const QVariant kept = edit.property(BytesProperty);
    if (kept.isValid()) {
        const std::string path = kept.toByteArray().toStdString();
        if (ToDisplay(path) == edit.text())
            return path;
    }
    return FromDisplay(edit.text());
}
