// The picture pipeline: the cache's budget, decodes on the worker and what the
// image control shows meanwhile, prefetching and shutting down mid-decode.
#include "pictures/PictureCache.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureView.h"

#include "catalog/Picture.h"
#include "ui/ErrorReport.h"

#include "JpegMaker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr std::size_t kBudget = 64u * 1024u * 1024u;

class Pictures {
public:
    std::string Path(const QString& name) const
    {
        return QDir::toNativeSeparators(dir_.path() + QLatin1Char('/') + name).toStdString();
    }

    std::string Jpeg(const QString& name, int width, int height, int noise = 0) const
    {
        return Write(name, QByteArray::fromStdString(testsupport::MakeJpeg(width, height, noise)));
    }

    std::string Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(QString::fromStdString(Path(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return Path(name);
    }

private:
    QTemporaryDir dir_;
};

QColor Pixel(QWidget& widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

// Channels within tolerance: the picture is decoded lossily and scaled.
bool Near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of a and b (the same size) with a channel further apart than tolerance.
int Differing(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += !Near(a.pixelColor(x, y), b.pixelColor(x, y), tolerance);
    return count;
}

QImage Grey(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    return picture;
}

} // namespace

class tst_PictureView : public QObject {
    Q_OBJECT

private slots:
    void cacheBudget();
    void stretchesAsThePainterDoes_data();
    void stretchesAsThePainterDoes();
    void pictureArrivesFromTheWorker();
    void thumbnailStandsInUntilTheDecode();
    void damagedAndUnreadablePictures();
    void prefetchFillsTheCache();
    void oneDecodeForManyRequests();
    void sheetInFrontGoesBeforePrefetches();
    void flippingLeavesNoBacklog();
    void settledBeforeTheWindowGoes();
    void destroyedMidDecode();
};

void tst_PictureView::cacheBudget()
{
    // The program's cache keeps the pictures of the last several sheets and
    // lets older ones go, so flipping through many sheets stays bounded.
    PictureCache& shared = PictureCache::Shared();
    shared.Clear();
    const std::size_t picture = 1024 * 1024 * 4;
    for (int sheet = 0; sheet < 64; ++sheet)
        shared.Insert("sheet" + std::to_string(sheet), 8, Grey(1024));
    QVERIFY(shared.Bytes() <= 32 * picture);
    for (int sheet = 56; sheet < 64; ++sheet)
        QVERIFY(shared.Find("sheet" + std::to_string(sheet), 8) != nullptr);
    QVERIFY(shared.Find("sheet0", 8) == nullptr);
    shared.Clear();

    const std::size_t one = 100 * 100 * 4;
    PictureCache cache(3 * one);
    cache.Insert("a", 2, Grey(100));
    cache.Insert("b", 2, Grey(100));
    cache.Insert("c", 2, Grey(100));
    QVERIFY(cache.Find("a", 1) != nullptr); // a is now the most recent
    cache.Insert("d", 2, Grey(100));
    QCOMPARE(cache.Count(), std::size_t(3));
    QCOMPARE(cache.Bytes(), 3 * one);
    QVERIFY(cache.Find("b", 1) == nullptr);
    QVERIFY(cache.Find("a", 2) != nullptr);
    QVERIFY(cache.Find("a", 3) == nullptr); // a coarser decode does not serve a finer need

    cache.Insert("a", 4, Grey(50)); // replaced, not added
    QCOMPARE(cache.Count(), std::size_t(3));
    QCOMPARE(cache.Bytes(), 2 * one + one / 4);

    // A fit counts beside its decode, unless it is the decode itself; it
    // makes its picture the most recent and can push others out.
    cache.SetFitted("a", 2, Grey(50)); // not the scale of a's decode: ignored
    QCOMPARE(cache.Bytes(), 2 * one + one / 4);
    const QImage decode = cache.Find("a", 4)->image;
    cache.SetFitted("a", 4, decode);
    QCOMPARE(cache.Bytes(), 2 * one + one / 4);
    cache.SetFitted("c", 2, Grey(50));
    QCOMPARE(cache.Bytes(), 2 * one + one / 2);
    cache.SetFitted("a", 4, Grey(100)); // over budget: d, the least recent, goes
    QCOMPARE(cache.Count(), std::size_t(2));
    QVERIFY(cache.Find("d", 1) == nullptr);
    QCOMPARE(cache.Bytes(), (one / 4 + one) + (one + one / 4));
    cache.Insert("c", 2, Grey(100)); // a new decode drops the old fit
    QVERIFY(cache.Find("c", 2)->fitted.isNull());
    QCOMPARE(cache.Bytes(), (one / 4 + one) + one);

    cache.Insert("huge", 8, Grey(200)); // over budget alone: kept, all others go
    QCOMPARE(cache.Count(), std::size_t(1));
    QVERIFY(cache.Find("huge", 8) != nullptr);
    cache.Clear();
    QCOMPARE(cache.Count(), std::size_t(0));
    QCOMPARE(cache.Bytes(), std::size_t(0));
}

void tst_PictureView::stretchesAsThePainterDoes_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<bool>("noise");
    QTest::newRow("a decode fitted, smooth") << QSize(800, 600) << QSize(761, 571) << false;
    QTest::newRow("a decode fitted, noise") << QSize(800, 600) << QSize(761, 571) << true;
    QTest::newRow("halved") << QSize(400, 300) << QSize(200, 150) << true;
    QTest::newRow("grown") << QSize(300, 200) << QSize(451, 333) << true;
    QTest::newRow("tiny") << QSize(5, 3) << QSize(3, 2) << true;
    QTest::newRow("one pixel spread") << QSize(1, 1) << QSize(4, 3) << true;
    QTest::newRow("one row") << QSize(3, 1) << QSize(7, 1) << true;
}

void tst_PictureView::stretchesAsThePainterDoes()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, noise);
    QImage picture(from, QImage::Format_RGB32);
    std::srand(7);
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x)
            picture.setPixel(x, y, noise ? qRgb(std::rand() % 256, std::rand() % 256, std::rand() % 256)
                                         : qRgb(x * 255 / from.width(), y * 255 / from.height(), 128));
    QImage painted(to, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), to), picture);
    }
    QImage stretched(to, QImage::Format_RGB32);
    stretched.fill(Qt::magenta);
    catalog::StretchPixels(std::as_const(picture).bits(), from.width(), from.height(), picture.bytesPerLine(),
                           {stretched.bits(), stretched.bytesPerLine()}, to.width(), to.height());
    // The same samples; the toolkit rounds its weights more coarsely.
    QCOMPARE(Differing(stretched, painted, noise ? 8 : 1), 0);
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x)
            QCOMPARE(qAlpha(stretched.pixel(x, y)), 255);
}

