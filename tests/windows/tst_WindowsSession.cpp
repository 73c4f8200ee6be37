// The end of the Windows session reaches the viewer as WM_QUERYENDSESSION on
// its window, and its edits are saved then, as on a POSIX system's SIGTERM;
// the WM_ENDSESSION that follows does not save them a second time.
// Needs Qt's own Windows platform (a real window), so it runs under Wine on a
// virtual X server.
#include "sheet/ModuleSheet.h"
#include "window/Main.h"
#include "window/SessionSave.h"

#include "ui/ErrorReport.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

class TestWindowsSession : public QObject {
    Q_OBJECT

private slots:
    void queryEndSessionSavesTheEditsOnce();
};

void TestWindowsSession::queryEndSessionSavesTheEditsOnce()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Disc")));
    const QString list = QDir::toNativeSeparators(dir.path() + QStringLiteral("/List.Tek"));
    const QString description = QDir::toNativeSeparators(dir.path() + QStringLiteral("/Disc/7A26.txt"));
    for (const auto& [path, bytes] : {std::pair{list, QByteArray("Page,P\r\nTab,7A26\r\n")},
                                      std::pair{description, QByteArray("old")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList reports;
    ui::SetErrorSink([&](const std::string&, const std::string& text, const std::string&) {
        reports << QString::fromStdString(text);
    });

    TTek window(QStringList {list});
    InstallSessionSave(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModuleSheet* sheet = window.ShowModule(0);
    QVERIFY(sheet != nullptr);
    sheet->Memo->setPlainText(QStringLiteral("typed before the session ended"));

    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    QCOMPARE(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), LRESULT(TRUE));
    QFile saved(description);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("typed before the session ended"));
    saved.close();

    // Another program writes the file between the two messages: a second save
    // would take it for a conflict and leave a copy beside it.
    QVERIFY(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    saved.write("theirs");
    saved.close();
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    QCOMPARE(QDir(dir.path() + QStringLiteral("/Disc")).entryList(QDir::Files), QStringList {"7A26.txt"});
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("theirs"));
    QCOMPARE(reports, QStringList());
    ui::SetErrorSink({});
}

QTEST_MAIN(TestWindowsSession)
#include "tst_WindowsSession.moc"
