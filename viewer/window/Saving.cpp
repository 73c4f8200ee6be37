/*
 * Saves the catalog window's edits in two ways. SaveEdits is reached through the Save key and
 * through FormClose; it asks the user about each conflict through the replaceable AskConflict box.
 * SaveUnattended asks nobody: it writes the user's version beside a conflicting file and reports
 * each failure as one line. Both first commit the sheets into Document, then call Document.Save
 * with hooks, and then tell the recovery journal whether everything was saved. FormClose sets
 * closing_ only while its save runs, so the box can offer to cancel closing instead of saving.
 */
#include "window/Saving.h"

#include "sheet/SheetText.h"
#include "window/Main.h"
#include "window/Recovery.h"

#include "catalog/Errors.h"
#include "ui/ErrorReport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

std::function<catalog::ConflictChoice(TTek&, const catalog::Module&, const catalog::ModuleFile&)> TTek::AskConflict =
    [](TTek& window, const catalog::Module&, const catalog::ModuleFile& file) {
        // Cancel is the default button, and any way of closing the box that is neither Replace nor
        // Keep Other Version falls through to Cancel.
        QMessageBox box(QMessageBox::Warning,
                        QString::fromStdString(catalog::ApplicationTitle(
                            QCoreApplication::applicationFilePath().toStdString())),
                        TTek::tr("%1 was changed by another program since it was read.")
                            .arg(sheet::PathText(file.path)),
                        QMessageBox::NoButton, &window);
        box.setInformativeText(window.Closing()
                                   ? TTek::tr("Replace it with your version, keep the other version and drop "
                                              "your changes to this file, or cancel closing.")
                                   : TTek::tr("Replace it with your version, keep the other version and drop "
                                              "your changes to this file, or cancel saving."));
        QPushButton* replace = box.addButton(TTek::tr("&Replace"), QMessageBox::DestructiveRole);
        QPushButton* keep = box.addButton(TTek::tr("&Keep Other Version"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() == replace)
            return catalog::ConflictChoice::Replace;
        if (box.clickedButton() == keep)
            return catalog::ConflictChoice::KeepOther;
        return catalog::ConflictChoice::Cancel;
    };

bool TTek::FormClose()
{
    closing_ = true;
    // The guard clears closing_ even when the save throws, so a later Ctrl+S is not worded as
    // closing.
    const auto reset = qScopeGuard([this] { closing_ = false; });
    return SaveEdits();
}

void TTek::AddSaveKey()
{
    // A key only, like undo: the window looks as it did.
    auto* action = new QAction(tr("Save"), this);
    action->setShortcut(QKeySequence::Save);
    // A slot has no caller to take the result, so the bool is dropped.
    connect(action, &QAction::triggered, this, [this] { ui::RunReported([this] { SaveEdits(); }); });
    addAction(action);
}

bool TTek::SaveEdits()
{
    // Edits still held in the sheets must reach Document before it is saved.
    CommitSheets();
    catalog::SaveHooks hooks;
    hooks.onConflict = [this](const catalog::Module& module, const catalog::ModuleFile& file) {
        return AskConflict(*this, module, file);
    };
    bool saved = false;
    // The guard also runs when Save throws. saved is still false then, so the journal is written
    // again instead of removed.
    const auto settle = qScopeGuard([&] { RecoverySaveEnded(*this, saved); });
    saved = Document.Save(hooks);
    return saved;
}

bool SaveUnattended(TTek& window, const std::function<void(const std::string& line)>& report)
{
    window.CommitSheets();
    // Only onFailure clears saved. A conflict written beside is not a failure.
    bool saved = true;
    catalog::SaveHooks hooks;
    hooks.onFailure = [&](const std::exception& error) {
        saved = false;
        report(catalog::ReportText(error.what()));
    };
    std::string changedFile;
    // changedFile is set here and read by onWrittenBeside, so that line names the file of the last
    // conflict.
    hooks.onConflict = [&](const catalog::Module&, const catalog::ModuleFile& file) {
        changedFile = file.path;
        return catalog::ConflictChoice::WriteBeside;
    };
    hooks.onWrittenBeside = [&](const std::string& beside) {
        report(changedFile + " was changed by another program; your version is saved as " + beside);
    };
    // Save's result is not used: saved reflects only the failures reported through onFailure.
    window.Document.Save(hooks);
    // A file that could not be written stays in the journal, so the next
    // start offers it again.
    RecoverySaveEnded(window, saved);
    return saved;
}
