// Event-loop helpers shared by the timing programs that open windows.
#pragma once

#include "window/Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace bench {

// Runs the event loop until done() or the time limit; false on time-out.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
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
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 50)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return true;
}

} // namespace bench
