// A file dropped on a module sheet's picture area: real drag events on the
// panel, the replace question answered through its seam, the files and the
// window checked after.
#include "ViewerFixture.h"

#include "pictures/PictureCache.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureView.h"
#include "sheet/SheetText.h"
#include "window/PictureDrop.h"

#include "catalog/Picture.h"
#include "platform/Paths.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QThread>
#include <QtTest>

#include <jerror.h>

using fixture::Catalog;
using fixture::Reports;

namespace {

// Module indices in the catalogs' lists: A is 0, B is 1, and BadName is 2, the module named x/y in
// drop(), whose name gives no file path that can be created.
enum Module { A, B, BadName };

// A missing file and an empty file both read as an empty array, so drop() checks QFile::exists
// separately to tell them apart.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drags path over the sheet's picture panel and drops it there; true when
// the panel took the drag. The drop is handled once events run.
bool DropOn(ModuleSheet& sheet, const QString& path)
{
    // The mime data lives on the stack and both events point at it, so it must outlive the two
    // sendEvent calls below.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint centre = sheet.ImagePanel->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag. If the panel refuses it, the drop is never
    // sent and the caller sees false.
    QApplication::sendEvent(sheet.ImagePanel, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet.ImagePanel, &drop);
    // The panel hands the drop on to be handled later, so events run here before the caller looks
    // at files, reports or the sheet.
    QApplication::processEvents();
    return drop.isAccepted();
}

// Answers the replace question and counts it.
class Answer {
public:
    // Saves whatever AskReplace hook was installed and puts in one that counts calls and gives the
    // fixed answer. The destructor puts the saved hook back when the test scope ends.
    explicit Answer(bool yes) : previous_(picturedrop::AskReplace)
    {
        picturedrop::AskReplace = [this, yes](TTek&, int, const std::string&) {
            ++asked;
            return yes;
        };
    }
    ~Answer() { picturedrop::AskReplace = previous_; }
    // The lambda captures this, so a copy would keep counting into the original object. Copying is
    // therefore forbidden.
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // Expected to stay 0 when the module had no picture, or when the dropped file fails before any
    // question is asked.
    int asked = 0;

private:
    std::function<bool(TTek&, int, const std::string&)> previous_;
};

} // namespace

class tst_PictureDrop : public QObject {
    Q_OBJECT

private slots:
    void drop_data();
    void drop();
    void showsTheNewPicture();
    void staleDecodeIsDropped_data();
    void staleDecodeIsDropped();
    void onlyOneLocalFile();
    void localFileBytes();
};

void tst_PictureDrop::drop_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("written");
    // Holds the expected report, which is empty when nothing should be reported.
    QTest::addColumn<QString>("report"); // %1: the catalog folder

    // Built from the libjpeg error code, so the expected text follows the library's own numbering.
    const QString noJpeg = QStringLiteral("JPEG error #%1.").arg(JERR_NO_SOI);
    // Rows with a zero in asked mean the question must not come up. Module B has no picture, and a
    // bad file is refused before the user is asked.
    QTest::newRow("first picture") << int(B) << "new.jpg" << true << 0 << true << "";
    QTest::newRow("replaced when the user says so") << int(A) << "new.jpg" << true << 1 << true << "";
    QTest::newRow("kept when the user says no") << int(A) << "new.jpg" << false << 1 << false << "";
    QTest::newRow("not a JPEG") << int(B) << "notes.jpg" << true << 0 << false << noJpeg;
    QTest::newRow("not a JPEG, not asked over a picture") << int(A) << "notes.jpg" << true << 0 << false << noJpeg;
    QTest::newRow("empty file") << int(B) << "empty.jpg" << true << 0 << false << "Division by zero.";
    QTest::newRow("name forms no path")
        << int(BadName) << "new.jpg" << true << 0 << false
        << QStringLiteral("Cannot create file %1") + QDir::separator() + "Pictures" + QDir::separator() + "x/y.jpg.";
}

