// The catalog window's interactions on a generated catalog, each timed from
// the action to the end of the repaint that shows it. A plain timing program,
// not a test; scripts/bench.sh runs it under Xvfb, so the window is a real
// one, and takes medians over several processes.
//
//   bench_Interaction LIST [--launch-only]
//
// Prints key=value lines, each action as <key>_ms (median of its rounds in
// this process), <key>_max_ms, and <key>_cpu_ms: the median processor time
// of the window's thread over the same span, which a busy machine's other
// processes do not lengthen:
//   launch             the window built on LIST, shown, and its first frame painted
//   sort_price         a click on the "Low " header (QTest::mouseClick)
//   sort_text          a click on a text header ("Module", "Low Vendor", "High Vendor")
//   sheet_new          ShowModule of a module whose sheet was never built, in
//                      the category in front
//   sheet_built        ShowModule of a module whose sheet is built, in the same category
//   offer              an offer added through the price list's model and the
//                      summary updated (the Info list sorted by "Low ")
// --launch-only: only launch, for the marginal cost over a small catalog.
#include "info/InfoModel.h"
#include "pictures/PictureLoader.h"
#include "sheet/ModuleSheet.h"
#include "sheet/PriceListModel.h"
#include "tabs/PageControl.h"
#include "window/Main.h"

#include "ui/ErrorReport.h"

#include "BenchTools.h"
#include "WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::Median;
using bench::MillisecondsSince;
using bench::WaitFor;
using bench::ThreadCpuMilliseconds;

struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Sees the next paint of one widget.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintSeen() override { widget_->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }

private:
    QWidget* widget_;
};

// Runs action, then the event loop until the widget that target() names
// after it has been painted; adds the time from the start of the action to
// the end of the event batch that painted it (the repaint and its flush) to
// times. Returns the wall time.
double TimeToRepaint(const std::function<void()>& action, const std::function<QWidget*()>& target,
                     Times* times = nullptr)
{
    const double cpu = ThreadCpuMilliseconds();
    const auto start = Clock::now();
    action();
    const double acted = MillisecondsSince(start);
    PaintSeen paint(target());
    if (!WaitFor([&] { return paint.seen; }))
        qFatal("no repaint within 10 s");
    const double total = MillisecondsSince(start);
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "  action %.2f ms, then repainted at %.2f ms\n", acted, total);
    if (times != nullptr) {
        times->wall.push_back(total);
        times->cpu.push_back(ThreadCpuMilliseconds() - cpu);
    }
    return total;
}

// Lets the decodes that a sheet started end, so the next action is timed on
// an idle window.
void Settle()
{
    WaitFor([] { return PictureLoader::Shared().Idle(); });
    bench::Pause(30);
}

void Print(const char* key, const Times& times)
{
    if (times.wall.empty())
        return;
    std::printf("%s_ms=%.2f\n%s_max_ms=%.2f\n%s_cpu_ms=%.2f\n%s_rounds=%zu\n", key, Median(times.wall), key,
                *std::max_element(times.wall.begin(), times.wall.end()), key, Median(times.cpu), key,
                times.wall.size());
}

void ClickHeader(QTreeView& list, int section)
{
    QHeaderView* header = list.header();
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace

int main(int argc, char* argv[])
{
    // A real window where there is a display (scripts/bench.sh starts Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_Interaction LIST [--launch-only]\n");
        return 2;
    }
    int reports = 0;
    ui::SetErrorSink([&reports](const std::string&, const std::string& text) {
        ++reports;
        std::fprintf(stderr, "report: %s\n", text.c_str());
    });
    std::printf("platform=%s\n", qPrintable(QApplication::platformName()));

    if (!bench::WarmUpToolkit())
        return 2;

    std::unique_ptr<TTek> owner;
    const double launch = TimeToRepaint(
        [&] {
            owner = std::make_unique<TTek>(QStringList{arguments.at(1)});
            owner->show();
        },
        [&] { return owner->InfoList->viewport(); });
    TTek& tek = *owner;
    std::printf("launch_ms=%.2f\nmodules=%d\n", launch, tek.Model.ModuleCount());
    if (arguments.contains(QLatin1String("--launch-only")))
        return reports == 0 ? 0 : 1;
    Settle();

    QTreeView& list = *tek.InfoList;
    Times sortPrice, sortText;
    const auto cycle = [&](int section, Times& times) {
        // Ascending, descending, then back to file order.
        for (int click = 0; click < 3; ++click) {
            TimeToRepaint([&] { ClickHeader(list, section); }, [&] { return list.viewport(); }, &times);
            Settle();
        }
        if (list.header()->sortIndicatorSection() != -1)
            qFatal("the header clicks did not cycle back to file order");
    };
    for (int round = 0; round < 5; ++round) {
        cycle(InfoModel::LowPrice, sortPrice);
        for (const int section : {InfoModel::ModuleColumn, InfoModel::LowVendor, InfoModel::HighVendor})
            cycle(section, sortText);
    }
    Print("sort_price", sortPrice);
    Print("sort_text", sortText);

    // New sheets in a category already in front, so each time is the sheet's
    // own: every eighth module of the second category in turn, so no sheet
    // was a neighbour whose picture was fetched ahead.
    Times sheetNew, sheetBuilt;
    std::vector<int> shown;
    const std::vector<int>& members =
        tek.Model.categories[std::min<std::size_t>(1, tek.Model.categories.size() - 1)].modules;
    if (!members.empty()) {
        tek.ShowModule(members.front());
        Settle();
    }
    for (std::size_t tab = 8; tab < members.size() && shown.size() < 12; tab += 8) {
        const int module = members[tab];
        TimeToRepaint([&] { tek.ShowModule(module); }, [&] { return tek.Sheet(module)->Memo->viewport(); },
                      &sheetNew);
        shown.push_back(module);
        Settle();
    }
    // Back and forth between the sheets built above.
    for (int round = 0; round < 12 && shown.size() >= 2; ++round) {
        const int module = shown[static_cast<std::size_t>(round * 5) % shown.size()];
        TimeToRepaint([&] { tek.ShowModule(module); }, [&] { return tek.Sheet(module)->Memo->viewport(); },
                      &sheetBuilt);
        Settle();
    }
    Print("sheet_new", sheetNew);
    Print("sheet_built", sheetBuilt);

    // Offers added on the sheet in front while the Info list is sorted by
    // price, so each summary also moves its row in the sorted list.
    ClickHeader(list, InfoModel::LowPrice);
    Settle();
    Times offers;
    for (int round = 0; round < 15; ++round) {
        const int module = shown.empty() ? 0 : shown[static_cast<std::size_t>(round) % shown.size()];
        ModuleSheet* sheet = tek.ShowModule(module);
        Settle();
        const std::string price = std::to_string(50 + (round * 397) % 3000) + ".00";
        TimeToRepaint(
            [&] {
                tek.Document.AddOffer(module, "Bench vendor", price);
            },
            [&] { return sheet->PriceList->viewport(); }, &offers);
        Settle();
    }
    Print("offer", offers);
    std::fflush(stdout);
    ui::SetErrorSink({});
    return reports == 0 ? 0 : 1;
}
