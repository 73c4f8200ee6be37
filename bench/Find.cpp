// The find bar on a generated catalog: what typing costs. A plain timing
// program, not a test; it prints key=value lines.
//
//   bench_Find [MODULES]   (default 4000, 200 per category)
//
// first_search_ms  the first text typed, which folds every module's texts
// keystroke_ms     median of the searches after that, one per typed character,
//                  each filtering the Info list (list of all in keystrokes_ms)
// next_ms          median of going to the next match on a sheet already built
// rss_kib          peak resident memory at the end
#include "find/FindBar.h"
#include "window/Main.h"

#include "ui/ErrorReport.h"

#include "BenchTools.h"
#include "CatalogGenerator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <vector>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int modules = 4000;
    if (argc > 1 && !bench::ParsePositive(argv[1], modules)) {
        std::fprintf(stderr, "usage: bench_Find [MODULES]\n");
        return 2;
    }
    ui::SetErrorSink(
        [](const std::string&, const std::string& text) { std::fprintf(stderr, "report: %s\n", text.c_str()); });

    QTemporaryDir folder;
    const std::filesystem::path list =
        bench::GenerateCatalog(folder.path().toStdString(), modules, 200, 8, 8);
    TTek tek(QStringList{QString::fromStdString(list.string())});
    tek.show();
    QApplication::processEvents();
    FindBar& bar = *tek.Find;
    bar.Open();

    auto start = bench::Clock::now();
    bar.Edit->setText(QStringLiteral("h"));
    const double first = bench::MillisecondsSince(start);

    // Every match of a letter, then texts narrowing to a few, then to none.
    std::vector<double> keystrokes;
    std::size_t matches = 0;
    for (const QString& text : {QStringLiteral("hamfest"), QStringLiteral("vendor 3"), QStringLiteral("m12345"),
                               QStringLiteral("zzz")}) {
        bar.Edit->clear();
        for (qsizetype length = 1; length <= text.size(); ++length) {
            start = bench::Clock::now();
            bar.Edit->setText(text.left(length));
            keystrokes.push_back(bench::MillisecondsSince(start));
        }
        std::printf("matches_%s=%zu\n", qPrintable(QString(text).replace(QLatin1Char(' '), QLatin1Char('_'))),
                    bar.Matches().size());
        matches += bar.Matches().size();
    }

    // Round the matches of one sheet, built by the first.
    bar.Edit->setText(QStringLiteral("vendor"));
    bar.Next();
    std::vector<double> nexts;
    for (int step = 0; step < 20; ++step) {
        start = bench::Clock::now();
        bar.Next();
        nexts.push_back(bench::MillisecondsSince(start));
    }

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("modules=%d\nfirst_search_ms=%.2f\nkeystroke_ms=%.2f\nkeystrokes_ms=%s\nnext_ms=%.3f\nrss_kib=%ld\n",
                modules, first, bench::Median(keystrokes), bench::JoinMilliseconds(keystrokes).c_str(),
                bench::Median(nexts), usage.ru_maxrss);
    return matches > 0 ? 0 : 1;
}
