// Saving when the program is told to end: a child process builds the window
// with unsaved edits, receives SIGTERM or SIGHUP, and the files on disk and
// its exit are checked. And when it cannot save at all: killed with SIGKILL,
// its edits come back from the recovery journal at the next start.
#include "EditingFixture.h"

#include "window/SessionNotices.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

class tst_SessionSave : public QObject {
    Q_OBJECT

private slots:
    void terminationSaves_data();
    void terminationSaves();
    void killedEditsAreRecovered();
};

void tst_SessionSave::terminationSaves_data()
{
    QTest::addColumn<int>("signal"); // 0: none, the child ends its own event loop
    QTest::addColumn<bool>("pricesFolder");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errors"); // on standard error; %1: the catalog folder, %2: the file beside
    QTest::addColumn<bool>("changedOnDisk"); // another program rewrites Disc/B.txt meanwhile

    const QStringList edits{"memo:0:one", "price:0:Acme:5", "memo:1:two"};
    QTest::newRow("SIGTERM saves") << int(SIGTERM) << true << edits << 0 << "" << false;
    QTest::newRow("SIGHUP saves while the vendor dialog is open")
        << int(SIGHUP) << true << (edits + QStringList{"dialog"}) << 0 << "" << false;
    QTest::newRow("a quit that bypasses the window's close saves")
        << 0 << true << (edits + QStringList{"exit"}) << 0 << "" << false;
    QTest::newRow("a file that cannot be written is reported, the others are saved")
        << int(SIGTERM) << false << edits << 1 << "Sessionsavechild: Cannot create file %1/Prices/A.txt." << false;
    QTest::newRow("a file changed on disk keeps that version, ours goes beside it")
        << int(SIGTERM) << true << edits << 0
        << "Sessionsavechild: %1/Disc/B.txt was changed by another program; your version is saved as %2" << true;
}

void tst_SessionSave::terminationSaves()
{
    QFETCH(int, signal);
    QFETCH(bool, pricesFolder);
    QFETCH(QStringList, edits);
    QFETCH(int, exitCode);
    QFETCH(QString, errors);
    QFETCH(bool, changedOnDisk);

    fixture::Catalog catalog({"A", "B"}, {{"Disc/B.txt", "old"}}, pricesFolder);
    QProcess child;
    const QString notices = catalog.Path(QStringLiteral("notices/SessionNotices.txt"));
    child.start(QStringLiteral(SESSION_SAVE_CHILD), QStringList{catalog.ListPath(), notices} + edits);
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(30000));
    QCOMPARE(child.readAllStandardOutput(), QByteArray("ready\n"));
    // Nothing is written before the request.
    if (signal != 0) {
        QVERIFY(fixture::ReadFile(catalog.DiscPath("A")).isNull());
        if (changedOnDisk)
            fixture::WriteFile(catalog.DiscPath("B"), "theirs");
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), signal), 0);
    }
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The program's own lines (not the toolkit's): failures of the save, and
    // any error report, which would have been a message box.
    QStringList ownLines;
    for (const QString& line : QString::fromUtf8(child.readAllStandardError()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Sessionsavechild:")) || line.startsWith(QLatin1String("report:")))
            ownLines << line;
    }
    // Both versions of a file changed on disk survive: theirs in place, ours
    // beside it.
    const QStringList beside = QDir(catalog.Path("Disc")).entryList({"B.conflict-*.txt"});
    QCOMPARE(beside.size(), changedOnDisk ? 1 : 0);
    const QString besidePath = changedOnDisk ? catalog.Path("Disc/" + beside.first()) : QString();
    QString expected = errors;
    expected.replace(QLatin1String("%1"), catalog.dir.path()).replace(QLatin1String("%2"), besidePath);
    QCOMPARE(ownLines.join(QLatin1Char('\n')), expected);
    // The same lines wait for the next start, which shows them once.
    QCOMPARE(TakeSessionNotices(notices).join(QLatin1Char('\n')), expected);
    QCOMPARE(TakeSessionNotices(notices), QStringList());
    QCOMPARE(child.exitCode(), exitCode);

    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("one"));
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), changedOnDisk ? QByteArray("theirs") : QByteArray("oldtwo"));
    if (changedOnDisk)
        QCOMPARE(fixture::ReadFile(besidePath), QByteArray("oldtwo"));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), pricesFolder ? QByteArray("Acme,5\r\n") : QByteArray());
}

void tst_SessionSave::killedEditsAreRecovered()
{
    fixture::Catalog catalog({"A", "B"}, {{"Disc/B.txt", "old"}});
    const QTemporaryDir state;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    const QString recovery = state.path() + QStringLiteral("/plugdex/recovery");
    const auto journals = [&] { return QDir(recovery).entryList({"*.journal"}, QDir::Files); };
    const QString notices = catalog.Path(QStringLiteral("notices/SessionNotices.txt"));

    QProcess killed;
    killed.setProcessEnvironment(environment);
    killed.start(QStringLiteral(SESSION_SAVE_CHILD),
                 {catalog.ListPath(), notices, "journal", "memo:0:one", "price:0:Acme:5", "memo:1:two"});
    QVERIFY(killed.waitForStarted());
    QVERIFY(killed.waitForReadyRead(30000));
    QTRY_COMPARE_WITH_TIMEOUT(journals().size(), 1, 5000);
    QCOMPARE(::kill(static_cast<pid_t>(killed.processId()), SIGKILL), 0);
    QVERIFY(killed.waitForFinished(30000));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    QVERIFY(fixture::ReadFile(catalog.DiscPath("A")).isNull());
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), QByteArray("old"));

    // A termination request while the question is open ends the program and
    // leaves the journal for the next start.
    QProcess asked;
    asked.setProcessEnvironment(environment);
    asked.start(QStringLiteral(SESSION_SAVE_CHILD), {catalog.ListPath(), notices, "journal", "ask"});
    QVERIFY(asked.waitForStarted());
    QVERIFY(asked.waitForReadyRead(30000));
    QCOMPARE(asked.readAllStandardOutput(), QByteArray("asking\n"));
    QCOMPARE(::kill(static_cast<pid_t>(asked.processId()), SIGTERM), 0);
    QVERIFY(asked.waitForFinished(30000));
    QCOMPARE(asked.exitStatus(), QProcess::NormalExit);
    QCOMPARE(asked.exitCode(), 0);
    QCOMPARE(asked.readAllStandardOutput(), QByteArray());
    QVERIFY(fixture::ReadFile(catalog.DiscPath("A")).isNull());
    QCOMPARE(journals().size(), 1);

    // The next start recovers (the child answers Recover) and closes.
    QProcess next;
    next.setProcessEnvironment(environment);
    next.start(QStringLiteral(SESSION_SAVE_CHILD), {catalog.ListPath(), notices, "journal", "close"});
    QVERIFY(next.waitForFinished(30000));
    QCOMPARE(next.exitStatus(), QProcess::NormalExit);
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("one"));
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), QByteArray("oldtwo"));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), QByteArray("Acme,5\r\n"));
    QCOMPARE(journals(), QStringList());
}

QTEST_MAIN(tst_SessionSave)
#include "tst_SessionSave.moc"