void tst_PictureView::pictureArrivesFromTheWorker()
{
    Pictures pictures;
    const std::string path = pictures.Jpeg("Big.jpg", 1600, 1200, 12);
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 2);
    PictureView view(nullptr, loader);
    QSignalSpy drawn(&view, &PictureView::PictureDrawn);
    view.SetPicture(path, {1600, 1200});
    QCOMPARE(cache.Count(), std::size_t(0)); // nothing read yet
    QVERIFY(loader.Idle());

    view.resize(300, 200);
    view.show();
    // Painted before the worker can have delivered: the button face.
    const QColor button = view.palette().color(QPalette::Button);
    QCOMPARE(Pixel(view, 150, 100), button);
    QVERIFY(!view.PictureReady());
    QVERIFY(view.Drawn);
    QVERIFY(!loader.Idle());

    QVERIFY(drawn.wait());
    QVERIFY(view.PictureReady());
    const qreal ratio = view.devicePixelRatioF();
    const QSize device(qCeil(300 * ratio), qCeil(200 * ratio));
    const int scale = catalog::ScaleNumeratorFor({1600, 1200}, device.width(), device.height());
    QCOMPARE(scale, 2);
    const PictureCache::Entry* entry = cache.Find(path, 1);
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->scale, scale);
    QCOMPARE(entry->image.size(), QSize(400, 300));
    QCOMPARE(entry->fitted.size(), device); // drawn without scaling
    // Every pixel of the fit is the decode's, drawn stretched: none is left
    // from whatever the reused memory held before.
    QImage whole(device, QImage::Format_RGB32);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), device), entry->image);
    }
    QCOMPARE(Differing(entry->fitted, whole, 2), 0);
    // The gradient, corner to corner: red grows to the right, green downwards.
    QVERIFY(Near(Pixel(view, 0, 0), QColor(0, 0, 128)));
    QVERIFY(Near(Pixel(view, 299, 199), QColor(254, 254, 128)));
    QVERIFY(Near(Pixel(view, 299, 0), QColor(254, 0, 128)));

    // Grown past what that scale covers: a finer decode, and until it is
    // there the last picture stretched rather than a blank.
    drawn.clear();
    view.resize(1000, 700);
    QVERIFY(!view.PictureReady());
    QVERIFY(Near(Pixel(view, 999, 0), QColor(254, 0, 128)));
    QVERIFY(drawn.wait());
    QVERIFY(view.PictureReady());
    entry = cache.Find(path, 1);
    QVERIFY(entry->scale > scale);
    QVERIFY(entry->image.width() >= view.width() && entry->image.height() >= view.height());
    QCOMPARE(entry->fitted.size(), QSize(qCeil(1000 * ratio), qCeil(700 * ratio)));

    // Shrunk within the decode: refitted from the cache, no new decode.
    const int decodes = loader.Decodes();
    drawn.clear();
    view.resize(900, 650);
    QVERIFY(drawn.wait());
    QCOMPARE(loader.Decodes(), decodes);
    QCOMPARE(cache.Find(path, 1)->fitted.size(), QSize(qCeil(900 * ratio), qCeil(650 * ratio)));

    // Hidden, it lets go of its picture; shown again, the cache has it at once.
    view.hide();
    QVERIFY(!view.PictureReady());
    view.show();
    view.grab();
    QVERIFY(view.PictureReady());
    // Nothing was asked of the worker (beyond readying memory, which ends).
    QCOMPARE(loader.Decodes(), decodes);
    QTRY_VERIFY(loader.Idle());
}

