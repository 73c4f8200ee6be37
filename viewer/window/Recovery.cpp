#include "window/Recovery.h"

#include "sheet/SheetText.h"
#include "window/Main.h"
#include "window/SessionSave.h"

#include "catalog/CatalogPaths.h"
#include "catalog/Errors.h"
#include "platform/CanonicalPath.h"
#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "ui/ErrorReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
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

std::function<void(TTek&, const QString&)> RecoveryJournal::WarnUnprotected = [](TTek& window,
                                                                                const QString& warning) {
    QMessageBox::warning(&window, Title(), warning);
};

RecoveryJournal::RecoveryJournal(TTek& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("RecoveryJournal"));
    due_ = new QTimer(this);
    due_->setSingleShot(true);
    connect(due_, &QTimer::timeout, this, &RecoveryJournal::Poll);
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
    folder_ = platform::RecoveryFolder();
    if (folder_.empty() || window_.Model.file.empty())
        return;
    // Every spelling of the catalog's path finds one journal and one lock.
    catalogFile_ = platform::CanonicalPath(window_.Model.file);
    if (catalogFile_.empty())
        catalogFile_ = catalog::AbsolutePath(window_.Model.file);
    path_ = platform::JoinPath(folder_, catalog::JournalFileName(catalogFile_));
    switch (TakeLock()) {
    case Lock::Elsewhere:
        path_.clear();
        WarnOpenElsewhere(window_, TTek::tr("This catalog is already open in another Plugdex window. Changes "
                                            "made in both will conflict when they are saved, and those made in "
                                            "this window are not protected against a crash."));
        return;
    case Lock::Failed:
        // Said once there are edits to protect; tried again until then.
        Listen();
        due_->start(RetryInterval);
        return;
    case Lock::Taken:
        break;
    }
    offered_ = true;
    if (platform::NamesAnything(path_))
        Offer();
    Listen();
}

void RecoveryJournal::Listen()
{
    connect(&window_.Document, &CatalogDocument::edited, this, &RecoveryJournal::Edited, Qt::UniqueConnection);
    // An edit made before (a recovery) is journaled too.
    Edited();
}

void RecoveryJournal::Edited()
{
    if (due_->isActive() || (failure_.isEmpty() && window_.Model.revision == journaled_))
        return;
    // At most one write a WriteInterval while edits go on; the first edit
    // after a quiet spell is journaled at once.
    const qint64 since = sinceWrite_.isValid() ? sinceWrite_.elapsed() : WriteInterval;
    due_->start(static_cast<int>(std::max<qint64>(0, WriteInterval - since)));
}

RecoveryJournal::Lock RecoveryJournal::TakeLock()
{
    if (platform::CreatePrivateFolder(folder_) != 0) {
        failure_ = TTek::tr("the folder cannot be made");
        return Lock::Failed;
    }
    auto lock = std::make_unique<QLockFile>(sheet::PathText(path_ + ".lock"));
    // Held as long as the window is open, however long: only a lock whose
    // process is gone is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError) {
            failure_ = TTek::tr("another Plugdex window holds the catalog's journal");
            return Lock::Elsewhere;
        }
        failure_ = TTek::tr("the journal's lock file cannot be made in it");
        return Lock::Failed;
    }
    lock_ = std::move(lock);
    failure_.clear();
    if (!swept_) {
        swept_ = true;
        SweepLeftovers();
    }
    return Lock::Taken;
}

