// Helper program of tst_SessionSave: builds the catalog window on the
// component list given, makes the edits named on its command line, installs
// the session-end save as the program does, prints "ready" and runs the event
// loop until a termination request ends it.
//   SessionSaveChild LIST NOTICES [journal | ask | memo:INDEX:TEXT | price:INDEX:VENDOR:PRICE | dialog | exit | close]...
// NOTICES is the file the session end's notices are kept in; journal keeps
// the recovery journal as the program does, answering its question with
// Recover (with ask, the question stays open until the event loops end, as
// a message box's does); dialog opens the vendor dialog once ready; exit ends the event
// loop as a quit from outside the window would; close closes the window.
#include "sheet/ModuleSheet.h"
#include "sheet/Unit1.h"
#include "window/Main.h"
#include "window/Recovery.h"
#include "window/SessionSave.h"

#include "ui/ErrorReport.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::SetErrorSink([](const std::string&, const std::string& text) {
        std::fprintf(stderr, "report: %s\n", text.c_str());
    });
    QStringList arguments = app.arguments().mid(1);
    TTek window(QStringList{arguments.takeFirst()});
    TEditVendor dialog(&window);
    window.EditVendor = &dialog;
    window.show();
    InstallSessionSave(window, arguments.takeFirst());
    if (arguments.contains(QLatin1String("journal"))) {
        RecoveryJournal::AskRecovery = [](TTek&, const QString&) { return RecoveryChoice::Recover; };
        if (arguments.contains(QLatin1String("ask")))
            RecoveryJournal::AskRecovery = [](TTek&, const QString&) {
                // Open as a message box is, until an event loop's end closes it.
                std::printf("asking\n");
                std::fflush(stdout);
                QEventLoop question;
                question.exec();
                return RecoveryChoice::Recover;
            };
        InstallRecovery(window);
    }

    bool openDialog = false;
    bool exitLoop = false;
    bool close = false;
    for (const QString& edit : arguments) {
        const QStringList parts = edit.split(QLatin1Char(':'));
        if (parts[0] == QLatin1String("memo")) {
            QPlainTextEdit* memo = window.ShowModule(parts[1].toInt())->Memo;
            memo->moveCursor(QTextCursor::End);
            memo->insertPlainText(parts[2]);
        } else if (parts[0] == QLatin1String("price")) {
            const int module = parts[1].toInt();
            window.Document.AddOffer(module, parts[2].toStdString(), parts[3].toStdString());
        } else if (parts[0] == QLatin1String("dialog")) {
            openDialog = true;
        } else if (parts[0] == QLatin1String("exit")) {
            exitLoop = true;
        } else if (parts[0] == QLatin1String("close")) {
            close = true;
        }
    }
    QTimer::singleShot(0, [&] {
        std::printf("ready\n");
        std::fflush(stdout);
        if (exitLoop)
            QCoreApplication::exit(0);
        if (close)
            window.close();
        if (openDialog) {
            QString vendor, price;
            dialog.Execute(vendor, price);
        }
    });
    return RunSession(window);
}
