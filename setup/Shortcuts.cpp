#include "Unitpds.h"

#include "CatalogTitle.h"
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

std::string TpdsForm::DesktopFolder()
{
    return platform::JoinPath(platform::DesktopFolder(), "");
}

std::string TpdsForm::StartMenuFolder()
{
    return platform::JoinPath(platform::StartMenuFolder(), "");
}

void TpdsForm::Button5Click()
{
    MakeShortcuts(DesktopFolder(), {});
}

void TpdsForm::Button6Click()
{
    const platform::MenuFolderResult menu = platform::WriteMenuFolder(MenuFolderName);
    if (menu.folderError != 0)
        throw InOutError(menu.folderError);
    std::vector<std::string> failures;
    for (const std::string& file : menu.failures)
        failures.push_back(catalog::EFCreateError(file).Message());
    MakeShortcuts(platform::JoinPath(StartMenuFolder() + MenuFolderName, ""), std::move(failures));
}

// Reading errors and a bad icon location end the press, as they concern every
// row alike; a launcher that can't be written, or a list refused unread, only
// costs its own row.
void TpdsForm::MakeShortcuts(const std::string& folder, std::vector<std::string> failures)
{
    const std::string viewer = PathBytesOf(*Edit1);
    TShortCut shortcut;
    std::string failedFile; // of a reading error whose message names none
    try {
        for (int row = 0; row < ListView1->rowCount(); ++row) {
            if (ListView1->item(row, FileColumn)->checkState() != Qt::Checked)
                continue;
            const std::string path = RowBytes(ListView1, row, PathColumn);
            const std::string file = RowBytes(ListView1, row, FileColumn);
            std::string title;
            try {
                title = ReadCatalogTitle(platform::JoinPath(path, file));
            } catch (const catalog::EFOpenRefused& error) {
                // Not a list anyone wrote (a FIFO, a device, a huge file): it
                // has no title, which costs only its own row.
                failures.push_back(error.Message());
                continue;
            }

            shortcut.SetIconLocation(viewer + ",0");
            shortcut.SetPath(Quoted(viewer));
            shortcut.SetDescription(Quoted(title));
            shortcut.SetWorkingDirectory(Quoted(path));
            shortcut.SetArguments(Quoted(platform::JoinPath(path, file)));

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
