// The recovery journal in the window: edits journaled without being asked,
// nothing written without edits, the question after a crash and its three
// choices, a conflict at close for a file changed since, a damaged journal set
// aside, the journal removed once everything was saved (and kept when a file
// could not be), and the warning of a second window on one catalog. A window
// destroyed without closing stands in for a crash. The state folder is a
// temporary one of each test's own (Windows too, through %LOCALAPPDATA%).
#include "EditingFixture.h"

#include "info/InfoModel.h"
#include "window/Recovery.h"
#include "window/Saving.h"

#include "catalog/Journal.h"
#include "platform/CanonicalPath.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "sheet/SheetText.h"
#include "ui/PathBytes.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

class tst_Recovery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editsAreJournaledAndNothingElse();
    void choices_data();
    void choices();
    void fileChangedSinceIsAConflictAtClose();
    void ourOwnBytesAfterACrashInASaveAreNoConflict_data();
    void ourOwnBytesAfterACrashInASaveAreNoConflict();
    void damagedJournalIsSetAside();
    void unattendedSaveKeepsWhatItCouldNotWrite_data();
    void unattendedSaveKeepsWhatItCouldNotWrite();
    void saveKeepsTheWindowOpen();
    void failedSaveKeepsWhatItCouldNotWrite();
    void secondWindowIsWarned();
    void leftoversOfACrashAreRemovedAndNothingElse();
    void unjournaledEditsAreToldOnceAndTriedAgain_data();
    void unjournaledEditsAreToldOnceAndTriedAgain();
    void spellingsOfOneCatalogShareItsJournal_data();
    void spellingsOfOneCatalogShareItsJournal();

private:
    // A window on the catalog that keeps its journal, as the program's.
    std::unique_ptr<fixture::Window> Open(const fixture::Catalog& catalog);
    std::unique_ptr<fixture::Window> Open(const QString& listPath);
    // Types into module 0's memo and adds an offer to module 1, journals it
    // and "crashes": the window goes without saving.
    void EditAndCrash(const fixture::Catalog& catalog);
    // The catalog's journal, and one set aside, as far as they exist.
    static QStringList Journals(const fixture::Catalog& catalog);
    static QString Recovery() { return sheet::PathText(platform::RecoveryFolder()); }

    std::unique_ptr<QTemporaryDir> state_;
    QStringList asked_;
    QStringList warnings_;
    QStringList unprotected_;
    QList<QStringList> shown_;
    QList<RecoveryChoice> answers_;
};

void tst_Recovery::init()
{
    state_ = std::make_unique<QTemporaryDir>();
    // The recovery folder of each test's own, on either system.
    qputenv("XDG_STATE_HOME", state_->path().toUtf8());
    qputenv("LOCALAPPDATA", QDir::toNativeSeparators(state_->path()).toUtf8());
    asked_.clear();
    warnings_.clear();
    unprotected_.clear();
    shown_.clear();
    answers_.clear();
    RecoveryJournal::AskRecovery = [this](TTek&, const QString& question) {
        asked_ << question;
        return answers_.isEmpty() ? RecoveryChoice::Recover : answers_.takeFirst();
    };
    RecoveryJournal::ShowRecoveryFiles = [this](TTek&, const QStringList& files) { shown_ << files; };
    RecoveryJournal::WarnOpenElsewhere = [this](TTek&, const QString& warning) { warnings_ << warning; };
    RecoveryJournal::WarnUnprotected = [this](TTek&, const QString& warning) { unprotected_ << warning; };
}

void tst_Recovery::cleanup()
{
    qunsetenv("XDG_STATE_HOME");
    qunsetenv("LOCALAPPDATA");
    state_.reset();
}

std::unique_ptr<fixture::Window> tst_Recovery::Open(const fixture::Catalog& catalog)
{
    return Open(catalog.ListPath());
}

std::unique_ptr<fixture::Window> tst_Recovery::Open(const QString& listPath)
{
    auto window = std::make_unique<fixture::Window>(listPath);
    InstallRecovery(*window->tek);
    return window;
}

