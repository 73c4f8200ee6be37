#include "window/SessionSave.h"

#include "window/Main.h"
#include "window/Saving.h"
#include "window/SessionNotices.h"

#include "catalog/Errors.h"
#include "platform/TerminationRequests.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cstdio>
#include <string>

namespace {

class SessionSave : public QObject {
public:
    SessionSave(TTek& window, const QString& notices) : QObject(&window), window_(window), notices_(notices)
    {
        setObjectName(QStringLiteral("SessionSave"));
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { SaveForTheEnd(); });
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            // A visible window was not closed through FormClose, so its edits
            // are still unsaved, unless the end of the session saved them.
            if (!ended_ && window_.isVisible())
                SaveForTheEnd();
        });
        const int requests = platform::WatchTerminationRequests();
        if (requests >= 0) {
            auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, requests] {
                if (platform::TakeTerminationRequests(requests) > 0)
                    Terminate();
            });
        }
    }

    bool Ended() const { return ended_; }
    int ExitCode() const { return exitCode_; }

private:
    // One end of the session asks more than once (Windows: WM_QUERYENDSESSION
    // for commitData, then WM_ENDSESSION for aboutToQuit; a session manager's
    // commitData, then SIGTERM): the first saves, the others find it done.
    // Input after it means the end was cancelled and the user went on, so the
    // next request saves again.
    bool SaveForTheEnd()
    {
        if (savedForTheEnd_)
            return lastSaved_;
        const platform::SessionEndBlock block(window_.winId(), "Saving catalog changes");
        lastSaved_ = SaveUnattended(window_, [this](const std::string& text) { Report(text); });
        savedForTheEnd_ = true;
        qApp->installEventFilter(this);
        return lastSaved_;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
            savedForTheEnd_ = false;
            qApp->removeEventFilter(this);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

    void Report(const std::string& text)
    {
        const std::string line = catalog::ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())
            + ": " + text;
        const std::string terminal = line + "\n";
        std::fwrite(terminal.data(), 1, terminal.size(), stderr);
        std::fflush(stderr);
        // A program started from the desktop has no terminal to read.
        if (!notices_.isEmpty())
            KeepSessionNotice(notices_, line);
    }

    void Terminate()
    {
        // Set first: what the save runs (the journal) must know it.
        ended_ = true;
        exitCode_ = SaveForTheEnd() ? 0 : 1;
        // Leaves every event loop, a modal dialog's included.
        QCoreApplication::exit(exitCode_);
    }

    TTek& window_;
    QString notices_;
    bool ended_ = false;
    int exitCode_ = 0;
    bool savedForTheEnd_ = false;
    bool lastSaved_ = true;
};

} // namespace

void InstallSessionSave(TTek& window, const QString& notices)
{
    new SessionSave(window, notices);
}

namespace {

const SessionSave* Of(const TTek& window)
{
    return window.findChild<SessionSave*>(QStringLiteral("SessionSave"), Qt::FindDirectChildrenOnly);
}

} // namespace

bool SessionEnding(const TTek& window)
{
    const SessionSave* save = Of(window);
    return save != nullptr && save->Ended();
}

int RunSession(TTek& window)
{
    const SessionSave* save = Of(window);
    if (save != nullptr && save->Ended())
        return save->ExitCode();
    return QApplication::exec();
}