// A photograph's EXIF thumbnail is drawn in the control's first paint, turned
// like the photograph and over the whole rectangle the picture takes, and
// stays until the decode replaces it; the button face never shows between.
void tst_PictureView::thumbnailStandsInUntilTheDecode()
{
    Pictures pictures;
    // Stored 32 x 16, red left and blue right; shown turned a quarter
    // clockwise, red on top.
    std::vector<JSAMPLE> row(32 * 3, 0);
    for (int x = 0; x < 32; ++x)
        row[static_cast<std::size_t>(x * 3 + (x < 16 ? 0 : 2))] = 255;
    const std::string thumbnail = testsupport::CompressJpeg(
        32, 16, 3, JCS_RGB, [](jpeg_compress_struct&) {}, [&](int) { return row.data(); });
    const std::string path = pictures.Write(QStringLiteral("Phone.jpg"),
        QByteArray::fromStdString(testsupport::WithApp1(testsupport::MakeJpeg(640, 480),
                                                        testsupport::ExifSegment(6, thumbnail))));
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 2);
    loader.HoldWorkers(true);
    PictureView view(nullptr, loader);
    QSignalSpy drawn(&view, &PictureView::PictureDrawn);
    view.SetPicture(path, {480, 640});
    view.resize(120, 160);
    view.show();
    for (int paint = 0; paint < 3; ++paint) {
        const QImage shown = view.grab().toImage();
        QVERIFY(Near(shown.pixelColor(60, 2), Qt::red, 40));
        QVERIFY(Near(shown.pixelColor(60, 157), Qt::blue, 40));
        QVERIFY(Near(shown.pixelColor(0, 0), Qt::red, 40));
        QVERIFY(Near(shown.pixelColor(119, 159), Qt::blue, 40));
    }
    QVERIFY(!view.PictureReady());
    QCOMPARE(drawn.count(), 0);

    loader.HoldWorkers(false);
    QVERIFY(drawn.wait());
    // The photograph's gradient, upright: red grows downwards from none.
    const QImage shown = view.grab().toImage();
    QVERIFY(shown.pixelColor(60, 2).red() < 40);
    QVERIFY(shown.pixelColor(60, 157).red() > 200);
    QVERIFY(view.PictureReady());
    QTRY_VERIFY(loader.Idle());
}