void tst_Recovery::EditAndCrash(const fixture::Catalog& catalog)
{
    auto window = Open(catalog);
    RecoveryJournal* journal = RecoveryJournal::Of(*window->tek);
    QVERIFY(journal && journal->Holding());
    QPlainTextEdit* memo = window->Sheet(0)->Memo;
    memo->moveCursor(QTextCursor::End);
    fixture::TypeText(memo, QStringLiteral(" typed \u00e9"));
    window->tek->Document.AddOffer(1, "Acme", "5");
    journal->WriteNow();
    journal->Flush();
    QCOMPARE(Journals(catalog).size(), 1);
}

QStringList tst_Recovery::Journals(const fixture::Catalog& catalog)
{
    const QString name = QString::fromStdString(
        catalog::JournalFileName(platform::CanonicalPath(ui::PathBytes(catalog.ListPath()))));
    return QDir(Recovery()).entryList({name, name + ".damaged"}, QDir::Files);
}

void tst_Recovery::editsAreJournaledAndNothingElse()
{
    fixture::Catalog catalog({"A", "B"});
    auto window = Open(catalog);
    // Without an edit nothing is journaled, however long the window is open.
    QTest::qWait(RecoveryJournal::WriteInterval / 2);
    QCOMPARE(Journals(catalog), QStringList());
    // An edit is journaled within 2 s.
    QTest::keyClicks(window->Sheet(0)->Memo, QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(Journals(catalog).size(), 1, 2000);
    // The folder is its user's alone, as the journal is.
    if (QDir::separator() == QLatin1Char('/'))
        for (const QString& folder : {Recovery(), QFileInfo(Recovery()).path()})
            QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A clean close removes it.
    QVERIFY(window->tek->close());
    QCOMPARE(Journals(catalog), QStringList());
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("x"));
}

void tst_Recovery::choices_data()
{
    QTest::addColumn<QList<RecoveryChoice>>("answers");
    QTest::addColumn<bool>("recovered");
    QTest::newRow("Recover") << QList<RecoveryChoice>{RecoveryChoice::Recover} << true;
    QTest::newRow("Discard") << QList<RecoveryChoice>{RecoveryChoice::Discard} << false;
    QTest::newRow("Show Files, then Recover")
        << QList<RecoveryChoice>{RecoveryChoice::ShowFiles, RecoveryChoice::Recover} << true;
}

void tst_Recovery::choices()
{
    QFETCH(QList<RecoveryChoice>, answers);
    QFETCH(bool, recovered);
    fixture::Catalog catalog({"A", "B"}, {{"Disc/A.txt", "memo"}, {"Prices/B.txt", "Old,9\r\n"}});
    EditAndCrash(catalog);
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("memo"));

    answers_ = answers;
    auto window = Open(catalog);
    QCOMPARE(asked_.size(), answers.size());
    QVERIFY2(asked_.first().startsWith("Plugdex was not closed properly. Recover your unsaved changes to 2 files "
                                       "from "),
             qPrintable(asked_.first()));
    if (answers.first() == RecoveryChoice::ShowFiles)
        QCOMPARE(shown_, QList<QStringList>{(QStringList{catalog.DiscPath("A"), catalog.PricesPath("B")})});
    const TTek& tek = *window->tek;
    // The recovered texts are edits like any other: the sheet, the Info row
    // and saving all see them.
    QCOMPARE(window->Sheet(0)->Memo->toPlainText(), recovered ? QStringLiteral("memo typed \u00e9") : "memo");
    QCOMPARE(tek.Info->data(tek.Info->index(1, InfoModel::LowVendor), Qt::DisplayRole).toString(),
             QString(recovered ? "Acme" : "Old"));
    QCOMPARE(tek.Model.At(1).offers.size(), std::size_t(recovered ? 2 : 1));
    // Looked at once the write after the recovery is done: under Wine the
    // file can be missing for a moment while that write replaces it.
    RecoveryJournal::Of(tek)->Flush();
    QCOMPARE(Journals(catalog).size(), recovered ? 1 : 0);
    QVERIFY(window->tek->close());
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), recovered ? QByteArray("memo typed \xC3\xA9") : "memo");
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), recovered ? QByteArray("Old,9\r\nAcme,5\r\n") : "Old,9\r\n");
    QCOMPARE(Journals(catalog), QStringList());
}

