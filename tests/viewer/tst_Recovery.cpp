// The recovery journal in the window: edits journaled without being asked,
// nothing written without edits, the question after a crash and its three
// choices, a conflict at close for a file changed since, a damaged journal set
// aside, the journal removed once everything was saved (and kept when a file
// could not be), and the warning of a second window on one catalog. A window
// destroyed without closing stands in for a crash. The state folder is a
// temporary one (Windows: the test prefix's own).
#include "EditingFixture.h"

#include "info/InfoModel.h"
#include "window/Recovery.h"
#include "window/Saving.h"

#include "catalog/Journal.h"
#include "platform/UserFolders.h"
#include "sheet/SheetText.h"
#include "ui/PathBytes.h"

#include <QPlainTextEdit>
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
    void damagedJournalIsSetAside();
    void unattendedSaveKeepsWhatItCouldNotWrite_data();
    void unattendedSaveKeepsWhatItCouldNotWrite();
    void secondWindowIsWarned();

private:
    // A window on the catalog that keeps its journal, as the program's.
    std::unique_ptr<fixture::Window> Open(const fixture::Catalog& catalog);
    // Types into module 0's memo and adds an offer to module 1, journals it
    // and "crashes": the window goes without saving.
    void EditAndCrash(const fixture::Catalog& catalog);
    // The catalog's journal, and one set aside, as far as they exist.
    static QStringList Journals(const fixture::Catalog& catalog);
    static QString Recovery() { return sheet::PathText(platform::RecoveryFolder()); }

    std::unique_ptr<QTemporaryDir> state_;
    QStringList asked_;
    QStringList warnings_;
    QList<QStringList> shown_;
    QList<RecoveryChoice> answers_;
};

void tst_Recovery::init()
{
    state_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", state_->path().toUtf8());
    asked_.clear();
    warnings_.clear();
    shown_.clear();
    answers_.clear();
    RecoveryJournal::AskRecovery = [this](TTek&, const QString& question) {
        asked_ << question;
        return answers_.isEmpty() ? RecoveryChoice::Recover : answers_.takeFirst();
    };
    RecoveryJournal::ShowRecoveryFiles = [this](TTek&, const QStringList& files) { shown_ << files; };
    RecoveryJournal::WarnOpenElsewhere = [this](TTek&, const QString& warning) { warnings_ << warning; };
}

void tst_Recovery::cleanup()
{
    qunsetenv("XDG_STATE_HOME");
    state_.reset();
}

std::unique_ptr<fixture::Window> tst_Recovery::Open(const fixture::Catalog& catalog)
{
    auto window = std::make_unique<fixture::Window>(catalog);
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
    window->tek->Model.AddOffer(1, "Acme", "5");
    window->tek->Model.MarkPricesChanged(1);
    journal->WriteNow();
    journal->Flush();
    QCOMPARE(Journals(catalog).size(), 1);
}

QStringList tst_Recovery::Journals(const fixture::Catalog& catalog)
{
    const QString name = QString::fromStdString(
        catalog::JournalFileName(catalog::AbsolutePath(ui::PathBytes(catalog.ListPath()))));
    return QDir(Recovery()).entryList({name, name + ".damaged"}, QDir::Files);
}

void tst_Recovery::editsAreJournaledAndNothingElse()
{
    fixture::Catalog catalog({"A", "B"});
    auto window = Open(catalog);
    // Without an edit nothing is journaled, however long the window is open.
    QTest::qWait(2 * RecoveryJournal::PollInterval);
    QCOMPARE(Journals(catalog), QStringList());
    // An edit is journaled within 2 s.
    QTest::keyClicks(window->Sheet(0)->Memo, QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(Journals(catalog).size(), 1, 2000);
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
    window->tek->Model.AddOffer(0, "Acme", "5");
    window->tek->Model.MarkPricesChanged(0);
    window->tek->Model.SetDescription(1, "memo");
    RecoveryJournal::Of(*window->tek)->WriteNow();
    QStringList lines;
    QCOMPARE(SaveUnattended(*window->tek, [&](const std::string& line) { lines << QString::fromStdString(line); }),
             pricesFolder);
    RecoveryJournal::Of(*window->tek)->Flush();
    QCOMPARE(Journals(catalog).size(), pricesFolder ? 0 : 1);
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), QByteArray("memo"));
}

void tst_Recovery::secondWindowIsWarned()
{
    fixture::Catalog catalog({"A"});
    auto first = Open(catalog);
    QCOMPARE(warnings_, QStringList());
    auto second = Open(catalog);
    QCOMPARE(warnings_, QStringList{"This catalog is already open in another Plugdex window. Changes made in both "
                                    "will conflict when they are saved."});
    QVERIFY(RecoveryJournal::Of(*first->tek)->Holding());
    QVERIFY(!RecoveryJournal::Of(*second->tek)->Holding());
    // Once the first is gone, a new window holds the journal without a word.
    first.reset();
    second.reset();
    auto third = Open(catalog);
    QCOMPARE(warnings_.size(), 1);
    QVERIFY(RecoveryJournal::Of(*third->tek)->Holding());
}

QTEST_MAIN(tst_Recovery)
#include "tst_Recovery.moc"
