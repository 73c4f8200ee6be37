// Export and printing from the Info list's context menu, on a window built
// from a fixture catalog, with the file and print dialogs answered through
// their seams: the CSV checked byte for byte, the PDF through poppler's
// pdfinfo, pdftotext and pdfimages.
#include "EditingFixture.h"

#include "info/InfoModel.h"

#include "JpegMaker.h"
#include "TestFiles.h"

#include "platform/Paths.h"
#include "ui/LongWork.h"
#include "ui/PathBytes.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// Answers every save dialog with path (empty: cancelled) while it lives.
class SaveAs {
public:
    explicit SaveAs(const QString& path)
    {
        TTek::RunSaveDialog = [this, path](QFileDialog& dialog) {
            accept = dialog.acceptMode() == QFileDialog::AcceptSave;
            ++asked;
            return path;
        };
    }
    ~SaveAs() { TTek::RunSaveDialog = saved_; }
    int asked = 0;
    bool accept = false;

private:
    std::function<QString(QFileDialog&)> saved_ = TTek::RunSaveDialog;
};

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// poppler's tools are programs of the build machine, which a Windows test
// under Wine cannot start.
#ifdef _WIN32
constexpr bool PopplerRuns = false;
#else
constexpr bool PopplerRuns = true;
#endif

int PageCount(const QString& pdf)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
              .match(Run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of pages first to last, each line as laid out, so a table's row
// is one line.
QString PageText(const QString& pdf, int first, int last)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                                             QString::number(last), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             pdf, QStringLiteral("-")});
}

// Each text found in text after the one before it.
void VerifyInOrder(const QString& text, const QStringList& texts)
{
    qsizetype at = 0;
    for (const QString& expected : texts) {
        const qsizetype found = text.indexOf(expected, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" not after position %2 in:\n%3").arg(expected).arg(at).arg(text)));
        at = found + expected.size();
    }
}

// A catalog of two categories: a module with picture, description and offers,
// a module with nothing, and one in the second category.
fixture::Catalog ReportCatalog(const QByteArray& description)
{
    const std::string jpeg = testsupport::MakeJpeg(1600, 1200);
    return fixture::Catalog({}, {{"List.Tek", "Title,\"Fixture Catalog\"\r\nPage,Plug-ins\r\nTab,7A22\r\nTab,7B53A\r\n"
                                               "Page,Mainframes\r\nTab,7603\r\n"},
                                  {"Disc/7A22.txt", description},
                                  {"Prices/7A22.txt", "Acme,\"1,250.00\"\r\n"},
                                  {"Prices/7603.txt", "Cobalt,75\r\n"},
                                  {"Pictures/7A22.jpg", QByteArray::fromStdString(jpeg)}});
}

const QByteArray ShortDescription = "Dual-trace preamp\r\nGer\xC3\xA4t f\xC3\xBCr 7000";

// The names in a folder other than the temporary files a failed or stopped
// write could leave.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A one-module catalog with a picture in a folder named by bytes that need
// not be UTF-8, which QTemporaryDir could neither make nor remove.
class NamedFolderCatalog {
public:
    explicit NamedFolderCatalog(const std::string& name) : dir_(platform::JoinPath(ui::PathBytes(root_.path()), name))
    {
        for (const char* folder : {"Pictures", "Disc", "Prices"})
            testsupport::MakeFolder(platform::JoinPath(dir_, folder));
        testsupport::Put(ListPath(), "Title,Named\r\nPage,Plug-ins\r\nTab,7A22\r\n");
        testsupport::Put(platform::JoinPath(dir_, platform::JoinPath("Prices", "7A22.txt")), "=Acme,120\r\n");
        testsupport::Put(platform::JoinPath(dir_, platform::JoinPath("Pictures", "7A22.jpg")), testsupport::MakeJpeg(320, 240));
    }
    ~NamedFolderCatalog()
    {
        std::error_code ignored;
        std::filesystem::remove_all(testsupport::FsPath(dir_), ignored);
    }
    NamedFolderCatalog(const NamedFolderCatalog&) = delete;
    NamedFolderCatalog& operator=(const NamedFolderCatalog&) = delete;