void tst_PictureView::damagedAndUnreadablePictures()
{
    QStringList reports;
    ui::SetErrorSink([&reports](const std::string&, const std::string& text) {
        reports.append(QString::fromStdString(text));
    });
    const auto restore = qScopeGuard([] { ui::SetErrorSink({}); });
    Pictures pictures;
    QByteArray jpeg = QByteArray::fromStdString(testsupport::MakeJpeg(640, 480));
    jpeg.truncate(jpeg.size() / 3); // the header stays, the data break off
    const std::string cut = pictures.Write("Cut.jpg", jpeg);
    const std::string text = pictures.Write("Text.jpg", "Title,\"Not a picture\"\r\n");
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 2);

    // What decodes is shown, the rest grey.
    PictureView damaged(nullptr, loader);
    QSignalSpy drawn(&damaged, &PictureView::PictureDrawn);
    damaged.SetPicture(cut, {640, 480});
    damaged.resize(320, 240);
    damaged.show();
    QVERIFY(drawn.wait());
    const PictureCache::Entry* entry = cache.Find(cut, 1);
    QVERIFY(entry != nullptr && !entry->image.isNull());
    QVERIFY(Near(Pixel(damaged, 0, 0), QColor(0, 0, 128)));
    QVERIFY(Near(Pixel(damaged, 319, 239), QColor(0xC0, 0xC0, 0xC0), 2));

    // Nothing decodes: the button face stays, and the file is not tried again.
    PictureView unreadable(nullptr, loader);
    QSignalSpy never(&unreadable, &PictureView::PictureDrawn);
    unreadable.SetPicture(text, {640, 480});
    unreadable.resize(320, 240);
    unreadable.show();
    unreadable.grab();
    QTRY_VERIFY(loader.Idle());
    entry = cache.Find(text, 1);
    QVERIFY(entry != nullptr && entry->image.isNull());
    const int decodes = loader.Decodes();
    unreadable.resize(330, 250);
    QCOMPARE(Pixel(unreadable, 160, 120), unreadable.palette().color(QPalette::Button));
    QVERIFY(loader.Idle());
    QCOMPARE(loader.Decodes(), decodes);
    QCOMPARE(never.count(), 0);
    QVERIFY(!unreadable.PictureReady());
    QCOMPARE(reports, QStringList()); // neither is reported as an error
}

void tst_PictureView::prefetchFillsTheCache()
{
    Pictures pictures;
    const std::string path = pictures.Jpeg("Next.jpg", 1600, 1200);
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 2);
    PictureView::Prefetch(loader, path, {1600, 1200}, QSize(500, 350), 1.0);
    QTRY_VERIFY(loader.Idle());
    const PictureCache::Entry* entry = cache.Find(path, 1);
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->scale, catalog::ScaleNumeratorFor({1600, 1200}, 500, 350));
    QCOMPARE(entry->fitted.size(), QSize(500, 350));

    // Prefetched again: nothing to do.
    PictureView::Prefetch(loader, path, {1600, 1200}, QSize(500, 350), 1.0);
    QVERIFY(loader.Idle());
    QCOMPARE(loader.Decodes(), 1);

    // The control of that size draws it on its first paint.
    PictureView view(nullptr, loader);
    view.SetPicture(path, {1600, 1200});
    view.resize(500, 350);
    view.show();
    if (view.devicePixelRatioF() != 1.0)
        QSKIP("the prefetch was for a device pixel ratio of 1");
    QVERIFY(Near(Pixel(view, 499, 0), QColor(254, 0, 128)));
    QVERIFY(view.PictureReady());
    QVERIFY(loader.Idle());

    // Done on the worker but not yet handed back, as when the window is busy
    // building a sheet: the control's first paint draws it all the same.
    const std::string next = pictures.Jpeg("After.jpg", 1600, 1200);
    const int posted = loader.Posted();
    PictureView::Prefetch(loader, next, {1600, 1200}, QSize(500, 350), 1.0);
    QDeadlineTimer deadline(10000);
    while (loader.Posted() == posted && !deadline.hasExpired())
        QThread::msleep(1); // no events: the result stays on its way
    QCOMPARE(loader.Posted(), posted + 1);
    PictureView early(nullptr, loader);
    early.SetPicture(next, {1600, 1200});
    early.resize(500, 350);
    early.show();
    QVERIFY(Near(Pixel(early, 499, 0), QColor(254, 0, 128)));
    QVERIFY(early.PictureReady());
    QVERIFY(cache.Find(next, 1) == nullptr);
    QTRY_VERIFY(loader.Idle());
    QCOMPARE(cache.Find(next, 1)->fitted.size(), QSize(500, 350));
    QCOMPARE(loader.Decodes(), 2);
}

