// The catalog window's recovery journal (catalog/Journal.h): while any file
// is changed and unsaved, the edits are journaled in the user's state folder,
// at most about once a second while they go on and within 2 s of the last,
// encoded and written on a worker thread so typing never waits for it. The
// journal is removed once everything was saved. At the next start a journal
// that no running Plugdex holds is offered for recovery; the journal's lock
// also tells that the catalog is already open in another window.
#pragma once

#include "catalog/Journal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QLockFile;
class QTimer;
class TTek;

enum class RecoveryChoice { Recover, Discard, ShowFiles };

class RecoveryJournal : public QObject {
    Q_OBJECT

public:
    // The question after a crash, the list of its files (Show Files…), and
    // the warning that the catalog is open elsewhere. Tests replace them.
    static std::function<RecoveryChoice(TTek&, const QString& question)> AskRecovery;
    static std::function<void(TTek&, const QStringList& files)> ShowRecoveryFiles;
    static std::function<void(TTek&, const QString& warning)> WarnOpenElsewhere;
    // Said once while edits cannot be journaled (the folder cannot be made or
    // written, the disk is full), naming the recovery folder.
    static std::function<void(TTek&, const QString& warning)> WarnUnprotected;

    // Edits are journaled as the document announces them, no more often than
    // every WriteInterval: at most 1 s after an edit.
    static constexpr int WriteInterval = 1000;
    // A journal that could not be written is tried again this often, the
    // folder made again if it went.
    static constexpr int RetryInterval = 1000;

    explicit RecoveryJournal(TTek& window);
    // Finishes the write under way; the journal stays.
    ~RecoveryJournal() override;

    // Takes the journal's lock, warns when another Plugdex holds it, and
    // offers a journal left behind. Once, after the catalog was loaded.
    void Open();

    // Journals what is changed now (the encoding and the write go to the
    // worker), as the timer does once edits were made.
    void WriteNow();
    // Waits until the worker has written everything handed to it.
    void Flush();
    // Every changed file was written (or the user chose what to drop): the
    // journal goes, but for recovered texts that could not be applied.
    void AllSaved();

    // The journal's path (empty when none is kept: no state folder, no
    // catalog, or another window holds it), whether this window holds its
    // lock, and whether its edits cannot be journaled now (tried again).
    const std::string& JournalPath() const { return path_; }
    bool Holding() const { return lock_ != nullptr; }
    bool Unprotected() const { return !failure_.isEmpty(); }

    // The journal of a window, null when it keeps none.
    static RecoveryJournal* Of(const TTek& window);

private:
    enum class Lock { Taken, Elsewhere, Failed };
    // Makes the folder and takes the lock; on Failed, failure_ says why.
    Lock TakeLock();
    // After a failure: the folder made again, the lock taken again if its
    // file went with it, and the journal written again.
    void Resume();
    void WarnOnce();
    // Has the worker remove the temporaries of saves and journal writes that
    // a process ended in, from before this window held the lock.
    void SweepLeftovers();
    // Journals the edits when due, looks at how the last write went, and
    // retries while writing fails.
    void Poll();
    // Follows the document's edits from now on.
    void Listen();
    // An edit was made: Poll is due now, or once WriteInterval has passed.
    void Edited();
    void Offer();
    void SetAside(const QString& reason);
    void Recover(const catalog::Journal& journal);

    struct Task {
        std::string path;
        std::optional<catalog::JournalSnapshot> snapshot; // none: remove the journal
        std::int64_t savedAt = 0;
    };
    void Hand(Task task);
    void Run();

    TTek& window_;
    std::string catalogFile_; // canonical
    std::string folder_;
    std::string path_;
    QString failure_;   // why edits cannot be journaled now; empty while they are
    bool warned_ = false;  // the user was told of the failure
    bool offered_ = false; // a journal left behind was looked for
    bool offering_ = false; // its question is open
    QElapsedTimer sinceRetry_;
    std::unique_ptr<QLockFile> lock_;
    QTimer* due_ = nullptr; // the next Poll, while one is due
    QElapsedTimer sinceWrite_;
    std::uint64_t journaled_ = 0; // the model's revision last journaled
    bool written_ = false;        // a journal of ours may be on disk
    std::vector<catalog::JournalEntry> kept_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Task> pending_;
    bool busy_ = false;
    // The worker's last write not yet seen by the window: empty when it
    // succeeded, else why it failed.
    std::optional<std::string> lastWrite_;
    struct Sweep {
        std::vector<std::string> folders;
        std::int64_t beforeMs = 0; // UTC, since 1970
    };
    std::optional<Sweep> sweep_;
    bool swept_ = false;
    bool stop_ = false;
    std::thread worker_;
};

// Gives the window its journal and opens it (RecoveryJournal::Open); the
// program does this once its window is shown.
void InstallRecovery(TTek& window);

// Tells the window's journal, if it keeps one, that every change was saved.
void RecoveryAllSaved(TTek& window);

// After saving: every change saved, or the journal written again at once, so
// that it holds only what is still unsaved.
void RecoverySaveEnded(TTek& window, bool allSaved);
