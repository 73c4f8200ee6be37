// Phone photographs in the catalog window: each against a plain libjpeg decode
// of the same file at the same scale, timed in the same process between the
// viewer's measurements. A plain timing program, not a test.
//
//   bench_Photos generate FOLDER MODULES PER_CATEGORY WIDTH HEIGHT PORTRAIT_EVERY
//   bench_Photos LIST [--sheet] [--next] [--flip N] [--window]
//
// generate   a catalog of phone photos (GeneratePhotoCatalog): list=<path>
// --sheet    new sheets of different categories, window 1000 x 700: from
//            ShowModule to the first paint of the picture control, and
//            whether the decode was there yet (else the EXIF thumbnail was
//            drawn): sheet_thumb_ms, sheet_thumb_paints (how many first
//            paints came before the decode); to PictureDrawn: sheet_decode_ms,
//            sheet_plain_ms, sheet_ratio (median of decode / plain sheet by
//            sheet); sheet_cpu_ms (the window thread's processor time)
// --next     the next module of the category shown after the previous one's
//            picture was drawn and the loader went idle (its neighbours
//            prefetched), as a user flipping with the keyboard: next_ms to
//            PictureDrawn, next_ready_at_first_paint (of how many the first
//            paint already had the decode at hand)
// --flip N   the first N sheets shown in turn, each until its picture is
//            drawn: rss_before_kib, rss_peak_kib
// --window   the full-size window opened on a picture until its fitted
//            picture is drawn (window_fit_ms, window_fit_plain_ms at the same
//            scale), then `1` until the picture at one image pixel per screen
//            pixel is drawn (window_full_ms, window_full_plain_ms at 8/8;
//            window_full_landscape_ms and _portrait_ms, the latter turned;
//            window_full_plain_fresh_ms into memory not used before)
#include "pictures/PhotoWindow.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureView.h"
#include "sheet/ModuleSheet.h"
#include "window/Main.h"

#include "catalog/Picture.h"
#include "ui/ErrorReport.h"

#include "BenchTools.h"
#include "CatalogGenerator.h"
#include "PlainJpeg.h"
#include "WindowBench.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <sys/resource.h>
#include <vector>

namespace {

using bench::Clock;
using bench::Median;
using bench::MillisecondsSince;
using bench::WaitFor;
using bench::ThreadCpuMilliseconds;
using bench::PeakKilobytes;

// One buffer for every plain decode, so each after the first decodes into
// memory used before, as the viewer's cache does.
std::vector<JSAMPLE> plainPixels;

double PlainDecodeMs(const std::string& path, int scale)
{
    const auto start = Clock::now();
    testsupport::PlainDecode(path, scale, JCS_EXT_BGRX, plainPixels);
    return MillisecondsSince(start);
}

// The same into memory of its own, faulted in by the decode, as the full-size
// window's new image is.
double PlainDecodeFreshMs(const std::string& path, int scale)
{
    std::vector<JSAMPLE> fresh;
    const auto start = Clock::now();
    testsupport::PlainDecode(path, scale, JCS_EXT_BGRX, fresh);
    return MillisecondsSince(start);
}

struct Shown {
    double firstPaintMs = 0;
    bool readyAtFirstPaint = false;
    double drawnMs = 0;
    double cpuMs = 0;
    bool ok = false;
};

// Shows a module's sheet and waits until its decoded picture is drawn.
Shown ShowAndDraw(TTek& tek, int module)
{
    Shown shown;
    const double cpu = ThreadCpuMilliseconds();
    const auto start = Clock::now();
    ModuleSheet* sheet = tek.ShowModule(module);
    struct FirstPaint : QObject {
        Clock::time_point start;
        PictureView* view = nullptr;
        Shown* shown = nullptr;
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                shown->firstPaintMs = MillisecondsSince(start);
                shown->readyAtFirstPaint = view->PictureReady();
            }
            return false;
        }
    } firstPaint;
    firstPaint.start = start;
    firstPaint.view = sheet->Image;
    firstPaint.shown = &shown;
    sheet->Image->installEventFilter(&firstPaint);
    // A sheet shown before may already be on screen and paint no more.
    sheet->Image->update();
    bool drawn = false;
    const QMetaObject::Connection connection
        = QObject::connect(sheet->Image, &PictureView::PictureDrawn, sheet, [&drawn] { drawn = true; });
    shown.ok = WaitFor([&] { return drawn; });
    shown.drawnMs = MillisecondsSince(start);
    shown.cpuMs = ThreadCpuMilliseconds() - cpu;
    QObject::disconnect(connection);
    sheet->Image->removeEventFilter(&firstPaint);
    return shown;
}

