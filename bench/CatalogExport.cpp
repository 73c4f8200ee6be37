// Export and charts on a generated catalog: the PDF report (time, pages and
// the memory it adds, which must not grow with the number of pictures), the
// summary as CSV and opening the price chart. A plain timing program, not a
// test; it prints key=value lines.
//
//   bench_CatalogExport [MODULES] [FOLDER]
//
// MODULES defaults to 1000, each with a 1600 x 1200 picture. FOLDER keeps the
// generated catalog (and is reused when its list exists); without it a
// temporary folder is used.
#include "window/Main.h"

#include "BenchTools.h"
#include "CatalogGenerator.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <sys/resource.h>

namespace {

// The processor time of the whole process so far, every thread's: on a
// machine shared with other work it tells what the wall time cannot.
double CpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

using bench::PeakKilobytes;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int modules = 1000;
    if (argc > 1 && !bench::ParsePositive(argv[1], modules)) {
        std::fprintf(stderr, "usage: %s [MODULES] [FOLDER]\n", argv[0]);
        return 2;
    }
    QTemporaryDir temporary;
    const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path(temporary.path().toStdString());
    std::filesystem::path list = folder / "List.Tek";
    if (!std::filesystem::exists(list))
        list = bench::GenerateCatalog(folder, modules, 100, 1600, 1200);

    TTek tek(QStringList{QString::fromStdString(list.string())});
    const long before = PeakKilobytes();
    std::printf("modules=%d\nrss_window_kib=%ld\n", tek.Model.ModuleCount(), before);

    const QString csv = QString::fromStdString((folder / "summary.csv").string());
    const QString pdf = QString::fromStdString((folder / "catalog.pdf").string());
    QString target;
    TTek::RunSaveDialog = [&](QFileDialog&) { return target; };

    target = csv;
    auto start = bench::Clock::now();
    tek.ExportSummaryCsv();
    std::printf("csv_ms=%.1f\n", bench::MillisecondsSince(start));

    start = bench::Clock::now();
    tek.ShowPriceChart();
    QApplication::processEvents();
    std::printf("price_chart_ms=%.1f\n", bench::MillisecondsSince(start));

    target = pdf;
    const long beforePdf = PeakKilobytes();
    start = bench::Clock::now();
    const double cpuBefore = CpuMilliseconds();
    tek.ExportCatalogPdf();
    std::printf("pdf_ms=%.1f\npdf_cpu_ms=%.1f\npdf_bytes=%lld\npdf_added_peak_kib=%ld\n", bench::MillisecondsSince(start),
                CpuMilliseconds() - cpuBefore,
                static_cast<long long>(std::filesystem::file_size(pdf.toStdString())), PeakKilobytes() - beforePdf);
    return 0;
}
