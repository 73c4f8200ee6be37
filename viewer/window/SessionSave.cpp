#include "window/SessionSave.h"

#include "window/Main.h"
#include "window/Saving.h"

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
    explicit SessionSave(TTek& window) : QObject(&window), window_(window)
    {
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Save(); });
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            // A visible window was not closed through FormClose, so its edits
            // are still unsaved.
            if (!ended_ && window_.isVisible())
                Save();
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

private:
    bool Save()
    {
        return SaveUnattended(window_, [](const std::string& text) {
            const std::string line = catalog::ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())
                + ": " + text + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        });
    }

    void Terminate()
    {
        const bool saved = Save();
        ended_ = true;
        // Leaves every event loop, a modal dialog's included.
        QCoreApplication::exit(saved ? 0 : 1);
    }

    TTek& window_;
    bool ended_ = false;
};

} // namespace

void InstallSessionSave(TTek& window)
{
    new SessionSave(window);
}