    std::string Path(const std::string& name) const { return platform::JoinPath(dir_, name); }
    std::string ListPath() const { return Path("List.Tek"); }
    // A copy of the file under a UTF-8 name, for the PDF tools' command line.
    QString CopyOf(const std::string& name) const
    {
        const QString copy = root_.filePath(QString::fromStdString(name));
        testsupport::Put(ui::PathBytes(copy), testsupport::Slurp(Path(name)));
        return copy;
    }

private:
    QTemporaryDir root_;
    std::string dir_;
};

// Takes what the save dialog proposes, as a user pressing Save at once.
class AcceptProposal {
public:
    AcceptProposal()
    {
        TTek::RunSaveDialog = [](QFileDialog& dialog) { return dialog.selectedFiles().value(0); };
    }
    ~AcceptProposal() { TTek::RunSaveDialog = saved_; }

private:
    std::function<QString(QFileDialog&)> saved_ = TTek::RunSaveDialog;
};

// Files written while it lives take at most bytes (0: no limit), as on a
// full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit([[maybe_unused]] unsigned long bytes)
    {
#ifndef _WIN32
        if (bytes == 0 || getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            return;
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
#endif
    }
    ~FileSizeLimit()
    {
#ifndef _WIN32
        if (set_) {
            setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, handler_);
        }
#endif
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
#ifndef _WIN32
    rlimit saved_ {};
    void (*handler_)(int) = nullptr;
    bool set_ = false;
#endif
};

// Calls hook at every step of long work while it lives.
class StepHook {
public:
    explicit StepHook(std::function<void(QProgressDialog&)> hook) { ui::LongWork::StepHook = std::move(hook); }
    ~StepHook() { ui::LongWork::StepHook = {}; }
    StepHook(const StepHook&) = delete;
    StepHook& operator=(const StepHook&) = delete;
};

} // namespace

class tst_CatalogExport : public QObject {
    Q_OBJECT

private slots:
    void summaryCsvInFileOrder();
    void summaryCsvCancelledOrNotWritable();
    void pdfHoldsTheCatalogThenTheSummary();
    void pdfPicturesAreDecodedSmall();
    void pdfPortraitPhotoUpright();
    void longCatalogRunsOverPages();
    void printGoesToThePrinterTheDialogSetUp();
    void exportBesideACatalogInAFolderNamedBeyondAscii_data();
    void exportBesideACatalogInAFolderNamedBeyondAscii();
    void pdfUnfinishedKeepsTheOldFile_data();
    void pdfUnfinishedKeepsTheOldFile();
};

void tst_CatalogExport::summaryCsvInFileOrder()
{
    // A UTF-8 list naming a module with a comma and quotes, and a price file
    // in Windows-1252. Windows takes no quote in a file name: there the name
    // has a comma only, and the vendor's quotes are left to show the doubling.
    const QByteArray name = platform::FileNamesAreText ? "7A22, Diff" : "7A22, \"Diff\"";
    const QByteArray quoted = "\"" + QByteArray(name).replace("\"", "\"\"") + "\"";
    const fixture::Catalog catalog(
        {}, {{"List.Tek", "Page,Plug-ins\r\nTab," + quoted + "\r\nTab,Blank\r\nTab,\"7B Ger\xC3\xA4t\"\r\n"},
             {"Prices/" + QString::fromUtf8(name) + ".txt", "Cobalt,75\r\n\"Bay \"\"Surplus\"\"\",\"1,250.00\"\r\n"},
             {"Prices/7B Ger\xC3\xA4t.txt", "M\xFCller,9\r\n"}});
    fixture::Window window(catalog);
    const QByteArray expected = "\xEF\xBB\xBFModule,Low ,Low Vendor,High,High Vendor\r\n"
                                + quoted + ",75,Cobalt,\"1,250.00\",\"Bay \"\"Surplus\"\"\"\r\n"
                                "Blank,,,,\r\n"
                                "7B Ger\xC3\xA4t,9,M\xC3\xBCller,9,M\xC3\xBCller\r\n";

    const QString path = catalog.Path(QStringLiteral("summary.csv"));
    SaveAs answer(path);
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Export Summary as CSV…"));
    QCOMPARE(answer.asked, 1);
    QVERIFY(answer.accept);
    QCOMPARE(fixture::ReadFile(path), expected);

    // A sorted view changes nothing of the file's order.
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(window.tek->Info);
    sorted.sort(0, Qt::DescendingOrder);
    window.tek->InfoList->setModel(&sorted);
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Export Summary as CSV…"));
    window.tek->InfoList->setModel(window.tek->Info);
    QCOMPARE(fixture::ReadFile(path), expected);
}

