#include "Unitpds.h"

#include "CatalogTitle.h"
#include "Operations.h"
#include "PathField.h"
#include "ShortCut.h"

#include "catalog/CatalogPaths.h"
#include "catalog/Errors.h"
#include "platform/Launchers.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

constexpr const char* MenuFolderName = "Tektronix";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

catalog::EInOutError InOutError(int code)
{
    switch (code) {
    case 2: return catalog::EInOutError("File not found");
    case 3: return catalog::EInOutError("Invalid filename");
    case 4: return catalog::EInOutError("Too many open files");
    case 5: return catalog::EInOutError("File access denied");
    default: return catalog::EInOutError("I/O error " + std::to_string(code));
    }
}

std::string RowBytes(const QTableWidget* list, int row, int column)
{
    return list->item(row, column)->data(Qt::UserRole).toByteArray().toStdString();
}

} // namespace

std::string JoinedMessages(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& message : messages) {
        if (!text.empty())
            text += '\n';
        text += message;
    }
    return text;
}

namespace setup {
namespace {

// Reading errors and a bad icon location end the press, as they concern every
// row alike; a launcher that can't be written, or a list refused unread, only
// costs its own row.
void MakeShortcuts(const std::vector<ListRow>& rows, const std::string& viewer, const std::string& folder,
                   std::vector<std::string> failures)
{
    TShortCut shortcut;
    std::string failedFile; // of a reading error whose message names none
    try {
        for (const ListRow& row : rows) {
            const std::string list = platform::JoinPath(row.folder, row.file);
            std::string title;
            try {
                title = ReadCatalogTitle(list);
            } catch (const catalog::EFOpenRefused& error) {
                // Not a list anyone wrote (a FIFO, a device, a huge file): it
                // has no title, which costs only its own row.
                failures.push_back(error.Message());
                continue;
            }

            shortcut.SetIconLocation(viewer + ",0");
            shortcut.SetPath(Quoted(viewer));
            shortcut.SetDescription(Quoted(title));
            shortcut.SetWorkingDirectory(Quoted(row.folder));
            shortcut.SetArguments(Quoted(list));

            const std::string name = folder + title + platform::LauncherSuffix();
            if (!catalog::NamesFile(title)) {
                failures.push_back(catalog::EFCreateError(name).Message());
                continue;
            }
            try {
                shortcut.SaveTo(name);
            } catch (const catalog::EFCreateError& error) {
                failures.push_back(error.Message());
            }
        }
    } catch (const std::exception& error) {
        failures.push_back(error.what());
        if (const auto* own = dynamic_cast<const catalog::Exception*>(&error))
            failedFile = own->File();
    }
    if (!failures.empty()) {
        catalog::Exception joined(JoinedMessages(failures));
        joined.SetFile(failedFile);
        throw joined;
    }
}

} // namespace

std::string DesktopFolder()
{
    return platform::JoinPath(platform::DesktopFolder(), "");
}

std::string StartMenuFolder()
{
    return platform::JoinPath(platform::StartMenuFolder(), "");
}

void MakeDesktopShortcuts(const std::vector<ListRow>& rows, const std::string& viewer)
{
    MakeShortcuts(rows, viewer, DesktopFolder(), {});
}

void MakeStartMenuShortcuts(const std::vector<ListRow>& rows, const std::string& viewer)
{
    const platform::MenuFolderResult menu = platform::WriteMenuFolder(MenuFolderName);
    if (menu.folderError != 0)
        throw InOutError(menu.folderError);
    std::vector<std::string> failures;
    for (const std::string& file : menu.failures)
        failures.push_back(catalog::EFCreateError(file).Message());
    MakeShortcuts(rows, viewer, platform::JoinPath(StartMenuFolder() + MenuFolderName, ""), std::move(failures));
}

} // namespace setup

std::string TpdsForm::DesktopFolder()
{
    return setup::DesktopFolder();
}

std::string TpdsForm::StartMenuFolder()
{
    return setup::StartMenuFolder();
}

std::vector<setup::ListRow> TpdsForm::TickedRows() const
{
    std::vector<setup::ListRow> rows;
    for (int row = 0; row < ListView1->rowCount(); ++row) {
        if (ListView1->item(row, FileColumn)->checkState() == Qt::Checked)
            rows.push_back({RowBytes(ListView1, row, PathColumn), RowBytes(ListView1, row, FileColumn)});
    }
    return rows;
}

void TpdsForm::Button5Click()
{
    setup::MakeDesktopShortcuts(TickedRows(), PathBytesOf(*Edit1));
}

void TpdsForm::Button6Click()
{
    setup::MakeStartMenuShortcuts(TickedRows(), PathBytesOf(*Edit1));
}
