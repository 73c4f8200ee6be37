/*
 * Shows the results of catalog::CheckCatalog as a list, one row per problem, with a summary line
 * below. Each row stores the module its problem names, and activating a row passes that module to
 * showModule. The Refresh key runs the check again and rebuilds both. ShowCheckWindow reuses a
 * check window found among parent's direct children instead of opening another.
 */
#include "CheckWindow.h"

#include "catalog/TextEncoding.h"
#include "ui/ErrorReport.h"

#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QVBoxLayout>

namespace check {
namespace {

// Paths are bytes and messages UTF-8; a path that is not UTF-8 is shown by
// the Windows-1252 rule, as every text of a catalog is.
QString Shown(const std::string& bytes)
{
    // The encoding is detected per string, so UTF-8 messages and a path in another encoding each
    // decode by their own rule.
    return QString::fromStdString(catalog::DecodeText(bytes, catalog::DetectEncoding(bytes)));
}

constexpr int ModuleRole = Qt::UserRole;

} // namespace

CheckWindow::CheckWindow(std::string listPath, catalog::CheckOptions options, std::function<void(int)> showModule,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), listPath_(std::move(listPath)), options_(options),
      showModule_(std::move(showModule)), problems_(new QListWidget(this)), summary_(new QLabel(this))
{
    setObjectName(QStringLiteral("CheckWindow"));
    setWindowTitle(tr("Check Catalog - %1").arg(Shown(listPath_)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(problems_);
    layout->addWidget(summary_);
    problems_->setWordWrap(true);
    resize(720, 420);
    connect(problems_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int module = item->data(ModuleRole).toInt();
        // Rows with a negative module, or a window without showModule, do nothing when activated.
        if (module >= 0 && showModule_)
            ui::RunReported([&] { showModule_(module); });
    });
    auto* again = new QShortcut(QKeySequence::Refresh, this);
    connect(again, &QShortcut::activated, this, [this] { ui::RunReported([this] { Recheck(); }); });
    Recheck();
}

void CheckWindow::Recheck()
{
    // Cleared first, so a check that throws leaves empty rows rather than the previous results.
    problems_->clear();
    summary_->clear();
    const catalog::CatalogCheck check = catalog::CheckCatalog(listPath_, options_);
    for (const catalog::CatalogProblem& problem : check.problems) {
        auto* item = new QListWidgetItem(Shown(catalog::ProblemText(problem)), problems_);
        item->setData(ModuleRole, problem.module);
    }
    summary_->setText(Shown(catalog::CheckSummary(check)));
}

void ShowCheckWindow(QWidget& parent, const std::string& listPath, const catalog::CheckOptions& options,
                     std::function<void(int)> showModule)
{
    CheckWindow* open = parent.findChild<CheckWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (open == nullptr)
        open = new CheckWindow(listPath, options, std::move(showModule), &parent);
    else
        open->Recheck();
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace check
