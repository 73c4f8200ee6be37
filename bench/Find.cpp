// The find bar on a generated catalog: what typing costs. A plain timing
// program, not a test; it prints key=value lines.
//
//   bench_Find [MODULES]   (default 4000, 200 per category)
//
// first_search_ms  the first text typed, which folds every module's texts
// keystroke_ms     median of the searches after that, one per typed character,
//                  each filtering the Info list (list of all in keystrokes_ms)
// keystroke_cpu_ms the same in processor time of the window's thread, which a
//                  machine busy with other work does not inflate
// next_ms          median of going to the next match on a sheet already built
// rss_kib          peak resident memory at the end
//
// Then the same catalog with one description at the memo's limit (4 Mi
// characters, with a letter that loses its accent and a combining accent),
// keys prefixed huge_: huge_keystroke_ms is the median of typing the same
// texts, huge_keystroke_max_ms the slowest of them, and huge_next_ms the
// median of stepping through the big description's matches of one letter.
#include "find/FindBar.h"
#include "window/Main.h"

#include "ui/ErrorReport.h"

#include "BenchTools.h"
#include "CatalogGenerator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

double ThreadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// As long as a description may be: TTek::MemoCapacity UTF-16 characters.
std::string HugeDescription()
{
    const int capacity = 4 * 1024 * 1024;
    std::string text;
    int characters = 0;
    for (int line = 0;; ++line) {
        const std::string number = std::to_string(line);
        // A combining accent, as text from a decomposing system has it.
        const std::string content = "Line " + number +
                                    ": Ger\xC3\xA4t aus der Stra\xC3\x9F" "e, cafe\xCC\x81 find, bought at a hamfest, "
                                    "dual trace, sensitivity as listed.";
        // Three letters of two bytes; the line break counts as the two
        // characters it is in the model, whose limit this is.
        const int length = static_cast<int>(content.size()) - 3 + 2;
        if (characters + length > capacity)
            break;
        text += content + "\r\n";
        characters += length;
    }
    return text;
}

// Types the texts into the bar of a catalog window and prints what it cost,
// each key prefixed; returns the number of matches seen.
std::size_t Measure(const std::filesystem::path& list, const char* prefix, const QStringList& texts,
                    const QString& stepText)
{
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
    std::vector<double> processor;
    std::size_t matches = 0;
    for (const QString& text : texts) {
        bar.Edit->clear();
        for (qsizetype length = 1; length <= text.size(); ++length) {
            const double cpu = ThreadMilliseconds();
            start = bench::Clock::now();
            bar.Edit->setText(text.left(length));
            keystrokes.push_back(bench::MillisecondsSince(start));
            processor.push_back(ThreadMilliseconds() - cpu);
        }
        std::printf("%smatches_%s=%d\n", prefix,
                    qPrintable(QString(text).replace(QLatin1Char(' '), QLatin1Char('_'))), bar.MatchCount());
        matches += static_cast<std::size_t>(bar.MatchCount());
    }

    // Round the matches of one sheet, built by the first.
    bar.Edit->setText(stepText);
    bar.Next();
    std::vector<double> nexts;
    for (int step = 0; step < 20; ++step) {
        start = bench::Clock::now();
        bar.Next();
        nexts.push_back(bench::MillisecondsSince(start));
    }

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%sfirst_search_ms=%.2f\n%skeystroke_ms=%.2f\n%skeystroke_max_ms=%.2f\n%skeystrokes_ms=%s\n"
                "%skeystroke_cpu_ms=%.2f\n%skeystroke_cpu_max_ms=%.2f\n%snext_ms=%.3f\n%srss_kib=%ld\n",
                prefix, first, prefix, bench::Median(keystrokes), prefix,
                *std::max_element(keystrokes.begin(), keystrokes.end()), prefix,
                bench::JoinMilliseconds(keystrokes).c_str(), prefix, bench::Median(processor), prefix,
                *std::max_element(processor.begin(), processor.end()), prefix, bench::Median(nexts), prefix,
                usage.ru_maxrss);
    return matches;
}

} // namespace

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
    const std::filesystem::path list = bench::GenerateCatalog(folder.path().toStdString(), modules, 200, 8, 8);
    std::printf("modules=%d\n", modules);
    const QStringList texts{"hamfest", "vendor 3", "m12345", "zzz"};
    std::size_t matches = Measure(list, "", texts, QStringLiteral("vendor"));

    // The first module's description at the memo's limit.
    bench::WriteBenchFile(std::filesystem::path(folder.path().toStdString()) / "Disc" /
                              (bench::GeneratedModuleName(0) + ".txt"),
                          HugeDescription());
    // A letter found hundreds of thousands of times in it, then stepped through.
    matches += Measure(list, "huge_", texts + QStringList{"e"}, QStringLiteral("e"));
    return matches > 0 ? 0 : 1;
}
