#include "Unitpds.h"

#include "CatalogTitle.h"
#include "Operations.h"
#include "PathField.h"
#include "ShortCut.h"

#include "catalog/CatalogPaths.h"
#include "catalog/Errors.h"
#include "platform/Folders.h"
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

// One failure of a press, and the file it concerns when its message names none.
struct Failure {
    std::string message;
    std::string file;
};

// The failures of a press as one error: a single one as it is, with its file as
// the report's second line; several a line each, each line naming its file.
[[noreturn]] void ThrowFailures(const std::vector<Failure>& failures)
{
    if (failures.size() == 1) {
        catalog::Exception error(failures.front().message);
        error.SetFile(failures.front().file);
        throw error;
    }
    std::vector<std::string> lines;
    for (const Failure& failure : failures)
        lines.push_back(failure.file.empty() ? failure.message : failure.file + ": " + failure.message);
    throw catalog::Exception(JoinedMessages(lines));
}

Failure FailureOf(const std::exception& error)
{
    const auto* own = dynamic_cast<const catalog::Exception*>(&error);
    return {error.what(), own != nullptr ? own->File() : std::string()};
}

// A list that can't be read or has no title, and a launcher that can't be
// written, cost only their own row. A bad icon location or a link object that
// can't be made concern every row alike and end the press.
void MakeShortcuts(const std::vector<ListRow>& rows, const std::string& viewer, const std::string& folder,
                   std::vector<Failure> failures)
{
    try {
        TShortCut shortcut;
        for (const ListRow& row : rows) {
            const std::string list = platform::JoinPath(row.folder, row.file);
            std::string title;
            try {
                title = ReadCatalogTitle(list);
            } catch (const catalog::Exception& error) {
                failures.push_back(FailureOf(error));
                continue;
            }

            shortcut.SetIconLocation(viewer + ",0");
            shortcut.SetPath(Quoted(viewer));
            shortcut.SetDescription(Quoted(title));
            shortcut.SetWorkingDirectory(Quoted(row.folder));
            shortcut.SetArguments(Quoted(list));

            const std::string name = folder + title + platform::LauncherSuffix();
            if (!catalog::NamesFile(title)) {
                failures.push_back({catalog::EFCreateError(name).Message(), {}});
                continue;
            }
            try {
                shortcut.SaveTo(name);
            } catch (const catalog::EFCreateError& error) {
                failures.push_back(FailureOf(error));
            }
        }
    } catch (const std::exception& error) {
        failures.push_back(FailureOf(error));
    }
    if (!failures.empty())
        ThrowFailures(failures);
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
    // The desktop is the user's own folder, which a fresh account may not
    // have yet; it is made as the desktop's own tools would make it.
    const std::string desktop = DesktopFolder();
    if (!rows.empty()) {
        if (const int code = platform::CreateFolder(platform::DesktopFolder(), true); code != 0) {
            catalog::EInOutError error = InOutError(code);
            error.SetFile(platform::DesktopFolder());
            throw error;
        }
    }
    MakeShortcuts(rows, viewer, desktop, {});
}

void MakeStartMenuShortcuts(const std::vector<ListRow>& rows, const std::string& viewer)
{
    const platform::MenuFolderResult menu = platform::WriteMenuFolder(MenuFolderName);
    if (menu.folderError != 0)
        throw InOutError(menu.folderError);
    std::vector<Failure> failures;
    for (const std::string& file : menu.failures)
        failures.push_back({catalog::EFCreateError(file).Message(), {}});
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
