// The price chart on a generated catalog, each figure timed to the end of
// the repaint that shows it. A plain timing program, not a test; run it with
// a display (scripts/bench.sh starts Xvfb) for a real window.
//
//   bench_Charts LIST            the chart opened from the catalog window on LIST
//   bench_Charts --modules N     the chart of an in-memory catalog of N modules
//
// Prints key=value lines:
//   open_ms           ShowPriceChart until the chart's first paint is done
//   rss_added_kib     resident memory the open, drawn chart added
//   edit_ms           an offer added in a sheet until the open chart repainted
//                     (median), with edit_max_ms
//   refresh_ms        the chart's own share of it: rebuilt from the model and
//                     repainted (median), with refresh_max_ms; refresh_cpu_ms
//                     the window thread's processor time for it
//   repaint_ms        a full repaint of the chart at 1600x1000 (median), with
//                     repaint_max_ms; repaint_cpu_ms its processor time;
//                     render_cpu_ms the same drawn into an image, no display
//
//   bench_Charts --screenshots FOLDER LIST
// saves the guide's pictures of both charts on LIST, in the style's own light
// palette and in a dark one, as FOLDER/{price,offers}-chart{,-dark}.png.
#include "reports/PriceChart.h"
#include "sheet/ModuleSheet.h"
#include "sheet/PriceListModel.h"
#include "window/Main.h"

#include "catalog/Catalog.h"
#include "ui/ErrorReport.h"

#include "BenchTools.h"
#include "WindowBench.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::Median;
using bench::MillisecondsSince;
using bench::ThreadCpuMilliseconds;

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Sees a paint of the chart window or any of its children.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(QWidget* window) : window_(window)
    {
        window_->installEventFilter(this);
        for (QWidget* child : window_->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    ~PaintSeen() override
    {
        if (window_ == nullptr)
            return;
        window_->removeEventFilter(this);
        for (QWidget* child : window_->findChildren<QWidget*>())
            child->removeEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }

private:
    QWidget* window_;
};

// Runs the loop until a paint of window came and the batch that drew it ended.
double UntilPainted(QWidget* window, Clock::time_point start)
{
    PaintSeen paint(window);
    if (!bench::WaitFor([&] { return paint.seen; }))
        qFatal("no paint of the chart within 10 s");
    return MillisecondsSince(start);
}

void PrintTimes(const char* key, const std::vector<double>& times)
{
    if (times.empty())
        return;
    std::printf("%s_ms=%.2f\n%s_max_ms=%.2f\n", key, Median(times), key,
                *std::max_element(times.begin(), times.end()));
}

// Full repaints of the chart at 1600x1000, each drawn at once.
void MeasureRepaint(ChartWindow& chart)
{
    chart.resize(1600, 1000);
    bench::Pause(200);
    std::vector<double> times, cpu;
    for (int round = 0; round < 30; ++round) {
        PaintSeen paint(&chart);
        const double cpuStart = ThreadCpuMilliseconds();
        const auto start = Clock::now();
        for (QWidget* child : chart.findChildren<QWidget*>())
            child->repaint();
        times.push_back(MillisecondsSince(start));
        cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
        if (!paint.seen)
            qFatal("the repaint painted nothing");
    }
    // The same drawing into an image: the painting alone, without the
    // backing store's flush to the display.
    std::vector<double> drawn;
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (int round = 0; round < 30; ++round) {
        const double cpuStart = ThreadCpuMilliseconds();
        chart.render(&image);
        drawn.push_back(ThreadCpuMilliseconds() - cpuStart);
    }
    PrintTimes("render_cpu", drawn);
    std::printf("repaint_size=%dx%d\n", chart.width(), chart.height());
    PrintTimes("repaint", times);
    PrintTimes("repaint_cpu", cpu);
}

// A catalog of modules modules with five offers each, summarized, no files.
std::unique_ptr<catalog::Catalog> Generated(int modules)
{
    auto model = std::make_unique<catalog::Catalog>();
    for (int index = 0; index < modules; ++index) {
        catalog::Module module;
        module.name = "M";
        module.name += std::to_string(10000 + index);
        for (int offer = 0; offer < 5; ++offer)
            module.offers.push_back(catalog::PriceRow{"Vendor " + std::to_string(offer),
                                                      std::to_string(100 + (index * 37 + offer * 211) % 2000) + ".00"});
        model->modules.push_back(std::move(module));
        model->Summarize(index);
    }
    return model;
}

int InMemory(int modules)
{
    const std::unique_ptr<catalog::Catalog> model = Generated(modules);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    bench::Pause(50);
    const long before = ResidentKilobytes();
    const auto start = Clock::now();
    auto* chart = new PriceChart(owner, {*model, nullptr, [](int) {}});
    chart->show();
    std::printf("modules=%d\nopen_ms=%.2f\n", modules, UntilPainted(chart, start));
    std::printf("rss_added_kib=%ld\n", ResidentKilobytes() - before);
    MeasureRepaint(*chart);
    return 0;
}

int InWindow(const QString& list)
{
    int reports = 0;
    ui::SetErrorSink([&reports](const std::string&, const std::string& text) {
        ++reports;
        std::fprintf(stderr, "report: %s\n", text.c_str());
    });
    TTek tek(QStringList{list});
    tek.show();
    bench::Pause(300);
    std::printf("modules=%d\n", tek.Model.ModuleCount());

    const long before = ResidentKilobytes();
    const auto start = Clock::now();
    tek.ShowPriceChart();
    auto* chart = tek.findChild<ChartWindow*>();
    if (chart == nullptr)
        qFatal("no chart window");
    std::printf("open_ms=%.2f\n", UntilPainted(chart, start));
    bench::Pause(200);
    std::printf("rss_added_kib=%ld\n", ResidentKilobytes() - before);

    // Offers added in a sheet, each until the open chart repainted.
    std::vector<double> edits, refreshes, refreshCpu;
    for (int round = 0; round < 15; ++round) {
        const int module = (round * 263) % tek.Model.ModuleCount();
        ModuleSheet* sheet = tek.ShowModule(module);
        bench::Pause(30);
        const std::string price = std::to_string(50 + (round * 397) % 3000) + ".00";
        const auto edited = Clock::now();
        tek.Document.AddOffer(sheet->Module(), "Bench vendor", price);
        edits.push_back(UntilPainted(chart, edited));
        // The chart's own share: its rebuild from the model and its repaint.
        const double cpuStart = ThreadCpuMilliseconds();
        const auto refreshed = Clock::now();
        chart->Refresh();
        for (QWidget* child : chart->findChildren<QWidget*>())
            child->repaint();
        refreshes.push_back(MillisecondsSince(refreshed));
        refreshCpu.push_back(ThreadCpuMilliseconds() - cpuStart);
        bench::Pause(30);
    }
    std::vector<double> ranges;
    for (int round = 0; round < 10; ++round) {
        const auto start = Clock::now();
        const std::vector<catalog::PriceRange> all = catalog::PriceRanges(tek.Model);
        ranges.push_back(MillisecondsSince(start));
    }
    PrintTimes("price_ranges", ranges);
    PrintTimes("edit", edits);
    PrintTimes("refresh", refreshes);
    PrintTimes("refresh_cpu", refreshCpu);
    MeasureRepaint(*chart);
    std::fflush(stdout);
    ui::SetErrorSink({});
    return reports == 0 ? 0 : 1;
}

QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(45, 45, 48));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Mid, QColor(110, 110, 115));
    dark.setColor(QPalette::Highlight, QColor(61, 142, 214));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    return dark;
}