void tst_CatalogExport::summaryCsvCancelledOrNotWritable()
{
    const fixture::Catalog catalog({"A"}, {{"Prices/A.txt", "Acme,5\r\n"}});
    fixture::Window window(catalog);
    fixture::ErrorRecorder errors;
    {
        SaveAs answer({});
        fixture::Trigger(window.tek->InfoList, QStringLiteral("Export Summary as CSV…"));
        QCOMPARE(answer.asked, 1);
    }
    QCOMPARE(QDir(catalog.dir.path()).entryList(QDir::Files), QStringList{"List.Tek"});
    QVERIFY(errors.texts.isEmpty());

    const QString missing = catalog.Path(QStringLiteral("missing/summary.csv"));
    SaveAs answer(missing);
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Export Summary as CSV…"));
    QCOMPARE(errors.texts, QStringList{"Cannot create file " + missing + "."});
}

void tst_CatalogExport::pdfHoldsTheCatalogThenTheSummary()
{
    if (!PopplerRuns)
        QSKIP("no pdfinfo, pdftotext or pdfimages to read the PDF with");
    const fixture::Catalog catalog = ReportCatalog(ShortDescription);
    fixture::Window window(catalog);
    fixture::ErrorRecorder errors;
    const QString pdf = catalog.Path(QStringLiteral("catalog.pdf"));
    SaveAs answer(pdf);
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Export Catalog as PDF…"));
    QVERIFY(errors.texts.isEmpty());
    QCOMPARE(answer.asked, 1);

    // The catalog fills one page; the summary starts the next.
    QCOMPARE(PageCount(pdf), 2);
    VerifyInOrder(PageText(pdf, 1, 1), {"Fixture Catalog", "Plug-ins", "7A22", "Dual-trace preamp",
                                        "Ger\u00E4t f\u00FCr 7000", "Vendor", "Price", "Acme", "1,250.00",
                                        "7B53A", "Mainframes", "7603", "Cobalt", "75"});
    QVERIFY(!PageText(pdf, 1, 1).contains(QStringLiteral("Low Vendor")));
    VerifyInOrder(PageText(pdf, 2, 2), {"Info", "Module", "Low", "Low Vendor", "High", "High Vendor",
                                        "7A22", "1,250.00", "Acme", "1,250.00", "Acme",
                                        "7B53A", "7603", "75", "Cobalt", "75", "Cobalt"});

    // A folder that is not there: reported, nothing written.
    const QString missing = catalog.Path(QStringLiteral("missing/catalog.pdf"));
    SaveAs failing(missing);
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Export Catalog as PDF…"));
    QCOMPARE(errors.texts, QStringList{"Cannot create file " + missing + "."});
}

void tst_CatalogExport::pdfPicturesAreDecodedSmall()
{
    if (!PopplerRuns)
        QSKIP("no pdfinfo, pdftotext or pdfimages to read the PDF with");
    const fixture::Catalog catalog = ReportCatalog(ShortDescription);
    fixture::Window window(catalog);
    const QString pdf = catalog.Path(QStringLiteral("catalog.pdf"));
    SaveAs answer(pdf);
    window.tek->ExportCatalogPdf();

    // pdfimages -list: two header lines, then one line per image with its
    // page, number, type, width and height.
    const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    const QStringList image = lines[2].simplified().split(QLatin1Char(' '));
    const int width = image.value(3).toInt();
    const int height = image.value(4).toInt();
    QCOMPARE(image.value(0), QStringLiteral("1"));
    // The page shows it three inches wide: far less than its 1600 x 1200.
    QVERIFY2(width > 100 && width <= 450, qPrintable(lines[2]));
    QVERIFY2(qAbs(width * 3 - height * 4) <= 4, qPrintable(lines[2])); // 4:3 to the pixel
}

