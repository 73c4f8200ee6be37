#include "window/Recovery.h"

#include "sheet/SheetText.h"
#include "window/Main.h"

#include "catalog/Errors.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "ui/ErrorReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <ctime>

namespace {

QString Title()
{
    return QString::fromStdString(catalog::ApplicationTitle(QCoreApplication::applicationFilePath().toStdString()));
}

} // namespace

std::function<RecoveryChoice(TTek&, const QString&)> RecoveryJournal::AskRecovery = [](TTek& window,
                                                                                      const QString& question) {
    QMessageBox box(QMessageBox::Question, Title(), question, QMessageBox::NoButton, &window);
    QPushButton* recover = box.addButton(TTek::tr("&Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(TTek::tr("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* show = box.addButton(TTek::tr("&Show Files…"), QMessageBox::ActionRole);
    box.setDefaultButton(recover);
    box.exec();
    if (box.clickedButton() == discard)
        return RecoveryChoice::Discard;
    if (box.clickedButton() == show)
        return RecoveryChoice::ShowFiles;
    // Closing the box keeps the changes: nothing is lost that way.
    return RecoveryChoice::Recover;
};

std::function<void(TTek&, const QStringList&)> RecoveryJournal::ShowRecoveryFiles = [](TTek& window,
                                                                                      const QStringList& files) {
    QMessageBox box(QMessageBox::Information, Title(), TTek::tr("The unsaved changes are to these files:"),
                    QMessageBox::Ok, &window);
    // A long list goes into the box's details, which scroll.
    constexpr int shown = 20;
    box.setInformativeText(files.mid(0, shown).join(QLatin1Char('\n'))
                           + (files.size() > shown ? QStringLiteral("\n...") : QString()));
    if (files.size() > shown)
        box.setDetailedText(files.join(QLatin1Char('\n')));
    box.exec();
};

std::function<void(TTek&, const QString&)> RecoveryJournal::WarnOpenElsewhere = [](TTek& window,
                                                                                  const QString& warning) {
    QMessageBox::warning(&window, Title(), warning);
};

RecoveryJournal::RecoveryJournal(TTek& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("RecoveryJournal"));
    poll_ = new QTimer(this);
    poll_->setInterval(PollInterval);
    connect(poll_, &QTimer::timeout, this, &RecoveryJournal::Poll);
}

RecoveryJournal::~RecoveryJournal()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

RecoveryJournal* RecoveryJournal::Of(const TTek& window)
{
    return window.findChild<RecoveryJournal*>(QStringLiteral("RecoveryJournal"), Qt::FindDirectChildrenOnly);
}

void RecoveryJournal::Open()
{
    const std::string folder = platform::RecoveryFolder();
    if (folder.empty() || window_.Model.file.empty() || platform::CreateFolder(folder, true) != 0)
        return;
    catalogFile_ = catalog::AbsolutePath(window_.Model.file);
    const std::string path = platform::JoinPath(folder, catalog::JournalFileName(catalogFile_));
    auto lock = std::make_unique<QLockFile>(sheet::PathText(path + ".lock"));
    // Held as long as the window is open, however long: only a lock whose
    // process is gone is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            WarnOpenElsewhere(window_, TTek::tr("This catalog is already open in another Plugdex window. Changes "
                                                "made in both will conflict when they are saved."));
        return;
    }
    lock_ = std::move(lock);
    path_ = path;
    if (platform::NamesAnything(path_))
        Offer();
    poll_->start();
}

void RecoveryJournal::Offer()
{
    catalog::Journal journal;
    try {
        journal = catalog::ReadJournal(path_);
        if (journal.catalogFile != catalogFile_)
            throw catalog::EJournalDamaged("it belongs to another catalog");
    } catch (const std::exception& error) {
        SetAside(QString::fromStdString(error.what()));
        return;
    }
    written_ = true;
    if (journal.entries.empty()) {
        AllSaved();
        return;
    }
    QStringList files;
    for (const catalog::JournalEntry& entry : journal.entries)
        files << sheet::PathText(platform::JoinPath(window_.Model.dir, entry.path));
    const QString when = QLocale().toString(QDateTime::fromSecsSinceEpoch(journal.savedAt), QLocale::ShortFormat);
    const QString question = TTek::tr("Plugdex was not closed properly. Recover your unsaved changes to %1 files "
                                      "from %2?")
                                 .arg(files.size())
                                 .arg(when);
    for (;;) {
        switch (AskRecovery(window_, question)) {
        case RecoveryChoice::ShowFiles:
            ShowRecoveryFiles(window_, files);
            continue;
        case RecoveryChoice::Discard:
            AllSaved();
            return;
        case RecoveryChoice::Recover:
            Recover(journal);
            return;
        }
    }
}

