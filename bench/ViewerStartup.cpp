// Start-up of the catalog window on a generated catalog, and memory while
// every sheet is drawn once. A plain timing program, not a test.
//
//   bench_ViewerStartup [folder] [modules] [picture width] [picture height] [--no-draw]
//
// The catalog is generated into folder (default /tmp/plugdex-bench) unless its
// component list exists. Run it under /usr/bin/time -v for the whole
// process's peak memory.
#include "Main.h"
#include "PictureCache.h"
#include "PictureView.h"
#include "TrackingRec.h"

#include "ui/ErrorReport.h"

#include "JpegMaker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

#include <chrono>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long PeakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void Generate(const QString& folder, int modules, int width, int height)
{
    QDir dir;
    for (const char* sub : {"Pictures", "Disc", "Prices"})
        dir.mkpath(folder + "/" + sub);
    const QByteArray jpeg = QByteArray::fromStdString(testsupport::MakeJpeg(width, height, 12));
    QByteArray list = "Title,\"Benchmark Catalog\"\r\n";
    const int perPage = 100;
    for (int index = 0; index < modules; ++index) {
        if (index % perPage == 0)
            list += "Page,\"Category " + QByteArray::number(index / perPage + 1) + "\"\r\n";
        const QByteArray name = "M" + QByteArray::number(10000 + index);
        list += "Tab," + name + "\r\n";
        WriteFile(folder + "/Pictures/" + name + ".jpg", jpeg);
        WriteFile(folder + "/Disc/" + name + ".txt",
                  "Plug-in " + name + ": a description of a few lines.\r\n"
                  "Bandwidth, sensitivity and inputs as listed in the manual.\r\n"
                  "Bought at a hamfest, works, knobs complete.\r\n");
        QByteArray prices;
        for (int offer = 0; offer < 5; ++offer)
            prices += "\"Vendor " + QByteArray::number(offer) + "\",\"" + QByteArray::number(100 + (index * 37 + offer * 211) % 2000) +
                      ".00\",used\r\n";
        WriteFile(folder + "/Prices/" + name + ".txt", prices);
    }
    WriteFile(folder + "/List.Tek", list);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString folder = arguments.value(1, QStringLiteral("/tmp/plugdex-bench"));
    const int modules = arguments.value(2, QStringLiteral("1000")).toInt();
    const int width = arguments.value(3, QStringLiteral("1600")).toInt();
    const int height = arguments.value(4, QStringLiteral("1200")).toInt();
    const QString list = folder + "/List.Tek";
    if (!QFile::exists(list)) {
        const auto start = Clock::now();
        Generate(folder, modules, width, height);
        std::printf("generated %d modules (%dx%d pictures) in %.0f ms\n", modules, width, height,
                    MillisecondsSince(start));
    }
    int reports = 0;
    ui::SetErrorSink([&reports](const std::string&, const std::string& text) {
        ++reports;
        std::printf("report: %s\n", text.c_str());
    });

    const long before = PeakKilobytes();
    auto start = Clock::now();
    TTek tek(QStringList{list});
    const double built = MillisecondsSince(start);
    int sheets = 0;
    for (TrackingRec* record = tek.FirstModule; record != nullptr; record = record->Next)
        ++sheets;
    std::printf("window built: %d sheets in %.0f ms (%.2f ms per sheet), peak RSS %ld MiB (%ld MiB before)\n", sheets,
                built, built / std::max(sheets, 1), PeakKilobytes() / 1024, before / 1024);

    start = Clock::now();
    tek.show();
    QApplication::processEvents();
    std::printf("window shown in %.0f ms\n", MillisecondsSince(start));

    if (arguments.contains(QStringLiteral("--no-draw")))
        return reports == 0 ? 0 : 1;
    start = Clock::now();
    for (TrackingRec* record = tek.FirstModule; record != nullptr; record = record->Next) {
        record->CategorySheet->findChild<QTabWidget*>()->setCurrentWidget(record->ModuleSheet);
        tek.Page->setCurrentWidget(record->CategorySheet);
        QApplication::processEvents();
        record->Image->repaint();
    }
    const double flipped = MillisecondsSince(start);
    std::printf("every sheet drawn once: %.0f ms (%.1f ms per sheet), picture cache %zu pictures / %zu KiB of %zu "
                "KiB, peak RSS %ld MiB\n",
                flipped, flipped / std::max(sheets, 1), PictureCache::Shared().Count(),
                PictureCache::Shared().Bytes() / 1024, PictureCache::Shared().Budget() / 1024, PeakKilobytes() / 1024);
    ui::SetErrorSink({});
    return reports == 0 ? 0 : 1;
}