void RecoveryJournal::SweepLeftovers()
{
    const catalog::ModuleFolderPaths paths = catalog::MakeModuleFolderPaths(window_.Model.dir);
    // File times lag the clock (by a tick of the system's coarse clock, by
    // 2 s on FAT), so the window's own first save could otherwise look older
    // than the lock; a leftover of the last few seconds goes at the next start.
    constexpr std::int64_t margin = 10000;
    Sweep sweep{{folder_, window_.Model.dir, paths.pictures, paths.descriptions, paths.prices},
                QDateTime::currentMSecsSinceEpoch() - margin};
    {
        std::lock_guard lock(mutex_);
        sweep_ = std::move(sweep);
        if (!worker_.joinable())
            worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void RecoveryJournal::Resume()
{
    sinceRetry_.start();
    // A folder deleted while open took the lock's file with it, so there is
    // nothing of another window's to remove in letting ours go.
    if (lock_ && !platform::NamesAnything(path_ + ".lock"))
        lock_.reset();
    if (!lock_ && TakeLock() != Lock::Taken)
        return;
    failure_.clear();
    // A journal found only now, the folder having been unreadable at the
    // start, is offered rather than written over.
    if (!offered_) {
        offered_ = true;
        if (platform::NamesAnything(path_))
            Offer();
        if (!Holding())
            return;
    }
    WriteNow();
}

void RecoveryJournal::WarnOnce()
{
    if (warned_ || failure_.isEmpty())
        return;
    bool unsaved = !kept_.empty();
    for (const catalog::Module& module : window_.Model.modules)
        unsaved = unsaved || (module.namesFiles && (module.descriptionChanged || module.pricesChanged));
    if (!unsaved)
        return;
    // Set first: the message's own event loop runs the timer again.
    warned_ = true;
    WarnUnprotected(window_, TTek::tr("Unsaved edits are not protected against a crash: the recovery folder %1 "
                                      "cannot be written (%2). Plugdex keeps trying; until then, save often.")
                                 .arg(sheet::PathText(folder_), failure_));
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
        // While the question is open the journal is left as it is: a save at
        // a termination request must not take it for saved.
        offering_ = true;
        const RecoveryChoice choice = AskRecovery(window_, question);
        offering_ = false;
        // Ended while asking: the journal stays for the next start.
        if (SessionEnding(window_))
            return;
        switch (choice) {
        case RecoveryChoice::ShowFiles:
            ShowRecoveryFiles(window_, files);
            if (SessionEnding(window_))
                return;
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
    const catalog::RecoveryOutcome outcome = window_.Document.ApplyJournal(
        journal, [](std::exception_ptr failure) { ui::RunReported([&] { std::rethrow_exception(failure); }); });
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
    {
        std::lock_guard lock(mutex_);
        // Still writing: looked at again once it should be done.
        if (pending_ || busy_)
            due_->start(WriteInterval);
        if (lastWrite_) {
            if (!lastWrite_->empty())
                failure_ = QString::fromStdString(*lastWrite_);
            else if (failure_.isEmpty())
                warned_ = false; // protected again: a new failure is told again
            lastWrite_.reset();
        }
    }
    if (!path_.empty() && !failure_.isEmpty()) {
        if (!sinceRetry_.isValid() || sinceRetry_.elapsed() >= RetryInterval)
            Resume();
        WarnOnce();
        // Looked at more often than it is retried while it fails, edits or
        // not, so a retry that fails too is told before the next.
        due_->start(RetryInterval / 4);
        return;
    }
    if (window_.Model.revision == journaled_)
        return;
    if (sinceWrite_.isValid() && sinceWrite_.elapsed() < WriteInterval) {
        due_->start(static_cast<int>(WriteInterval - sinceWrite_.elapsed()));
        return;
    }
    WriteNow();
}

void RecoveryJournal::WriteNow()
{
    if (!Holding() || offering_)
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
    if (!Holding() || offering_)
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
    // How the write went is looked at then, so a failure is told and retried
    // even without another edit; no write is due sooner anyway.
    due_->start(WriteInterval);
}

void RecoveryJournal::Flush()
{
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !pending_ && !sweep_ && !busy_; });
}

namespace {

// Only a temporary last written before the lock was taken: no process of
// ours can be writing it now (a second window's save makes newer ones).
void RemoveLeftovers(const std::vector<std::string>& folders, std::int64_t beforeMs)
{
    for (const std::string& folder : folders)
        for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
            if (entry.isFolder || entry.isLink || !platform::IsReplacementTemporaryName(entry.name))
                continue;
            const QString path = sheet::PathText(platform::JoinPath(folder, entry.name));
            const QFileInfo info(path);
            if (info.isFile() && !info.isSymLink() && info.lastModified().toMSecsSinceEpoch() < beforeMs)
                QFile::remove(path);
        }
}

} // namespace

void RecoveryJournal::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_ || sweep_; });
        if (sweep_ && !stop_) {
            const Sweep sweep = std::move(*sweep_);
            sweep_.reset();
            busy_ = true;
            lock.unlock();
            RemoveLeftovers(sweep.folders, sweep.beforeMs);
            lock.lock();
            busy_ = false;
            wake_.notify_all();
            continue;
        }
        sweep_.reset();
        if (!pending_)
            return;
        Task task = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        if (task.snapshot) {
            // A failed write leaves the last journal; the window is told and
            // tries again.
            std::string failure;
            try {
                catalog::WriteJournal(task.path, catalog::EncodeSnapshot(*task.snapshot, task.savedAt));
            } catch (const std::exception& error) {
                failure = error.what();
                if (failure.empty())
                    failure = "?";
            }
            lock.lock();
            lastWrite_ = std::move(failure);
            lock.unlock();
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

void RecoverySaveEnded(TTek& window, bool allSaved)
{
    RecoveryJournal* journal = RecoveryJournal::Of(window);
    if (journal == nullptr)
        return;
    if (allSaved)
        journal->AllSaved();
    else
        journal->WriteNow();
}