void tst_PictureDrop::drop()
{
    QFETCH(int, module);
    QFETCH(QString, source);
    QFETCH(bool, yes);
    QFETCH(int, asked);
    QFETCH(bool, written);
    QFETCH(QString, report);

    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\nTab,B\r\nTab,x/y\r\n");
    catalog.Picture("A", 40, 30);
    QTemporaryDir elsewhere;
    // new.jpg is 30 wide and 40 high, which gives the size {30, 40} and the aspect ratio 30 × 1000
    // / 40 = 750 checked below.
    Catalog::WriteJpeg(elsewhere.filePath("new.jpg"), 30, 40);
    {
        QFile notes(elsewhere.filePath("notes.jpg"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture\n");
    }
    // Opening for writing creates a zero-byte file. The temporary QFile closes it at the end of
    // the statement.
    QFile(elsewhere.filePath("empty.jpg")).open(QIODevice::WriteOnly);

    const auto tek = fixture::Open(catalog.ListPath());
    ModuleSheet* sheet = fixture::ShowSheet(*tek, module);
    const catalog::Module& data = tek->Model.At(module);
    // The target's bytes, size and info check are taken before the drop, so a refused drop can be
    // shown to leave all of them unchanged.
    const QString target = sheet::PathText(data.picture.path);
    const QByteArray before = ReadAll(target);
    const catalog::PictureSize sizeBefore = data.pictureSize;
    const Qt::CheckState checkBefore = fixture::InfoCheck(*tek, module);

    // Reports and Answer are both live during the drop. Answer is destroyed first, restoring the
    // hook before reports stop being collected.
    Reports reports;
    Answer answer(yes);
    QVERIFY(DropOn(*sheet, elsewhere.filePath(source)));

    QCOMPARE(answer.asked, asked);
    // catalog.Path("") ends in a separator, and chopped(1) removes it to leave the bare folder.
    QCOMPARE(reports.texts, report.isEmpty() ? QStringList() : QStringList{QString(report).replace("%1", catalog.Path("").chopped(1))});
    if (written) {
        const catalog::PictureSize size{30, 40};
        QCOMPARE(ReadAll(target), ReadAll(elsewhere.filePath(source)));
        QVERIFY(data.HasPicture());
        QCOMPARE(data.pictureSize, size);
        QCOMPARE(data.aspectRatio, 750);
        QCOMPARE(fixture::InfoCheck(*tek, module), Qt::Checked);
        QCOMPARE(sheet->Image->PictureSize(), size);
        QCOMPARE(sheet->Image->PicturePath(), data.picture.path);
        QCOMPARE(sheet->Image->toolTip(), sheet::PathText(catalog::PictureHint(data.picture.path, size, 750)));
        // The identity kept for the picture must match the file now at the path, not the file that
        // was replaced.
        QVERIFY(data.picture.identity == platform::IdentityOf(data.picture.path));
    } else {
        QCOMPARE(ReadAll(target), before);
        // After a refused drop, the target exists only if it existed before. For B and BadName no
        // file may be left behind.
        QCOMPARE(QFile::exists(target), !before.isEmpty());
        QCOMPARE(data.pictureSize, sizeBefore);
        QCOMPARE(fixture::InfoCheck(*tek, module), checkBefore);
    }
}

// The sheet draws the new picture, not the decode it kept of the old file at
// the same path, and fits it by the new proportions.
void tst_PictureDrop::showsTheNewPicture()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\n");
    catalog.Picture("A", 400, 100);
    QTemporaryDir elsewhere;
    Catalog::WriteJpeg(elsewhere.filePath("tall.jpg"), 100, 400);

    const auto tek = fixture::Open(catalog.ListPath());
    tek->show();
    QVERIFY(QTest::qWaitForWindowExposed(tek.get()));
    ModuleSheet* sheet = fixture::ShowSheet(*tek, A);
    // Waiting here puts a decode of the wide 400×100 file into the cache under the same path the
    // new file will take.
    QTRY_VERIFY(sheet->Image->PictureReady());
    QVERIFY(sheet->Image->width() > sheet->Image->height());

    Reports reports;
    Answer answer(true);
    QVERIFY(DropOn(*sheet, elsewhere.filePath("tall.jpg")));
    QCOMPARE(reports.texts, QStringList());
    // Checked straight after the drop, before any new decode is ready: the sheet's shape follows
    // the new proportions at once.
    QVERIFY(sheet->Image->height() > sheet->Image->width());
    QTRY_VERIFY(sheet->Image->PictureReady());
    const PictureCache::Entry* decoded = PictureLoader::Shared().Cache().Find(tek->Model.At(A).picture.path, 1);
    QVERIFY(decoded != nullptr);
    // A tall entry can only have come from tall.jpg, so the old wide decode was not reused.
    QVERIFY(decoded->image.height() > decoded->image.width());
}

void tst_PictureDrop::staleDecodeIsDropped_data()
{
    QTest::addColumn<bool>("askedAgain"); // the picture is asked for again right after the drop
    QTest::newRow("result arriving after the drop") << false;
    QTest::newRow("request after the drop") << true;
}

// A decode of the old file that is done but not yet delivered when the drop
// replaces the picture never reaches the cache, and a request made after the
// drop never joins it.
void tst_PictureDrop::staleDecodeIsDropped()
{
    QFETCH(bool, askedAgain);
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\n");
    catalog.Picture("A", 400, 100);
    QTemporaryDir elsewhere;
    Catalog::WriteJpeg(elsewhere.filePath("tall.jpg"), 100, 400);
    const auto tek = fixture::Open(catalog.ListPath());
    const catalog::Module& data = tek->Model.At(A);
    const std::string path = data.picture.path;

    // The loader is shared by every test. Waiting for idle and clearing the cache stops leftovers
    // from earlier work from satisfying the Find below.
    PictureLoader& loader = PictureLoader::Shared();
    QTRY_VERIFY(loader.Idle());
    loader.Cache().Clear();
    const int posted = loader.Posted();
    // The loop below only sleeps and never runs the event loop. The worker's result is therefore
    // posted but not delivered, for up to 10 seconds.
    PictureView::Prefetch(loader, path, data.pictureSize, QSize(40, 40), 1.0);
    // The worker finishes; its result waits for the event loop, not run here.
    QElapsedTimer waited;
    waited.start();
    while (loader.Posted() == posted && waited.elapsed() < 10000)
        QThread::msleep(5);
    // Exactly one result is pending when the drop happens.
    QCOMPARE(loader.Posted(), posted + 1);

    Reports reports;
    Answer answer(true);
    // Called directly rather than through drag events, so the pending result is still undelivered
    // when the picture is replaced.
    picturedrop::DropPicture(*tek, A, elsewhere.filePath("tall.jpg").toStdString());
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(data.pictureSize, (catalog::PictureSize{100, 400}));
    if (askedAgain)
        PictureView::Prefetch(loader, path, data.pictureSize, QSize(40, 40), 1.0);
    // QTRY runs the event loop, which finally delivers the stale result.
    QTRY_VERIFY(loader.Idle());

    const PictureCache::Entry* entry = loader.Cache().Find(path, 1);
    if (askedAgain)
        QVERIFY(entry != nullptr);
    // Without a new request the entry may be absent, but if it exists it must be the tall picture.
    if (entry != nullptr)
        QVERIFY2(entry->image.height() > entry->image.width(), "the old picture came back");
}

void tst_PictureDrop::onlyOneLocalFile()
{
    Catalog catalog;
    catalog.List("Page,P\r\nTab,A\r\n");
    const auto tek = fixture::Open(catalog.ListPath());
    ModuleSheet* sheet = fixture::ShowSheet(*tek, A);
    // The panel accepts drops in general, so each refusal below comes from the URL list itself.
    QVERIFY(sheet->ImagePanel->acceptDrops());

    // Three cases are refused: no URL, a URL that is not a local file, and two local files at
    // once.
    for (const QList<QUrl>& urls : {QList<QUrl>{}, QList<QUrl>{QUrl("https://example.com/a.jpg")},
                                    QList<QUrl>{QUrl::fromLocalFile("/a.jpg"), QUrl::fromLocalFile("/b.jpg")}}) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheet->ImagePanel, &enter);
        QVERIFY(!enter.isAccepted());
    }
}