// A phone's portrait photo, stored on its side with EXIF orientation 6, is
// printed standing: 3:4, its gradient's red growing downwards.
void tst_CatalogExport::pdfPortraitPhotoUpright()
{
    if (!PopplerRuns)
        QSKIP("no pdfinfo, pdftotext or pdfimages to read the PDF with");
    const std::string photo = testsupport::WithApp1(testsupport::MakeJpeg(400, 300), testsupport::ExifSegment(6));
    const fixture::Catalog catalog({QStringLiteral("7A22")}, {{"Pictures/7A22.jpg", QByteArray::fromStdString(photo)}});
    fixture::Window window(catalog);
    const QString pdf = catalog.Path(QStringLiteral("catalog.pdf"));
    SaveAs answer(pdf);
    window.tek->ExportCatalogPdf();

    const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    const QStringList image = lines[2].simplified().split(QLatin1Char(' '));
    const int width = image.value(3).toInt();
    const int height = image.value(4).toInt();
    QVERIFY2(width > 0 && qAbs(width * 4 - height * 3) <= 4, qPrintable(lines[2]));
    QTemporaryDir extracted;
    Run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, extracted.path() + QStringLiteral("/image")});
    const QImage printed(extracted.path() + QStringLiteral("/image-000.png"));
    QCOMPARE(printed.size(), QSize(width, height));
    QVERIFY(printed.pixelColor(width / 2, height - 1).red() - printed.pixelColor(width / 2, 0).red() > 150);
}

void tst_CatalogExport::longCatalogRunsOverPages()
{
    if (!PopplerRuns)
        QSKIP("no pdfinfo, pdftotext or pdfimages to read the PDF with");
    QByteArray description;
    for (int line = 1; line <= 200; ++line)
        description += "Line " + QByteArray::number(line) + " of the description\r\n";
    description += "The end";
    const fixture::Catalog catalog = ReportCatalog(description);
    fixture::Window window(catalog);
    const QString pdf = catalog.Path(QStringLiteral("catalog.pdf"));
    SaveAs answer(pdf);
    window.tek->ExportCatalogPdf();

    const int pages = PageCount(pdf);
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    VerifyInOrder(PageText(pdf, 1, pages - 1), {"Line 1 of", "Line 200 of", "The end", "Acme", "7603", "Cobalt"});
    QVERIFY(PageText(pdf, pages - 1, pages - 1).contains(QStringLiteral("Cobalt")));
    QVERIFY(!PageText(pdf, 1, pages - 1).contains(QStringLiteral("High Vendor")));
    VerifyInOrder(PageText(pdf, pages, pages), {"Info", "High Vendor", "7A22", "7B53A", "7603"});
}

void tst_CatalogExport::printGoesToThePrinterTheDialogSetUp()
{
    if (!PopplerRuns)
        QSKIP("no pdfinfo, pdftotext or pdfimages to read the PDF with");
    const fixture::Catalog catalog = ReportCatalog(ShortDescription);
    fixture::Window window(catalog);
    fixture::ErrorRecorder errors;
    const auto saved = TTek::RunPrintDialog;
    const QString pdf = catalog.Path(QStringLiteral("printed.pdf"));
    bool print = false;
    QString docName;
    TTek::RunPrintDialog = [&](QPrintDialog& dialog) {
        docName = dialog.printer()->docName();
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(pdf);
        return print;
    };

    fixture::Trigger(window.tek->InfoList, QStringLiteral("Print Catalog…"));
    QCOMPARE(docName, QStringLiteral("Fixture Catalog"));
    QVERIFY(!QFile::exists(pdf));

    print = true;
    fixture::Trigger(window.tek->InfoList, QStringLiteral("Print Catalog…"));
    TTek::RunPrintDialog = saved;
    QVERIFY(errors.texts.isEmpty());
    QCOMPARE(PageCount(pdf), 2);
    VerifyInOrder(PageText(pdf, 1, 2), {"Fixture Catalog", "7A22", "Acme", "Info", "High Vendor"});
}