int Screenshots(const QString& folder, const QString& list)
{
    TTek tek(QStringList{list});
    tek.show();
    bench::Pause(300);
    // The module with the most priced offers shows the offers chart best.
    int module = 0;
    std::size_t most = 0;
    for (int index = 0; index < tek.Model.ModuleCount(); ++index) {
        const std::size_t offers = catalog::OfferPrices(tek.Model, index).size();
        if (offers > most) {
            most = offers;
            module = index;
        }
    }
    tek.ShowPriceChart();
    tek.ShowOffersChart(module);
    const QPalette light = QApplication::style()->standardPalette();
    for (ChartWindow* chart : tek.findChildren<ChartWindow*>()) {
        const QString name = qobject_cast<PriceChart*>(chart) != nullptr ? QStringLiteral("price-chart")
                                                                         : QStringLiteral("offers-chart");
        chart->resize(720, 480);
        for (const auto& [palette, suffix] : {std::pair{light, QString()}, std::pair{DarkPalette(), QStringLiteral("-dark")}}) {
            chart->setPalette(palette);
            bench::Pause(100);
            const QString path = folder + QLatin1Char('/') + name + suffix + QStringLiteral(".png");
            if (!chart->grab().save(path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("saved=%s\n", qPrintable(path));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    std::printf("platform=%s\n", qPrintable(QApplication::platformName()));
    if (!bench::WarmUpToolkit())
        return 2;
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--screenshots"))
        return Screenshots(arguments.at(2), arguments.at(3));
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--modules"))
        return InMemory(arguments.at(2).toInt());
    if (arguments.size() == 2)
        return InWindow(arguments.at(1));
    std::fprintf(stderr, "usage: bench_Charts LIST | --modules N | --screenshots FOLDER LIST\n");
    return 2;
}
