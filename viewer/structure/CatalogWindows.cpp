/*
 * Supplies the default ways to ask for and open a catalog, and the two commands built on them. A
 * component list is chosen in a file dialog, a new catalog's title and folder in a small form, and
 * opening starts another copy of the running program with the list's path as its only argument.
 * Prompts() holds one CatalogPrompts made on first use from those three local functions.
 * OpenCatalog, NewCatalog and the Open shortcut all go through it, so replacing its members
 * changes how every later call asks and opens.
 */
#include "CatalogWindows.h"

#include "catalog/ComponentListEdit.h"
#include "ui/ErrorReport.h"
#include "ui/PathBytes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>

namespace structure {
namespace {

QString AskList(QWidget* parent)
{
    // Starts in the current working directory and lists only *.Tek files; the result is empty when
    // the dialog is cancelled, which OpenCatalog treats as "do nothing".
    return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("CatalogWindows", "Component List"),
                                        QDir::currentPath(),
                                        QCoreApplication::translate("CatalogWindows", "Component List (*.Tek)"));
}

// One small dialog: the title first (it has the focus), the folder below
// with a Browse button; Return accepts, Escape cancels.
bool AskNew(QWidget* parent, QString& folder, QString& title)
{
    // The dialog lives on the stack, and every widget and layout below is parented to it, so all
    // of them are deleted when this function returns.
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("CatalogWindows", "New Catalog"));
    auto* titleEdit = new QLineEdit(&dialog);
    auto* folderEdit = new QLineEdit(QDir::toNativeSeparators(QDir::homePath()), &dialog);
    auto* browse = new QPushButton(QCoreApplication::translate("CatalogWindows", "Browse…"), &dialog);
    // Keeps Browse from ever becoming the dialog's default button, so Return in either edit
    // reaches the button box's OK.
    browse->setAutoDefault(false);
    // Capturing by reference is sound here because the dialog runs modally inside this function,
    // and the lambda cannot fire after the dialog is gone.
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getExistingDirectory(&dialog, QString(), folderEdit->text());
        if (!chosen.isEmpty())
            folderEdit->setText(QDir::toNativeSeparators(chosen));
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderEdit);
    folderRow->addWidget(browse);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QCoreApplication::translate("CatalogWindows", "Title:"), titleEdit);
    form->addRow(QCoreApplication::translate("CatalogWindows", "In folder:"), folderRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    titleEdit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both texts are passed on exactly as typed; an empty title or folder is not refused here.
    folder = folderEdit->text();
    title = titleEdit->text();
    return true;
}

void OpenInNewProcess(const QString& path)
{
    // The new process gets the list path as its one argument. When it cannot be started, the path
    // is reported as an EFOpenError carrying the path's bytes.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {path}))
        throw catalog::EFOpenError(ui::PathBytes(path));
}

} // namespace

CatalogPrompts& Prompts()
{
    // Built once, on the first call; tests replace members of this same object, and later calls
    // see the replacements.
    static CatalogPrompts prompts {AskList, AskNew, OpenInNewProcess};
    return prompts;
}

void OpenCatalog(QWidget* parent)
{
    const QString path = Prompts().askList(parent);
    if (!path.isEmpty())
        Prompts().open(path);
}

void NewCatalog(QWidget* parent)
{
    QString folder;
    QString title;
    if (!Prompts().askNew(parent, folder, title))
        return;
    // The folder goes to native separators before it is turned into path bytes, and the title goes
    // as UTF-8. The returned string is the path of the list that was made, which is then opened.
    const std::string list = catalog::CreateCatalog(ui::PathBytes(QDir::toNativeSeparators(folder)), title.toStdString());
    Prompts().open(ui::PathText(list));
}

void InstallOpenKey(QWidget& window)
{
    // The shortcut is a child of window, so the reference the lambda captures never outlives it.
    // WindowShortcut fires whenever that window is active, whichever child has the focus, and the
    // call runs inside ui::RunReported.
    auto* key = new QShortcut(QKeySequence::Open, &window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window, [&window] { ui::RunReported([&] { OpenCatalog(&window); }); });
}

} // namespace structure
