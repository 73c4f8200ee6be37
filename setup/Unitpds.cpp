/*
 * Builds the setup window and runs its start-up, the browsing for viewer and editor, and Exit. The
 * constructor sets the default dialog runner, lays out fixed-geometry controls with their click
 * handlers, then runs FormCreate through ui::RunReported, as every handler is run. FormCreate
 * copies the sample catalog, makes the catalogs folder current, proposes a viewer and scans for
 * component lists. Each list row keeps its shown text and the exact path bytes side by side. Paths
 * travel as bytes and are converted only at the widgets by ToDisplay and FromDisplay.
 */
#include "Unitpds.h"

#include "CatalogSearch.h"
#include "PathField.h"
#include "SampleCatalog.h"

#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/ProgramLocation.h"
#include "platform/TextEditor.h"
#include "platform/UserFolders.h"
#include "ui/ErrorReport.h"
#include "ui/LongWork.h"
#include "ui/PathBytes.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>

namespace {

constexpr const char* FontFamily = "MS Sans Serif";

// Sizes are set in pixels, not points, so text stays in proportion to the fixed pixel geometry
// below.
QFont FormFont(int pixelHeight, bool bold)
{
    QFont font(FontFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// With a null font the button keeps the font its parent passes down, so the Browse buttons take
// their group box's bold one.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry, const QFont* font)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    if (font)
        button->setFont(*font);
    return button;
}

QGroupBox* MakeGroupBox(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    box->setFont(FormFont(13, true));
    return box;
}

} // namespace

QString ToDisplay(const std::string& bytes)
{
    // PathBytesOf compares ToDisplay of the kept bytes with the edit's text, so these conversions
    // must give the same text for the same bytes every time.
    return ui::PathText(bytes);
}

std::string FromDisplay(const QString& text)
{
    return ui::PathBytes(text);
}

std::string ProposedViewerPath()
{
    const std::string folder = platform::RunningProgramFolder();
    const std::string program = platform::ProgramFileName("Plugdex");
    const std::string beside = platform::JoinPath(folder, program);
    if (platform::IsExecutableFile(beside))
        return beside;
    // A build tree keeps each program in its own folder side by side.
    if (const std::string parent = platform::FolderOf(folder); !parent.empty()) {
        const std::string sibling = platform::JoinPath(platform::JoinPath(parent, "viewer"), program);
        if (platform::IsExecutableFile(sibling))
            return sibling;
    }
    // Returned even when nothing is there, so Edit1 always shows a path.
    return beside;
}

TpdsForm::TpdsForm(QWidget* parent) : QWidget(parent)
{
    // A cancelled dialog, or one accepted with nothing selected, gives nullopt, which Browse takes
    // as leaving the edit unchanged.
    dialogRunner_ = [](QFileDialog& dialog) -> std::optional<QString> {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    };
    // The controls must exist before FormCreate, which writes Edit1 and fills ListView1.
    BuildControls();
    ui::RunReported([this] { FormCreate(); });
}

void TpdsForm::BuildControls()
{
    setObjectName("pdsForm");
    setWindowTitle(tr("Plugdex Setup"));
    // A tool window on Windows is left out of the taskbar and Alt+Tab, and so
    // gets lost behind other windows: there it is a dialog of its own.
    const Qt::WindowType type = QSysInfo::kernelType() == QLatin1String("winnt") ? Qt::Dialog : Qt::Tool;
    // CustomizeWindowHint with only the title and close hints leaves out the minimize and maximize
    // buttons.
    setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A tool window does not end the program when closed unless told so.
    setAttribute(Qt::WA_QuitOnClose, true);
    // There is no layout manager: every control has an absolute rectangle inside this fixed size,
    // so a new control needs one too.
    setFixedSize(343, 370);
    move(356, 160);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(FormFont(11, false));

    const QFont editFont = FormFont(11, false);
    const QFont actionFont = FormFont(11, true);

    GroupBox1 = MakeGroupBox(this, tr("Plugdex.exe Location"), QRect(0, 0, 343, 50));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setGeometry(8, 20, 241, 21);
    Edit1->setFont(editFont);
    Button3 = MakeButton(GroupBox1, tr("Browse"), QRect(258, 20, 75, 21), nullptr);

    GroupBox2 = MakeGroupBox(this, tr("Editor"), QRect(0, 50, 343, 50));
    Edit2 = new QLineEdit(GroupBox2);
    Edit2->setGeometry(8, 20, 241, 21);
    Edit2->setFont(editFont);
    // Edit2 gets the platform's default editor here; Edit1 is filled later, in FormCreate.
    SetPathBytes(*Edit2, platform::DefaultTextEditor());
    Button4 = MakeButton(GroupBox2, tr("Browse"), QRect(258, 20, 75, 21), nullptr);

    GroupBox3 = MakeGroupBox(this, tr("Plugdex Files"), QRect(0, 100, 343, 157));
    ListView1 = new QTableWidget(0, 2, GroupBox3);
    ListView1->setGeometry(12, 18, 319, 127);
    ListView1->setFont(FormFont(8, false));
    ListView1->setHorizontalHeaderLabels({tr("File"), tr("Path")});
    ListView1->horizontalHeader()->setFont(FormFont(8, false));
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->horizontalHeader()->setStretchLastSection(false);
    ListView1->setColumnWidth(FileColumn, 120);
    ListView1->setColumnWidth(PathColumn, 300);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(FormFont(8, false)).height() + 6);
    ListView1->setShowGrid(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setWordWrap(false);

    Button1 = MakeButton(this, tr("Create Plugdex File Associations"), QRect(12, 265, 317, 22), &actionFont);
    Button5 = MakeButton(this, tr("Create Plugdex Desktop Shortcuts"), QRect(12, 290, 317, 22), &actionFont);
    Button6 = MakeButton(this, tr("Create Plugdex Start Menu Shortcuts"), QRect(12, 315, 317, 22), &actionFont);
    Button2 = MakeButton(this, tr("Exit"), QRect(12, 340, 317, 22), &actionFont);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Button3);
    setTabOrder(Button3, Edit2);
    setTabOrder(Edit2, Button4);
    setTabOrder(Button4, Button5);
    setTabOrder(Button5, Button6);
    setTabOrder(Button6, ListView1);
    // Button1 starts with the focus, at the head of the chain above.
    Button1->setFocus();

