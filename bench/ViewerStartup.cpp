// The catalog window on a generated catalog: start-up, memory, first show of
// a category, the first picture on screen, UI stalls and repaints. A plain
// timing program, not a test; scripts/bench.sh runs it in fresh processes
// and reads the key=value lines it prints.
//
//   bench_ViewerStartup LIST [--startup] [--draw-all] [--category-show]
//                            [--first-picture] [--repaint]
//
// --startup        startup_ms (building the window on LIST) and rss_startup_kib
// --draw-all       every sheet shown in turn until its picture is drawn: rss_drawn_kib
// --category-show  the first category page shown the first time: category_show_ms
// --first-picture  new sheets shown one after another: the median time until
//                  the picture is on screen (first_picture_ms), the window
//                  thread's median processor time over the same span
//                  (first_picture_cpu_ms), the longest gap of a 2 ms timer
//                  meanwhile (max_timer_gap_ms), and the picture_file and
//                  picture_target the decode was for
// --repaint        a drawn sheet repainted at 1600 x 1000: repaint_ms (median)
#include "pictures/PictureLoader.h"
#include "pictures/PictureView.h"
#include "sheet/ModuleSheet.h"
#include "tabs/PageControl.h"
#include "window/Main.h"

#include "ui/ErrorReport.h"

#include "StallMeter.h"
#include "BenchTools.h"
#include "WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

using bench::Clock;
using bench::Median;
using bench::MillisecondsSince;
using bench::WaitFor;
using bench::ThreadCpuMilliseconds;
using bench::PeakKilobytes;

// Shows a module's sheet and waits until its picture is on screen.
bool ShowAndDraw(TTek& tek, int module, double* elapsedMs = nullptr)
{
    const auto start = Clock::now();
    ModuleSheet* sheet = tek.ShowModule(module);
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "module %d shown in %.2f ms\n", module, MillisecondsSince(start));
    struct FirstPaint : QObject {
        Clock::time_point start;
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::fprintf(stderr, "  first paint after %.2f ms\n", MillisecondsSince(start));
            }
            return false;
        }
    } firstPaint;
    firstPaint.start = start;
    sheet->Image->installEventFilter(&firstPaint);
    bool drawn = false;
    const QMetaObject::Connection connection =
        QObject::connect(sheet->Image, &PictureView::PictureDrawn, sheet, [&drawn] { drawn = true; });
    const bool ok = !tek.Model.At(module).HasPicture() || WaitFor([&] { return drawn; });
    QObject::disconnect(connection);
    sheet->Image->removeEventFilter(&firstPaint);
    if (elapsedMs != nullptr)
        *elapsedMs = MillisecondsSince(start);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_ViewerStartup LIST [--startup] [--draw-all] [--category-show] "
                             "[--first-picture] [--repaint]\n");
        return 2;
    }
    const QString list = arguments.at(1);
    const auto wants = [&](const char* option) { return arguments.contains(QLatin1String(option)); };
    int reports = 0;
    ui::SetErrorSink([&reports](const std::string&, const std::string& text) {
        ++reports;
        std::fprintf(stderr, "report: %s\n", text.c_str());
    });

    // The toolkit's one-time costs (styles, fonts, the first window) belong
    // to the process, not to the catalog: a window on an empty catalog pays
    // them first.
    {
        QTemporaryDir empty;
        QFile warm(empty.filePath(QStringLiteral("Warm.Tek")));
        if (!warm.open(QIODevice::WriteOnly) || warm.write("Title,Warm\r\n") < 0)
            return 2;
        warm.close();
        TTek warmUp(QStringList{warm.fileName()});
        warmUp.show();
        QApplication::processEvents();
    }

    const auto start = Clock::now();
    TTek tek(QStringList{list});
    const double built = MillisecondsSince(start);
    if (wants("--startup")) {
        std::printf("startup_ms=%.2f\nrss_startup_kib=%ld\nmodules=%d\n", built, PeakKilobytes(),
                    tek.Model.ModuleCount());
        std::fflush(stdout);
    }
    tek.show();
    QApplication::processEvents();

    if (wants("--category-show") && tek.Page->count() > 1) {
        const auto shown = Clock::now();
        tek.Page->setCurrentIndex(1);
        QApplication::processEvents();
        std::printf("category_show_ms=%.2f\n", MillisecondsSince(shown));
    }

    if (wants("--first-picture")) {
        tek.resize(1000, 700);
        QApplication::processEvents();
        // Sheets of different categories, so every one is new and its picture
        // (a file of its own) is not in the cache.
        std::vector<double> times;
        std::vector<double> cpuTimes;
        bench::StallMeter stalls;
        double longestStall = 0;
        const int step = std::max(1, tek.Model.ModuleCount() / 7);
        ModuleSheet* last = nullptr;
        for (int module = step; module < tek.Model.ModuleCount() && times.size() < 5; module += step) {
            if (!tek.Model.At(module).HasPicture() || tek.Sheet(module) != nullptr)
                continue;
            // Pictures prefetched for the last sheet are decoded before the next is timed.
            WaitFor([] { return PictureLoader::Shared().Idle(); });
            double elapsed = 0;
            stalls.Start();
            const double cpu = ThreadCpuMilliseconds();
            const bool drawn = ShowAndDraw(tek, module, &elapsed);
            cpuTimes.push_back(ThreadCpuMilliseconds() - cpu);
            longestStall = std::max(longestStall, stalls.Stop());
            if (!drawn)
                return 1;
            times.push_back(elapsed);
            last = tek.Sheet(module);
        }
        if (last != nullptr) {
            const qreal ratio = last->Image->devicePixelRatioF();
            std::printf("first_picture_ms=%.2f\nfirst_picture_cpu_ms=%.2f\nmax_timer_gap_ms=%.2f\npicture_file=%s\n"
                        "picture_target=%dx%d\n",
                        Median(times), Median(cpuTimes), longestStall, last->Image->PicturePath().c_str(),
                        static_cast<int>(std::ceil(last->Image->width() * ratio)),
                        static_cast<int>(std::ceil(last->Image->height() * ratio)));
        }
    }

    if (wants("--repaint")) {
        tek.resize(1600, 1000);
        QApplication::processEvents();
        const int module = tek.Model.ModuleCount() / 2;
        if (!ShowAndDraw(tek, module))
            return 1;
        ModuleSheet* sheet = tek.Sheet(module);
        QApplication::processEvents();
        std::vector<double> times;
        for (int round = 0; round < 21; ++round) {
            const auto painted = Clock::now();
            sheet->repaint();
            times.push_back(MillisecondsSince(painted));
        }
        std::printf("repaint_ms=%.3f\n", Median(times));
    }

    if (wants("--draw-all")) {
        for (int module = 0; module < tek.Model.ModuleCount(); ++module)
            if (!ShowAndDraw(tek, module))
                return 1;
        std::printf("rss_drawn_kib=%ld\n", PeakKilobytes());
    }
    ui::SetErrorSink({});
    return reports == 0 ? 0 : 1;
}