void tst_Recovery::fileChangedSinceIsAConflictAtClose()
{
    fixture::Catalog catalog({"A", "B"}, {{"Disc/A.txt", "memo"}});
    EditAndCrash(catalog);
    fixture::WriteFile(catalog.DiscPath("A"), "theirs, since");
    auto window = Open(catalog);
    QStringList conflicts;
    const auto saved = TTek::AskConflict;
    TTek::AskConflict = [&](TTek&, const catalog::Module&, const catalog::ModuleFile& file) {
        conflicts << QString::fromStdString(file.path);
        return catalog::ConflictChoice::KeepOther;
    };
    const bool closed = window->tek->close();
    TTek::AskConflict = saved;
    QVERIFY(closed);
    QCOMPARE(conflicts, QStringList{catalog.DiscPath("A")});
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("theirs, since"));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("Acme,5\r\n"));
    // Keeping the other version was the user's choice: nothing is left to recover.
    QCOMPARE(Journals(catalog), QStringList());
}

void tst_Recovery::ourOwnBytesAfterACrashInASaveAreNoConflict_data()
{
    QTest::addColumn<bool>("unattended"); // saved as on SIGTERM, else closed
    QTest::newRow("closed") << false;
    QTest::newRow("saved unattended") << true;
}

void tst_Recovery::ourOwnBytesAfterACrashInASaveAreNoConflict()
{
    QFETCH(bool, unattended);
    fixture::Catalog catalog({"A", "B"}, {{"Disc/A.txt", "memo"}, {"Prices/B.txt", "Old,9\r\n"}});
    EditAndCrash(catalog);
    // The crash came in the middle of saving: A was already replaced.
    fixture::WriteFile(catalog.DiscPath("A"), "memo typed \xC3\xA9");
    auto window = Open(catalog);
    QCOMPARE(asked_.size(), 1);
    QStringList conflicts;
    const auto saved = TTek::AskConflict;
    TTek::AskConflict = [&](TTek&, const catalog::Module&, const catalog::ModuleFile& file) {
        conflicts << QString::fromStdString(file.path);
        return catalog::ConflictChoice::Cancel;
    };
    QStringList lines;
    const bool done = unattended
        ? SaveUnattended(*window->tek, [&](const std::string& line) { lines << QString::fromStdString(line); })
        : window->tek->close();
    TTek::AskConflict = saved;
    QVERIFY(done);
    QCOMPARE(conflicts, QStringList());
    QCOMPARE(lines, QStringList());
    QCOMPARE(QDir(catalog.Path("Disc")).entryList(QDir::Files), QStringList{"A.txt"});
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("memo typed \xC3\xA9"));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("Old,9\r\nAcme,5\r\n"));
    RecoveryJournal::Of(*window->tek)->Flush();
    QCOMPARE(Journals(catalog), QStringList());
}

void tst_Recovery::damagedJournalIsSetAside()
{
    fixture::Catalog catalog({"A", "B"});
    EditAndCrash(catalog);
    const QString path = QDir::toNativeSeparators(Recovery() + QLatin1Char('/') + Journals(catalog).first());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() - 1));
    file.close();

    fixture::ErrorRecorder errors;
    auto window = Open(catalog);
    QCOMPARE(asked_, QStringList());
    QCOMPARE(errors.texts.size(), 1);
    QVERIFY2(errors.texts.first().startsWith("The recovery journal " + path + " was not applied"),
             qPrintable(errors.texts.first()));
    QVERIFY2(errors.texts.first().endsWith("It is kept as " + path + ".damaged."), qPrintable(errors.texts.first()));
    QCOMPARE(Journals(catalog), QStringList{QFileInfo(path).fileName() + ".damaged"});
    QCOMPARE(window->tek->Model.At(0).descriptionChanged, false);
}