    // Each handler runs inside ui::RunReported, so exceptions from the operations, such as the
    // joined failures of the shortcut buttons, are handed to it rather than leaving the Qt slot.
    connect(Button1, &QPushButton::clicked, this, [this] { ui::RunReported([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { ui::RunReported([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { ui::RunReported([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { ui::RunReported([this] { Button4Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { ui::RunReported([this] { Button5Click(); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { ui::RunReported([this] { Button6Click(); }); });
}

void TpdsForm::FormCreate()
{
    // The copy's result is not checked: a skipped or failed copy still leaves the window to list
    // whatever the folder holds.
    const std::string catalogs = platform::JoinPath(platform::DocumentsFolder(), "Tektronix");
    // Before anything is listed: the folder it makes is then where the
    // window starts, rather than wherever the program was started from.
    setup::ProvideSampleCatalog(setup::InstalledSampleCatalog(), catalogs);
    // ScanFolder reads the current folder back, so if this call fails the scan runs wherever the
    // program was started.
    platform::SetCurrentFolder(catalogs);
    SetPathBytes(*Edit1, ProposedViewerPath());
    ScanFolder(platform::CurrentFolder());
}

void TpdsForm::ScanFolder(const std::string& folder)
{
    // LongWork lives for the whole search; Step's answer is returned as the progress callback's,
    // which is how a stop from the user ends it.
    ui::LongWork work(this, tr("Searching for component lists..."));
    setup::FindComponentLists(
        folder, [this](const setup::FoundList& list) { AddRow(list.folder, list.file); },
        [&](const setup::SearchProgress& at) {
            return work.Step(0, 0, [&] {
                // %n takes the count for the plural form; %1 is the folder being searched.
                return tr("Searching for component lists: %n found\n%1", nullptr, int(at.listsFound))
                    .arg(ToDisplay(at.folder));
            });
        });
}

void TpdsForm::AddRow(const std::string& folder, const std::string& name)
{
    // Rows are appended, so they keep the search's order, which TickedRows keeps too.
    const int row = ListView1->rowCount();
    ListView1->insertRow(row);
    auto* file = new QTableWidgetItem(ToDisplay(name));
    file->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    file->setCheckState(Qt::Checked);
    // The exact bytes sit in UserRole beside the shown text; TickedRows reads them back, so
    // shortcuts use the real name even when it is not valid UTF-8.
    file->setData(Qt::UserRole, QByteArray::fromStdString(name));
    auto* path = new QTableWidgetItem(ToDisplay(folder));
    // The path cell cannot be ticked; only the file cell's check state counts.
    path->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    path->setData(Qt::UserRole, QByteArray::fromStdString(folder));
    ListView1->setItem(row, FileColumn, file);
    ListView1->setItem(row, PathColumn, path);
}

void TpdsForm::Browse(QLineEdit* edit, QFileDialog& dialog)
{
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(tr("Executable (*)"));
    // Programs carry no extension here; the execute permission marks them.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDot);
    // The dialog starts at the current text, opening on that file when it still exists.
    dialog.selectFile(edit->text());
    // The choice is kept as bytes with SetPathBytes, so PathBytesOf gives exactly those bytes
    // until the user types.
    if (const std::optional<QString> chosen = dialogRunner_(dialog))
        SetPathBytes(*edit, ui::PathBytes(*chosen));
}

void TpdsForm::Button3Click()
{
    QFileDialog dialog(this, tr("Program"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    Browse(Edit1, dialog);
}

void TpdsForm::Button4Click()
{
    QFileDialog dialog(this, tr("Editor"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Where the system keeps its programs, for a name without a folder.
    if (!platform::HoldsSeparator(PathBytesOf(*Edit2)))
        dialog.setDirectory(ToDisplay(platform::SystemProgramFolder()));
    // Example: Edit2 holding a bare name such as an editor without a folder has no separator, so
    // the dialog opens in the system's program folder; a full path is selected by Browse itself.
    Browse(Edit2, dialog);
}

void TpdsForm::Button2Click()
{
    // With WA_QuitOnClose set in BuildControls, closing this window ends the event loop in main.
    close();
}