void tst_PictureDrop::localFileBytes()
{
    // Where file names are text, the result uses backslashes, and percent-encoded UTF-8 comes back
    // as UTF-8 bytes.
    if (platform::FileNamesAreText) {
        QCOMPARE(picturedrop::LocalFileBytes(QUrl::fromLocalFile("C:/Pictures/a b.jpg")),
                 std::string("C:\\Pictures\\a b.jpg"));
        QCOMPARE(picturedrop::LocalFileBytes(QUrl::fromEncoded("file:///C:/caf%C3%A9.jpg")),
                 std::string("C:\\caf\xC3\xA9.jpg"));
    } else {
        QCOMPARE(picturedrop::LocalFileBytes(QUrl::fromLocalFile("/tmp/a b.jpg")), std::string("/tmp/a b.jpg"));
        // Bytes that are not UTF-8 stay as they are.
        QCOMPARE(picturedrop::LocalFileBytes(QUrl::fromEncoded("file:///tmp/caf%E9.jpg")),
                 std::string("/tmp/caf\xE9.jpg"));
        QCOMPARE(picturedrop::LocalFileBytes(QUrl::fromEncoded("file:///tmp/caf%C3%A9.jpg")),
                 std::string("/tmp/caf\xC3\xA9.jpg"));
    }
    // On both branches a URL that is not a local file gives an empty string.
    QCOMPARE(picturedrop::LocalFileBytes(QUrl("https://example.com/a.jpg")), std::string());
}

// The moc output is included because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_PictureDrop)
#include "tst_PictureDrop.moc"