void tst_Recovery::unattendedSaveKeepsWhatItCouldNotWrite_data()
{
    QTest::addColumn<bool>("pricesFolder");
    QTest::newRow("everything written: removed") << true;
    QTest::newRow("a file not written: kept") << false;
}

void tst_Recovery::unattendedSaveKeepsWhatItCouldNotWrite()
{
    QFETCH(bool, pricesFolder);
    fixture::Catalog catalog({"A", "B"}, {}, pricesFolder);
    auto window = Open(catalog);
    window->tek->Document.AddOffer(0, "Acme", "5");
    window->tek->Document.SetDescription(1, "memo");
    RecoveryJournal::Of(*window->tek)->WriteNow();
    QStringList lines;
    QCOMPARE(SaveUnattended(*window->tek, [&](const std::string& line) { lines << QString::fromStdString(line); }),
             pricesFolder);
    RecoveryJournal::Of(*window->tek)->Flush();
    QCOMPARE(Journals(catalog).size(), pricesFolder ? 0 : 1);
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), QByteArray("memo"));
    if (pricesFolder)
        return;
    // The journal holds only the file that was not written, so the next start
    // neither offers nor sees another program's change in the one that was.
    const catalog::Journal kept =
        catalog::ReadJournal(RecoveryJournal::Of(*window->tek)->JournalPath());
    QStringList paths;
    for (const catalog::JournalEntry& entry : kept.entries)
        paths << QDir::cleanPath(QString::fromStdString(window->tek->Model.dir + platform::HostSeparator + entry.path));
    QCOMPARE(paths, QStringList{QDir::cleanPath(catalog.PricesPath("A"))});
}

// Ctrl+S writes what changed and leaves the window open; a second save writes
// only what was edited since, and asks about a file another program changed
// in between, as closing does.
void tst_Recovery::saveKeepsTheWindowOpen()
{
    fixture::Catalog catalog({"A", "B"}, {{"Disc/A.txt", "memo"}, {"Prices/B.txt", "Old,9\r\n"}});
    auto window = Open(catalog);
    TTek& tek = *window->tek;
    tek.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tek));
    RecoveryJournal& journal = *RecoveryJournal::Of(tek);
    QPlainTextEdit* memo = window->Sheet(0)->Memo;
    // The key as pressed while typing in the memo.
    const auto save = [&] {
        QTest::keySequence(memo, QKeySequence::Save);
        journal.Flush();
    };
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    fixture::TypeText(memo, QStringLiteral(" typed"));
    tek.Document.AddOffer(1, "Acme", "5");
    journal.WriteNow();
    journal.Flush();
    QCOMPARE(Journals(catalog).size(), 1);

    fixture::ErrorRecorder recorder;
    save();
    QVERIFY(tek.isVisible());
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("memo typed"));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("Old,9\r\nAcme,5\r\n"));
    QCOMPARE(Journals(catalog), QStringList());

    // Only the price list is edited again: the description stays as written.
    const platform::FileIdentity description = platform::IdentityOf(ui::PathBytes(catalog.DiscPath("A")));
    tek.Document.AddOffer(1, "Bolt", "6");
    save();
    QVERIFY(platform::IdentityOf(ui::PathBytes(catalog.DiscPath("A"))) == description);
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("Old,9\r\nAcme,5\r\nBolt,6\r\n"));
    QCOMPARE(Journals(catalog), QStringList());

    // Another program rewrites the saved file; the next edit of it asks. A
    // cancel keeps their version, the window and the journal of the edit.
    fixture::WriteFile(catalog.PricesPath("B"), "Other,7\r\n");
    tek.Document.AddOffer(1, "Cole", "8");
    QList<catalog::ConflictChoice> answers{catalog::ConflictChoice::Cancel, catalog::ConflictChoice::Replace};
    QStringList asked;
    const auto previous = TTek::AskConflict;
    const auto restore = qScopeGuard([&] { TTek::AskConflict = previous; });
    TTek::AskConflict = [&](TTek& asking, const catalog::Module&, const catalog::ModuleFile& file) {
        asked << QString::fromStdString(file.path) + (asking.Closing() ? " closing" : "");
        return answers.takeFirst();
    };
    save();
    QCOMPARE(asked, QStringList{catalog.PricesPath("B")});
    QVERIFY(tek.isVisible());
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("Other,7\r\n"));
    QCOMPARE(Journals(catalog).size(), 1);
    save();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("Old,9\r\nAcme,5\r\nBolt,6\r\nCole,8\r\n"));
    QCOMPARE(Journals(catalog), QStringList());
    QCOMPARE(recorder.texts, QStringList());

    // Nothing is left to write at close.
    QVERIFY(tek.close());
    QCOMPARE(asked.size(), 2);
}