// The scale the viewer decodes module's picture at for its sheet's control.
int SheetScale(TTek& tek, int module)
{
    PictureView* view = tek.Sheet(module)->Image;
    const qreal ratio = view->devicePixelRatioF();
    return catalog::ScaleNumeratorFor(view->PictureSize(), static_cast<int>(std::ceil(view->width() * ratio)),
                                      static_cast<int>(std::ceil(view->height() * ratio)));
}

void Settle()
{
    WaitFor([] { return PictureLoader::Shared().Idle(); });
    bench::Pause(30);
}

int Generate(int argc, char* argv[])
{
    int modules = 0, perCategory = 0, width = 0, height = 0, portraitEvery = 0;
    if (argc != 8 || !bench::ParsePositive(argv[3], modules) || !bench::ParsePositive(argv[4], perCategory)
        || !bench::ParsePositive(argv[5], width) || !bench::ParsePositive(argv[6], height)
        || !bench::ParsePositive(argv[7], portraitEvery)) {
        std::fprintf(stderr, "usage: %s generate FOLDER MODULES PER_CATEGORY WIDTH HEIGHT PORTRAIT_EVERY\n", argv[0]);
        return 2;
    }
    try {
        std::printf("list=%s\n",
                    bench::GeneratePhotoCatalog(argv[2], modules, perCategory, width, height, portraitEvery).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && std::string_view(argv[1]) == "generate")
        return Generate(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench_Photos LIST [--sheet] [--next] [--flip N] [--window]\n");
        return 2;
    }
    const auto wants = [&](const char* option) { return arguments.contains(QLatin1String(option)); };
    int reports = 0;
    ui::SetErrorSink([&reports](const std::string&, const std::string& text) {
        ++reports;
        std::fprintf(stderr, "report: %s\n", text.c_str());
    });
    if (!bench::WarmUpToolkit())
        return 2;

    const long rssBefore = PeakKilobytes();
    TTek tek(QStringList {arguments.at(1)});
    tek.resize(1000, 700);
    tek.show();
    WaitFor([&] { return tek.windowHandle() != nullptr && tek.windowHandle()->isExposed(); });
    const int modules = tek.Model.ModuleCount();
    const int perCategory = std::max<int>(1, static_cast<int>(tek.Model.categories.front().modules.size()));

    if (wants("--sheet")) {
        // The first module of each category: a new sheet, its picture not
        // prefetched by a neighbour.
        std::vector<double> thumb, decode, plain, ratio, cpu;
        int thumbPaints = 0;
        for (int module = perCategory; module < modules && decode.size() < 7; module += perCategory) {
            Settle();
            const Shown shown = ShowAndDraw(tek, module);
            if (!shown.ok)
                return 1;
            thumb.push_back(shown.firstPaintMs);
            thumbPaints += shown.readyAtFirstPaint ? 0 : 1;
            decode.push_back(shown.drawnMs);
            cpu.push_back(shown.cpuMs);
            Settle();
            plain.push_back(PlainDecodeMs(tek.Sheet(module)->Image->PicturePath(), SheetScale(tek, module)));
            ratio.push_back(decode.back() / plain.back());
        }
        std::printf("sheet_thumb_ms=%.2f\nsheet_thumb_paints=%d/%zu\nsheet_decode_ms=%.2f\nsheet_plain_ms=%.2f\n"
                    "sheet_ratio=%.2f\nsheet_cpu_ms=%.2f\nsheet_scale=%d\n",
                    Median(thumb), thumbPaints, thumb.size(), Median(decode), Median(plain), Median(ratio),
                    Median(cpu), SheetScale(tek, perCategory));
    }

    if (wants("--next")) {
        // Within the last category, so none of its sheets was built before.
        const std::vector<int>& members = tek.Model.categories.back().modules;
        std::vector<double> next;
        int ready = 0;
        if (!ShowAndDraw(tek, members.front()).ok)
            return 1;
        for (std::size_t tab = 1; tab < members.size() && next.size() < 7; ++tab) {
            Settle();
            const Shown shown = ShowAndDraw(tek, members[tab]);
            if (!shown.ok)
                return 1;
            next.push_back(shown.drawnMs);
            ready += shown.readyAtFirstPaint ? 1 : 0;
        }
        std::printf("next_ms=%.2f\nnext_max_ms=%.2f\nnext_ready_at_first_paint=%d/%zu\n", Median(next),
                    *std::max_element(next.begin(), next.end()), ready, next.size());
    }

    if (const int flip = static_cast<int>(arguments.indexOf(QLatin1String("--flip"))); flip > 0) {
        const int count = std::min(modules, arguments.value(flip + 1).toInt());
        for (int module = 0; module < count; ++module)
            if (!ShowAndDraw(tek, module).ok)
                return 1;
        std::printf("rss_before_kib=%ld\nrss_peak_kib=%ld\nflipped=%d\n", rssBefore, PeakKilobytes(), count);
    }

    if (wants("--window")) {
        std::vector<double> fit, fitPlain, full, fullPlain, fullLandscape, fullPortrait, fullFresh;
        int fitScale = 0;
        // Landscape and portrait photos in turn, spread over the catalog.
        bool portrait = false;
        for (int module = 0; module < modules && fit.size() < 6; ++module) {
            const catalog::PictureSize size = tek.Model.At(module).pictureSize;
            if ((size.height > size.width) != portrait || (module > 0 && module % std::max(1, modules / 8) > 2))
                continue;
            portrait = !portrait;
            Settle();
            const auto start = Clock::now();
            tek.OpenPhoto(module);
            PhotoWindow* photo = tek.Photo();
            bool drawn = false;
            QMetaObject::Connection connection
                = QObject::connect(photo, &PhotoWindow::PictureDrawn, photo, [&drawn] { drawn = true; });
            if (!WaitFor([&] { return drawn; }))
                return 1;
            fit.push_back(MillisecondsSince(start));
            fitScale = photo->DecodedScale();
            const std::string path = tek.Model.At(module).picture.path;
            fitPlain.push_back(PlainDecodeMs(path, fitScale));

            drawn = false;
            const auto zoomed = Clock::now();
            QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QApplication::sendEvent(photo, &one);
            if (!WaitFor([&] { return drawn && photo->DecodedScale() == 8; }, 30000))
                return 1;
            full.push_back(MillisecondsSince(zoomed));
            (size.height > size.width ? fullPortrait : fullLandscape).push_back(full.back());
            QObject::disconnect(connection);
            fullPlain.push_back(PlainDecodeMs(path, 8));
            fullFresh.push_back(PlainDecodeFreshMs(path, 8));
            photo->close();
            WaitFor([&] { return tek.Photo() == nullptr; }, 1000);
        }
        std::printf("window_fit_ms=%.2f\nwindow_fit_plain_ms=%.2f\nwindow_fit_scale=%d\nwindow_full_ms=%.2f\n"
                    "window_full_plain_ms=%.2f\nwindow_full_ratio=%.2f\nwindow_full_landscape_ms=%.2f\n"
                    "window_full_portrait_ms=%.2f\nwindow_full_plain_fresh_ms=%.2f\n",
                    Median(fit), Median(fitPlain), fitScale, Median(full), Median(fullPlain),
                    Median(full) / Median(fullPlain), Median(fullLandscape), Median(fullPortrait), Median(fullFresh));
    }
    ui::SetErrorSink({});
    return reports == 0 ? 0 : 1;
}