void tst_PictureView::oneDecodeForManyRequests()
{
    Pictures pictures;
    const std::string path = pictures.Jpeg("Same.jpg", 1600, 1200);
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 2);
    // Two controls and a prefetch ask before anything can come back; sizes
    // that need the same scale share one decode, each gets its own fit.
    std::vector<std::unique_ptr<PictureView>> views;
    for (const QSize size : {QSize(600, 400), QSize(580, 420)}) {
        views.push_back(std::make_unique<PictureView>(nullptr, loader));
        views.back()->SetPicture(path, {1600, 1200});
        views.back()->resize(size);
        views.back()->show();
        views.back()->grab();
    }
    PictureView::Prefetch(loader, path, {1600, 1200}, QSize(590, 400), 1.0);
    for (const auto& view : views)
        QTRY_VERIFY(view->PictureReady());
    QTRY_VERIFY(loader.Idle());
    QCOMPARE(loader.Decodes(), 1);
}

void tst_PictureView::sheetInFrontGoesBeforePrefetches()
{
    Pictures pictures;
    // The first keeps the only worker busy, held, while the others queue.
    const std::string busy = pictures.Jpeg("Busy.jpg", 800, 600);
    const std::string later = pictures.Jpeg("Later.jpg", 800, 600);
    const std::string front = pictures.Jpeg("Front.jpg", 800, 600);
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 1);
    std::vector<std::string> order;
    connect(&loader, &PictureLoader::Loaded, this,
            [&order](const std::string& path, const PictureLoader::Fit&, const QImage&) { order.push_back(path); });
    loader.HoldWorkers(true);
    PictureView::Prefetch(loader, busy, {800, 600}, QSize(800, 600), 1.0);
    QTRY_COMPARE(loader.Started(), 1);
    PictureView::Prefetch(loader, later, {800, 600}, QSize(400, 300), 1.0);
    loader.Request(front, 4, {QSize(400, 300), 1.0}, PictureLoader::Priority::Show);
    QCOMPARE(loader.Started(), 1);
    loader.HoldWorkers(false);
    QTRY_VERIFY(loader.Idle());
    QCOMPARE(order.size(), std::size_t(3));
    const auto at = [&order](const std::string& path) { return std::find(order.begin(), order.end(), path); };
    QVERIFY(at(front) < at(later));
}