// A save that fails is reported and leaves the window open; what it wrote
// before the failure is saved, the rest stays changed and journaled.
void tst_Recovery::failedSaveKeepsWhatItCouldNotWrite()
{
    fixture::Catalog catalog({"A", "B"}, {}, false); // no price folder
    auto window = Open(catalog);
    TTek& tek = *window->tek;
    tek.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tek));
    tek.Document.SetDescription(0, "memo");
    tek.Document.AddOffer(1, "Acme", "5");

    fixture::ErrorRecorder recorder;
    QTest::keySequence(window->Sheet(0)->PriceList, QKeySequence::Save);
    RecoveryJournal::Of(tek)->Flush();
    QCOMPARE(recorder.texts.size(), 1);
    QVERIFY(tek.isVisible());
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("memo"));
    QVERIFY(!tek.Model.At(0).descriptionChanged);
    QVERIFY(tek.Model.At(1).pricesChanged);
    const catalog::Journal kept = catalog::ReadJournal(RecoveryJournal::Of(tek)->JournalPath());
    QCOMPARE(kept.entries.size(), std::size_t(1));
    QCOMPARE(QDir::cleanPath(QString::fromStdString(tek.Model.dir + platform::HostSeparator + kept.entries[0].path)),
             QDir::cleanPath(catalog.PricesPath("B")));
}

void tst_Recovery::secondWindowIsWarned()
{
    fixture::Catalog catalog({"A"});
    auto first = Open(catalog);
    QCOMPARE(warnings_, QStringList());
    auto second = Open(catalog);
    QCOMPARE(warnings_, QStringList{"This catalog is already open in another Plugdex window. Changes made in both "
                                    "will conflict when they are saved, and those made in this window are not "
                                    "protected against a crash."});
    QVERIFY(RecoveryJournal::Of(*first->tek)->Holding());
    QVERIFY(!RecoveryJournal::Of(*second->tek)->Holding());
    // Once the first is gone, a new window holds the journal without a word.
    first.reset();
    second.reset();
    auto third = Open(catalog);
    QCOMPARE(warnings_.size(), 1);
    QVERIFY(RecoveryJournal::Of(*third->tek)->Holding());
}

namespace {

enum class JournalFault { FileInTheWay, Deleted, FullDisk, ReadOnly };

// A mount for the test's length: a small tmpfs on a folder, or a folder made
// read-only by a read-only bind of itself. Skipped where mounting is not
// allowed (it needs root, or the right to mount in this namespace).
class Mount {
public:
    // A tmpfs of 256 KiB.
    static std::unique_ptr<Mount> SmallDisk(const QString& folder)
    {
        return std::unique_ptr<Mount>(
            new Mount(folder, {{"-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs", folder}}));
    }
    // The folder as it is, but read-only for every file opened from now on.
    static std::unique_ptr<Mount> ReadOnly(const QString& folder)
    {
        return std::unique_ptr<Mount>(
            new Mount(folder, {{"--bind", folder, folder}, {"-o", "remount,bind,ro", folder}}));
    }
    ~Mount() { Unmount(); }
    bool Mounted() const { return mounted_; }
    void Unmount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {"-l", folder_});
        mounted_ = false;
    }
    // Fills the disk; the filler's removal frees it.
    void Fill() const
    {
        QFile filler(folder_ + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    Mount(const QString& folder, const QList<QStringList>& steps) : folder_(folder)
    {
        for (const QStringList& step : steps) {
            if (QProcess::execute(QStringLiteral("mount"), step) != 0)
                return;
            mounted_ = true;
        }
    }

    QString folder_;
    bool mounted_ = false;
};

} // namespace

