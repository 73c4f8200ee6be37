// TpdsForm: the setup window of pdInstall. It lists the component lists below
// its start folder, makes the viewer the handler of ".Tek" files and makes
// launchers that open ticked component lists in the viewer.
#pragma once

#include "Operations.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TpdsForm : public QWidget {
    Q_OBJECT

public:
    explicit TpdsForm(QWidget* parent = nullptr);

    // The columns of ListView1.
    enum { FileColumn = 0, PathColumn = 1 };

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button4 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button2 = nullptr;

    // Makes the documents folder + "/Tektronix" current when it can, proposes
    // the viewer beside this program and lists the component lists below the
    // current folder. Runs once, from the constructor.
    void FormCreate();

    // Adds a ticked row for every file below folder whose extension is ".tek"
    // in any letter case, depth first; hidden entries are included, folders
    // whose names begin with "." and links to folders are not entered
    // (setup::FindComponentLists). A long search shows its progress
    // (ui::LongWork, a step per folder); stopping it keeps the rows found so
    // far, which the buttons then work on as on any others.
    void ScanFolder(const std::string& folder);

    // The buttons gather the window's texts for the setup operations
    // (Operations.h), which do the work.
    // Button1: the ".Tek" association, with "Open" (Edit1) and "Edit" (Edit2).
    void Button1Click();
    // Button5, Button6: a launcher per ticked row, on the desktop or in the
    // "Tektronix" menu folder. A launcher that can't be written does not stop
    // the others; all such failures are reported together at the end.
    void Button5Click();
    void Button6Click();
    // Browse for the viewer and the editor; Exit.
    void Button3Click();
    void Button4Click();
    void Button2Click();

    // The desktop and the menu folder, each followed by "/".
    static std::string DesktopFolder();
    static std::string StartMenuFolder();

    // Shows a file dialog and gives the chosen file, nothing when cancelled.
    // Tests replace it so no dialog waits for a person.
    using DialogRunner = std::function<std::optional<QString>(QFileDialog& dialog)>;
    void SetDialogRunner(DialogRunner runner) { dialogRunner_ = std::move(runner); }

private:
    void BuildControls();
    void AddRow(const std::string& folder, const std::string& name);
    void Browse(QLineEdit* edit, QFileDialog& dialog);
    // The rows ticked now, in list order.
    std::vector<setup::ListRow> TickedRows() const;

    DialogRunner dialogRunner_;
};

// The viewer proposed at start: "Plugdex" beside this program, else the one
// in the build tree's sibling folder "viewer", else the path beside this
// program even though nothing is there.
std::string ProposedViewerPath();

// The setup tool's paths and file names as the user sees them and back
// (ui::PathText, ui::PathBytes).
QString ToDisplay(const std::string& bytes);
std::string FromDisplay(const QString& text);

// The failures of one press as the text of one error box, a line each.
std::string JoinedMessages(const std::vector<std::string>& messages);