void tst_PictureView::flippingLeavesNoBacklog()
{
    Pictures pictures;
    // The worker is held on the first while the rest ask.
    const std::string busy = pictures.Jpeg("Busy.jpg", 800, 600);
    std::vector<std::string> flipped;
    for (int index = 0; index < 12; ++index)
        flipped.push_back(pictures.Jpeg(QStringLiteral("Sheet%1.jpg").arg(index), 160, 120));
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 1);
    QSignalSpy dropped(&loader, &PictureLoader::Dropped);
    loader.HoldWorkers(true);
    loader.Request(busy, 8, {QSize(800, 600), 1.0}, PictureLoader::Priority::Show);
    // A thread can take a while to start (under Wine, say).
    QTRY_COMPARE(loader.Started(), 1);

    // The control in front asks while the worker is busy, then twelve more
    // sheets ask after it: it is dropped with the oldest, and asks again.
    PictureView front(nullptr, loader);
    QSignalSpy drawn(&front, &PictureView::PictureDrawn);
    const std::string frontPath = pictures.Jpeg("Front.jpg", 800, 600);
    front.SetPicture(frontPath, {800, 600});
    front.resize(200, 150);
    front.show();
    front.grab();
    for (const std::string& path : flipped)
        loader.Request(path, 1, {QSize(20, 15), 1.0}, PictureLoader::Priority::Show);
    QCOMPARE(loader.Started(), 1);
    QVERIFY(dropped.count() > 0);
    QCOMPARE(dropped.first().first().value<std::string>(), frontPath);
    loader.HoldWorkers(false);
    QVERIFY(drawn.wait());
    QTRY_VERIFY(loader.Idle());
    QVERIFY(loader.Decodes() < 1 + 12 + 1);
}

void tst_PictureView::settledBeforeTheWindowGoes()
{
    // What is asked is dropped, what runs ends: no worker is left fitting
    // a picture with the toolkit's threads once the application goes.
    Pictures pictures;
    const std::string running = pictures.Jpeg("Running.jpg", 1600, 1200);
    std::vector<std::string> waiting;
    for (int index = 0; index < 3; ++index)
        waiting.push_back(pictures.Jpeg(QStringLiteral("Waiting%1.jpg").arg(index), 800, 600));
    PictureCache cache(kBudget);
    PictureLoader loader(cache, 1);
    QSignalSpy dropped(&loader, &PictureLoader::Dropped);
    loader.HoldWorkers(true);
    loader.Request(running, 8, {QSize(1600, 1200), 1.0}, PictureLoader::Priority::Show);
    QTRY_COMPARE(loader.Started(), 1);
    for (const std::string& path : waiting)
        loader.Request(path, 4, {QSize(400, 300), 1.0}, PictureLoader::Priority::Show);
    // Let go only once Settle has dropped the waiting ones and waits.
    std::thread release([&loader] {
        QThread::msleep(300);
        loader.HoldWorkers(false);
    });
    loader.Settle();
    release.join();
    QCOMPARE(loader.Posted(), 1);
    QCOMPARE(dropped.count(), 3);
    QTRY_VERIFY(loader.Idle());
    QCOMPARE(loader.Decodes(), 1);
    QVERIFY(cache.Find(running, 1) != nullptr);
}

void tst_PictureView::destroyedMidDecode()
{
    Pictures pictures;
    const std::string path = pictures.Jpeg("Slow.jpg", 3000, 2000);
    PictureCache cache(kBudget);
    {
        PictureLoader loader(cache, 2);
        auto view = std::make_unique<PictureView>(nullptr, loader);
        view->SetPicture(path, {3000, 2000});
        view->resize(1500, 1000);
        view->show();
        view->grab();
        QVERIFY(!loader.Idle());
        view.reset(); // the decode goes on and lands in the cache only
        QTRY_VERIFY(loader.Idle());
        QVERIFY(cache.Find(path, 1) != nullptr);
    }

    // The loader itself goes while its workers decode and results are queued.
    cache.Clear();
    for (int round = 0; round < 2; ++round) {
        auto loader = std::make_unique<PictureLoader>(cache, 2);
        auto view = std::make_unique<PictureView>(nullptr, *loader);
        QSignalSpy loaded(loader.get(), &PictureLoader::Loaded);
        view->SetPicture(path, {3000, 2000});
        view->resize(1500, 1000);
        view->show();
        view->grab();
        for (int size = 100; size <= 1500; size += 350)
            PictureView::Prefetch(*loader, path, {3000, 2000}, QSize(size, size), 1.0);
        if (round == 1)
            QTRY_VERIFY(loaded.count() > 0 || loader->Decodes() > 0);
        view.reset();
        loader.reset();
        QTest::qWait(0); // anything still queued for them has gone with them
    }
}

QTEST_MAIN(tst_PictureView)
#include "tst_PictureView.moc"
