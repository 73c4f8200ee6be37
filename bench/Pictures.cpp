// The image control's picture pipeline on one photograph. A plain timing
// program, not a test.
//
//   bench_Pictures [runs] [picture width] [picture height] [view width] [view height]
//
// For each run a new control in an open window shows the picture with an
// empty cache, and we record the time from SetPicture and show to PictureDrawn, and the longest
// gap between the ticks of a 2 ms timer on the UI thread meanwhile. A plain
// libjpeg decode of the same file at the same scale, into memory it has
// used before, is timed between runs for comparison. Last, the time of a
// repaint of a drawn control 1600 x 1000.
#include "pictures/PictureCache.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureView.h"

#include "catalog/Picture.h"

#include "JpegMaker.h"
#include "PlainJpeg.h"
#include "StallMeter.h"
#include "WindowBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

using bench::Clock;
using bench::Median;
using bench::MillisecondsSince;



double Max(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double Min(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The decode any program would do: the file at scale n/8 as RGB, row by row,
// into memory used before (so the time is the decode's alone).
double PlainDecode(const std::string& path, int scale, std::vector<JSAMPLE>& pixels)
{
    const auto start = Clock::now();
    testsupport::PlainDecode(path, scale, JCS_RGB, pixels);
    return MillisecondsSince(start);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int runs = arguments.value(1, QStringLiteral("15")).toInt();
    const int pictureWidth = arguments.value(2, QStringLiteral("1600")).toInt();
    const int pictureHeight = arguments.value(3, QStringLiteral("1200")).toInt();
    const QSize viewSize(arguments.value(4, QStringLiteral("1000")).toInt(), arguments.value(5, QStringLiteral("700")).toInt());

    const std::string path = QDir::temp().filePath(QStringLiteral("plugdex-bench-picture.jpg")).toStdString();
    {
        const std::string jpeg = testsupport::MakeJpeg(pictureWidth, pictureHeight, 12);
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg.data(), static_cast<qint64>(jpeg.size())) != static_cast<qint64>(jpeg.size()))
            qFatal("cannot write %s", path.c_str());
    }
    const catalog::PictureSize size {pictureWidth, pictureHeight};
    PictureCache& cache = PictureCache::Shared();
    PictureLoader& loader = PictureLoader::Shared();

    // The window the controls appear in, as a sheet appears in the catalog's.
    QWidget window;
    window.resize(std::max(viewSize.width(), 1600), std::max(viewSize.height(), 1000));
    window.show();
    bench::WaitFor([&] { return window.isVisible() && window.windowHandle()->isExposed(); });

    // Shows the picture in a new control with an empty cache; the time to
    // PictureDrawn.
    const auto showOnce = [&](bool ticking, bench::StallMeter& ticker) {
        cache.Clear();
        auto view = std::make_unique<PictureView>(&window, loader);
        view->resize(viewSize);
        Clock::time_point drawnAt {};
        QObject::connect(view.get(), &PictureView::PictureDrawn, [&drawnAt] {
            if (drawnAt == Clock::time_point {})
                drawnAt = Clock::now();
        });
        if (ticking)
            ticker.Start();
        const auto start = Clock::now();
        view->SetPicture(path, size);
        view->show();
        while (drawnAt == Clock::time_point {})
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return std::chrono::duration<double, std::milli>(drawnAt - start).count();
    };

    // Without the timer first: its ticks would take from a decode on a busy
    // processor, and the plain decode has none.
    bench::StallMeter ticker;
    std::vector<double> toDrawn, gaps, plain, ratios, idleGaps;
    std::vector<JSAMPLE> plainPixels;
    const int scale = catalog::ScaleNumeratorFor(size, qCeil(viewSize.width() * window.devicePixelRatioF()),
                                                 qCeil(viewSize.height() * window.devicePixelRatioF()));
    PlainDecode(path, scale, plainPixels); // faults its memory in
    for (int run = 0; run < runs; ++run) {
        toDrawn.push_back(showOnce(false, ticker));
        plain.push_back(PlainDecode(path, scale, plainPixels));
        ratios.push_back(toDrawn.back() / plain.back());
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("run %d: drawn %.1f ms, plain %.1f ms\n", run, toDrawn.back(), plain.back());
    }
    for (int run = 0; run < runs; ++run) {
        const double shown = showOnce(true, ticker);
        // A few more ticks, so a gap that ends after the picture counts too.
        bench::Pause(20);
        gaps.push_back(ticker.Stop());
        // The same wait with nothing to do: the machine's own noise.
        ticker.Start();
        bench::Pause(static_cast<int>(shown) + 20);
        idleGaps.push_back(ticker.Stop());
    }
    std::printf("picture %dx%d, view %dx%d, scale %d/8, %d runs\n", pictureWidth, pictureHeight, viewSize.width(),
                viewSize.height(), scale, runs);
    std::printf("SetPicture+show to PictureDrawn: median %.1f ms, min %.1f ms, max %.1f ms\n", Median(toDrawn),
                Min(toDrawn), Max(toDrawn));
    std::printf("plain libjpeg decode at %d/8:      median %.1f ms, min %.1f ms, max %.1f ms\n", scale, Median(plain),
                Min(plain), Max(plain));
    std::printf("ratio run by run: median %.2f; of medians %.2f, of minimums %.2f\n", Median(ratios),
                Median(toDrawn) / Median(plain), Min(toDrawn) / Min(plain));
    std::printf("longest UI timer gap (2 ms timer) per run: median %.1f ms, max %.1f ms\n", Median(gaps), Max(gaps));
    std::printf("  the same, idle:                         median %.1f ms, max %.1f ms\n", Median(idleGaps),
                Max(idleGaps));

    // Repaints of a drawn control.
    PictureView view(&window, loader);
    QSignalSpy drawn(&view, &PictureView::PictureDrawn);
    view.resize(1600, 1000);
    view.SetPicture(path, size);
    view.show();
    while (drawn.isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const int repaints = 100;
    const auto start = Clock::now();
    for (int index = 0; index < repaints; ++index)
        view.repaint();
    std::printf("repaint of a drawn control 1600x1000: %.2f ms (%d repaints, %d drawn)\n",
                MillisecondsSince(start) / repaints, repaints, static_cast<int>(drawn.count()) - 1);

    // A repaint right after a resize, before the refit for the new size is
    // back: the last picture stretched.
    std::vector<double> resized;
    for (int index = 0; index < 20; ++index) {
        drawn.clear();
        view.resize(index % 2 == 0 ? QSize(1500, 950) : QSize(1600, 1000));
        const auto before = Clock::now();
        view.repaint();
        resized.push_back(MillisecondsSince(before));
        while (drawn.isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::printf("repaint just after a resize (until the refit arrives): median %.2f ms, max %.2f ms\n",
                Median(resized), Max(resized));
    QFile::remove(QString::fromStdString(path));
    return 0;
}
