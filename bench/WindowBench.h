// Event-loop helpers shared by the timing programs that open windows.
#pragma once

#include "window/Main.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace bench {

// Runs the event loop until done() or the time limit; false on time-out.
// The thread sleeps until an event comes: processEvents given a time limit
// never sleeps, and a spinning window thread would take a core from the
// picture workers and count its spin as the window's processor time. done()
// must turn true through an event (a paint, a delivered result), which every
// caller's does.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 10000)
{
    QDeadlineTimer deadline(limitMs);
    // Wakes the loop at the limit, should no event come before it.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for ms milliseconds, asleep while nothing happens.
inline void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The toolkit's one-time costs (styles, fonts, the first window) belong to
// the process, not to the catalog: a window on a one-module catalog pays them
// first, shown until its first paints are done. False when its list cannot
// be written.
inline bool WarmUpToolkit()
{
    QTemporaryDir empty;
    QFile warm(empty.filePath(QStringLiteral("Warm.Tek")));
    if (!warm.open(QIODevice::WriteOnly) || warm.write("Title,Warm\r\nTab,Warm\r\n") < 0)
        return false;
    warm.close();
    TTek warmUp(QStringList{warm.fileName()});
    warmUp.show();
    Pause(50);
    return true;
}

} // namespace bench