void tst_CatalogExport::exportBesideACatalogInAFolderNamedBeyondAscii_data()
{
    QTest::addColumn<QByteArray>("folder");
    // The system's own encoding of "Résumé ß": UTF-8 names, or UTF-16 ones
    // that a path through the ANSI code page would garble.
    QTest::newRow("\u00E9 and \u00DF") << QByteArray("R\xC3\xA9sum\xC3\xA9 \xC3\x9F");
    // Bytes that are not UTF-8, which no QString holds.
    if (!platform::FileNamesAreText)
        QTest::newRow("Latin-1 bytes") << QByteArray("Katalog f\xFCr Ger\xE4te");
}

void tst_CatalogExport::exportBesideACatalogInAFolderNamedBeyondAscii()
{
    QFETCH(QByteArray, folder);
    const NamedFolderCatalog catalog(folder.toStdString());
    fixture::ErrorRecorder errors;
    TTek tek(std::vector<std::string>{catalog.ListPath()});
    QCOMPARE(tek.Model.ModuleCount(), 1);
    const AcceptProposal answer;

    fixture::Trigger(tek.InfoList, QStringLiteral("Export Summary as CSV…"));
    QCOMPARE(errors.texts, QStringList());
    QCOMPARE(QByteArray::fromStdString(testsupport::Slurp(catalog.Path("List.csv"))),
             QByteArray("\xEF\xBB\xBFModule,Low ,Low Vendor,High,High Vendor\r\n7A22,120,'=Acme,120,'=Acme\r\n"));

    fixture::Trigger(tek.InfoList, QStringLiteral("Export Catalog as PDF…"));
    QCOMPARE(errors.texts, QStringList());
    const std::string pdf = testsupport::Slurp(catalog.Path("List.pdf"));
    QVERIFY2(pdf.starts_with("%PDF-") && pdf.find("%%EOF", pdf.size() - 16) != std::string::npos,
             pdf.substr(0, 16).c_str());
    if (PopplerRuns) {
        // The picture was found by its path's bytes too.
        const QString copy = catalog.CopyOf("List.pdf");
        QCOMPARE(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), copy}).count(QLatin1Char('\n')), 3);
        VerifyInOrder(PageText(copy, 1, 1), {"Named", "7A22", "=Acme", "120"});
    }
}

void tst_CatalogExport::pdfUnfinishedKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QStringList>("reported");
    QTest::newRow("stopped once the progress showed") << true << QStringList();
    // A file size limit is a POSIX means.
    if (!platform::FileNamesAreText)
        QTest::newRow("a full disk") << false << QStringList{"Stream write error."};
}

void tst_CatalogExport::pdfUnfinishedKeepsTheOldFile()
{
    QFETCH(bool, stop);
    QFETCH(QStringList, reported);
    QByteArray description;
    for (int line = 1; line <= 300; ++line)
        description += "Line " + QByteArray::number(line) + " of the description\r\n";
    const fixture::Catalog catalog = ReportCatalog(description);
    fixture::Window window(catalog);
    fixture::ErrorRecorder errors;
    const QString pdf = catalog.Path(QStringLiteral("catalog.pdf"));
    fixture::WriteFile(pdf, "the old export");
    const QStringList before = Entries(catalog.dir.path());
    SaveAs answer(pdf);

    // Slow pages: the first takes longer than the dialog waits, so it shows
    // before the second, where Stop is pressed.
    int steps = 0;
    bool shown = false;
    const StepHook hook([&](QProgressDialog& dialog) {
        if (!stop)
            return;
        if (++steps == 1)
            QTest::qSleep(ui::LongWork::ShowAfter + 100);
        else if (dialog.isVisible()) {
            shown = true;
            dialog.cancel();
        }
    });
    {
        // The PDF's picture alone is larger than the disk takes.
        const FileSizeLimit limit(stop ? 0 : 8192);
        fixture::Trigger(window.tek->InfoList, QStringLiteral("Export Catalog as PDF…"));
    }
    if (stop) {
        QVERIFY(shown);
        QVERIFY2(steps == 2, qPrintable(QString::number(steps)));
    }
    QCOMPARE(errors.texts, reported);
    QCOMPARE(fixture::ReadFile(pdf), QByteArray("the old export"));
    QCOMPARE(Entries(catalog.dir.path()), before);
}

QTEST_MAIN(tst_CatalogExport)
#include "tst_CatalogExport.moc"