void RecoveryJournal::Recover(const catalog::Journal& journal)
{
    const catalog::RecoveryOutcome outcome = catalog::ApplyJournal(window_.Model, journal);
    for (const int module : outcome.modules)
        ui::RunReported([&] { window_.PriceListChange(module); });
    kept_ = outcome.kept;
    if (!kept_.empty()) {
        QStringList names;
        for (const catalog::JournalEntry& entry : kept_)
            names << sheet::PathText(platform::JoinPath(window_.Model.dir, entry.path));
        ui::ReportError(TTek::tr("These files were not read whole or are no longer in the catalog, so their "
                                 "recovered text was not applied; it stays in the recovery journal:\n%1")
                            .arg(names.join(QLatin1Char('\n')))
                            .toStdString(),
                        path_);
    }
    // The journal now holds what the model does.
    WriteNow();
}

void RecoveryJournal::SetAside(const QString& reason)
{
    const QString from = sheet::PathText(path_);
    const QString to = from + QStringLiteral(".damaged");
    QFile::remove(to);
    const bool moved = QFile::rename(from, to);
    ui::ReportError(TTek::tr("The recovery journal %1 was not applied, as %2. %3")
                        .arg(from, reason,
                             moved ? TTek::tr("It is kept as %1.").arg(to) : TTek::tr("It could not be kept aside."))
                        .toStdString());
    // What cannot be moved aside is not written over either.
    if (!moved) {
        lock_.reset();
        path_.clear();
    }
}

void RecoveryJournal::Poll()
{
    if (window_.Model.revision == journaled_)
        return;
    if (sinceWrite_.isValid() && sinceWrite_.elapsed() < WriteInterval)
        return;
    WriteNow();
}

void RecoveryJournal::WriteNow()
{
    if (!Holding())
        return;
    // What was typed into a memo is in the model only once committed.
    window_.CommitSheets();
    journaled_ = window_.Model.revision;
    sinceWrite_.start();
    catalog::JournalSnapshot snapshot = catalog::TakeSnapshot(window_.Model, catalogFile_, kept_);
    if (snapshot.Empty()) {
        if (written_)
            Hand(Task{path_, std::nullopt, 0});
        written_ = false;
        return;
    }
    written_ = true;
    Hand(Task{path_, std::move(snapshot), static_cast<std::int64_t>(std::time(nullptr))});
}

void RecoveryJournal::AllSaved()
{
    if (!Holding())
        return;
    journaled_ = window_.Model.revision;
    Flush();
    if (!kept_.empty()) {
        catalog::JournalSnapshot rest;
        rest.catalogFile = catalogFile_;
        rest.kept = kept_;
        Hand(Task{path_, std::move(rest), static_cast<std::int64_t>(std::time(nullptr))});
        written_ = true;
    } else {
        Hand(Task{path_, std::nullopt, 0});
        written_ = false;
    }
    Flush();
}

void RecoveryJournal::Hand(Task task)
{
    {
        std::lock_guard lock(mutex_);
        // A newer journal makes the one still waiting pointless.
        pending_ = std::move(task);
        if (!worker_.joinable())
            worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void RecoveryJournal::Flush()
{
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoveryJournal::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_)
            return;
        Task task = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        if (task.snapshot) {
            try {
                catalog::WriteJournal(task.path, catalog::EncodeSnapshot(*task.snapshot, task.savedAt));
            } catch (const std::exception&) {
                // The journal is a safety net: a failed write leaves the last
                // one, and the next edit tries again.
            }
        } else {
            QFile::remove(sheet::PathText(task.path));
        }
        lock.lock();
        busy_ = false;
        wake_.notify_all();
    }
}

void InstallRecovery(TTek& window)
{
    (new RecoveryJournal(window))->Open();
}

void RecoveryAllSaved(TTek& window)
{
    if (RecoveryJournal* journal = RecoveryJournal::Of(window))
        journal->AllSaved();
}