void tst_Recovery::unjournaledEditsAreToldOnceAndTriedAgain_data()
{
    QTest::addColumn<JournalFault>("fault");
    QTest::addColumn<int>("told"); // how often the user is told
    QTest::newRow("a file where the folder should be") << JournalFault::FileInTheWay << 1;
    // Made again at once: nothing goes unprotected.
    QTest::newRow("the folder deleted while open") << JournalFault::Deleted << 0;
    QTest::newRow("a full disk") << JournalFault::FullDisk << 1;
    QTest::newRow("a read-only disk") << JournalFault::ReadOnly << 1;
}

void tst_Recovery::unjournaledEditsAreToldOnceAndTriedAgain()
{
    QFETCH(JournalFault, fault);
    QFETCH(int, told);
    fixture::Catalog catalog({"A"});
    const QString plugdex = state_->path() + "/plugdex";
    std::unique_ptr<Mount> disk;
    if (fault == JournalFault::FullDisk) {
        disk = Mount::SmallDisk(state_->path());
        if (!disk->Mounted())
            QSKIP("a tmpfs cannot be mounted here (that needs root)");
    }
    if (fault == JournalFault::FileInTheWay)
        fixture::WriteFile(plugdex, "not a folder");
    auto window = Open(catalog);
    RecoveryJournal* journal = RecoveryJournal::Of(*window->tek);
    QPlainTextEdit* memo = window->Sheet(0)->Memo;
    QTest::keyClicks(memo, QStringLiteral("a"));
    if (fault != JournalFault::FileInTheWay) {
        QVERIFY(journal->Holding());
        journal->WriteNow();
        journal->Flush();
        QCOMPARE(Journals(catalog).size(), 1);
    }
    switch (fault) {
    case JournalFault::FileInTheWay:
        break;
    case JournalFault::Deleted:
        if (platform::HostPathStyle == platform::PathStyle::Windows)
            QSKIP("Windows does not delete a folder that holds an open file (the journal's lock)");
        QVERIFY(QDir(plugdex).removeRecursively());
        break;
    case JournalFault::FullDisk:
        disk->Fill();
        break;
    case JournalFault::ReadOnly:
        disk = Mount::ReadOnly(Recovery());
        if (!disk->Mounted())
            QSKIP("a folder cannot be bound read-only here (that needs root)");
        break;
    }
    QTest::keyClicks(memo, QStringLiteral("b"));
    // Told once, naming the folder, however often it is tried again.
    QTRY_COMPARE_WITH_TIMEOUT(unprotected_.size(), told, 3000);
    QTest::qWait(3 * RecoveryJournal::RetryInterval);
    QCOMPARE(unprotected_.size(), told);
    if (told)
        QVERIFY2(unprotected_.first().startsWith("Unsaved edits are not protected against a crash: the recovery "
                                                 "folder " + Recovery() + " cannot be written ("),
                 qPrintable(unprotected_.first()));

    switch (fault) {
    case JournalFault::FileInTheWay:
        QVERIFY(QFile::remove(plugdex));
        break;
    case JournalFault::Deleted:
        break;
    case JournalFault::FullDisk:
        QVERIFY(QFile::remove(state_->path() + "/filler"));
        break;
    case JournalFault::ReadOnly:
        disk->Unmount();
        break;
    }
    // Once it can be, the latest edit is journaled without another.
    const QString path = Recovery() + "/" + QString::fromStdString(catalog::JournalFileName(
                                                platform::CanonicalPath(ui::PathBytes(catalog.ListPath()))));
    const auto journaled = [&] {
        try {
            const catalog::Journal read = catalog::ReadJournal(ui::PathBytes(path));
            return read.entries.size() == 1 && read.entries.front().bytes == "ab";
        } catch (const std::exception&) {
            return false;
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(journaled(), 4000);
    QVERIFY(!journal->Unprotected());
    // The lock came back with the folder.
    auto second = Open(catalog);
    QCOMPARE(warnings_.size(), 1);
    QCOMPARE(unprotected_.size(), told);
    second.reset();
    QVERIFY(window->tek->close());
    QCOMPARE(Journals(catalog), QStringList());
}

void tst_Recovery::leftoversOfACrashAreRemovedAndNothingElse()
{
    fixture::Catalog catalog({"A"});
    QVERIFY(QDir().mkpath(Recovery()));
    // The temporaries saving makes: mkstemp's on POSIX, numbered on Windows,
    // where a copy of an old file left aside by an exchange is named apart.
    const bool posix = QDir::separator() == QLatin1Char('/');
    const QString ours = posix ? ".plugdex-a1B2c3" : ".plugdex-1a2b-0-ff.tmp";
    const QString alike = posix ? ".plugdex-a1B2c" : ".plugdex-old-1a2b-0-ff.tmp";
    const QString another = posix ? ".plugdex-z9B2c3" : ".plugdex-9a2b-0-ff.tmp";
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    struct Leftover {
        QString path;
        QDateTime modified;
        bool removed;
    };
    const QList<Leftover> files{
        {catalog.Path("Disc/" + ours), old, true},
        {catalog.Path("Prices/" + ours), old, true},
        {catalog.Path(ours), old, true},
        {Recovery() + "/" + ours, old, true},
        // Written since this window took the lock: another window's save.
        {catalog.Path("Prices/" + another), later, false},
        {catalog.Path("Disc/" + alike), old, false},
        {catalog.Path("Disc/notes.txt"), old, false},
    };
    for (const Leftover& file : files) {
        QFile out(file.path);
        QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(file.path));
        QVERIFY(out.write("partial") == 7 && out.flush());
        QVERIFY(out.setFileTime(file.modified, QFileDevice::FileModificationTime));
    }
    QVERIFY(QDir().mkpath(catalog.Path("Disc/" + ours + "x")));

    auto window = Open(catalog);
    RecoveryJournal::Of(*window->tek)->Flush();
    for (const Leftover& file : files)
        QVERIFY2(QFile::exists(file.path) != file.removed, qPrintable(file.path));
    QVERIFY(QFileInfo(catalog.Path("Disc/" + ours + "x")).isDir());
}

void tst_Recovery::spellingsOfOneCatalogShareItsJournal_data()
{
    // %1 is the catalog folder's name, seen from its parent as the current
    // folder; %2 a folder that links to it.
    QTest::addColumn<QString>("spelling");
    QTest::newRow("relative") << "./%1/List.Tek";
    QTest::newRow("dots") << "%1/../%1/List.Tek";
    // A Windows shortcut is no link the file system follows.
    if (QDir::separator() == QLatin1Char('/'))
        QTest::newRow("through a linked folder") << "%2/List.Tek";
}

void tst_Recovery::spellingsOfOneCatalogShareItsJournal()
{
    QFETCH(QString, spelling);
    fixture::Catalog catalog({"A", "B"});
    EditAndCrash(catalog);
    QDir parent(catalog.dir.path());
    const QString name = parent.dirName();
    QVERIFY(parent.cdUp());
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("Link"));
    if (spelling.contains(QLatin1String("%2")))
        QVERIFY(QFile::link(catalog.dir.path(), link));
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(parent.path()));
    const auto goBack = qScopeGuard([&] { QDir::setCurrent(here); });

    // A crash under one spelling is offered under another...
    auto window = Open(QDir::toNativeSeparators(QString(spelling).replace(QLatin1String("%1"), name).replace(QLatin1String("%2"), link)));
    QCOMPARE(asked_.size(), 1);
    QVERIFY(RecoveryJournal::Of(*window->tek)->Holding());
    // ...and a second window under the first spelling is warned.
    auto second = Open(catalog);
    QCOMPARE(warnings_.size(), 1);
    QVERIFY(!RecoveryJournal::Of(*second->tek)->Holding());
}

QTEST_MAIN(tst_Recovery)
#include "tst_Recovery.moc"
