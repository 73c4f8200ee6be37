// Plugdex --check as a user runs it: a process without a display, its lines
// and its exit code, on a catalog with one of each problem and on the sample.
#include "TestFiles.h"

#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::MakeFolder;
using testsupport::Put;

namespace {

// Holds one run of the check: standard output and error decoded as UTF-8, and the exit code.
struct Run {
    QString out;
    QString err;
    int code = -1;
};

// Runs the viewer's check in folder, with no display to reach.
Run Check(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the process has no display or forced platform to use, so the check
    // must finish without opening any window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    // The catalog folder is the working directory, which is why the list is passed as a bare name
    // and file lines in the output begin with "./".
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(PLUGDEX_VIEWER), arguments);
    // A check that does not end within 60000 ms aborts the whole test run through qFatal, since it
    // leaves no output to compare.
    if (!process.waitForFinished(60000))
        qFatal("the check did not end");
    return {QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()),
            process.exitCode()};
}

class TestCheckCatalog : public QObject {
    Q_OBJECT

private slots:
    void OneOfEachProblemIsListedInPlainWords()
    {
        const testsupport::TempDir dir;
        for (const char* folder : {"Pictures", "Disc", "Prices"})
            MakeFolder(dir / folder);
        Put(dir / "List.Tek", "\xEF\xBB\xBF\n"
                              "Title,Problems\n"
                              "Tab,Early\n"
                              "Page,Amps\n"
                              "Tab,Gap\n"
                              "Tab,Dollar\n"
                              "Tab,Vendor\n"
                              "Tab,Split\n"
                              "Tab,Png\n"
                              "Tab,Broken\n"
                              "Tab,Hollow\n"
                              "Tab,Long\n"
                              "Tab,Pipe\n"
                              "Tab,Huge\n"
                              "Tab,Dollar\n"
                              "Tab,dollar\n"
                              "Tab,a/b\n"
                              "Tab,7B53A\n"
                              "Tab,Marked\n"
                              "Tab," + std::string(300, 'x') + "\n");
        Put(dir / "Prices/Gap.txt", "Acme,10\r\n\r\nHamfest,12\r\n");
        Put(dir / "Prices/Dollar.txt", "Acme,$10\r\n");
        Put(dir / "Prices/Vendor.txt", "Acme,10\r\nHamfest\r\n");
        Put(dir / "Prices/Split.txt", "Acme,1,250.00\r\n");
        Put(dir / "Pictures/Png.jpg", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        Put(dir / "Pictures/Broken.jpg", "hello");
        Put(dir / "Pictures/Hollow.jpg", "");
        // One character over the box's 4194304, so the expected line reads 4194305.
        Put(dir / "Disc/Long.txt", std::string(4 * 1024 * 1024 + 1, 'x'));
        // A named pipe, which the check has to report as not a regular file; opening it for
        // reading would wait for a writer.
        QVERIFY(mkfifo((dir / "Disc/Pipe.txt").c_str(), 0600) == 0);
        // The comma operator creates the empty file first; truncate then extends it to 17 << 20
        // bytes, 17 MiB, one over the 16 MiB limit, without writing the data.
        QVERIFY(truncate((Put(dir / "Prices/Huge.txt", ""), dir / "Prices/Huge.txt").c_str(), 17 << 20) == 0);
        Put(dir / "Prices/Marked.txt", "\xEF\xBB\xBF" "Acme,10\r\n");
        // These names differ from module 7B53A only in letter case, so each is reported as not
        // shown, while Stray.jpg matches no module at all.
        Put(dir / "Pictures/7B53A.JPG", "");
        Put(dir / "Disc/7b53a.txt", "");
        Put(dir / "Pictures/Stray.jpg", "");
        Put(dir / "Prices/Dollar.conflict-20261218-050000.txt", "");

        const Run run = Check(QString::fromStdString(dir.path()), {QStringLiteral("--check"), QStringLiteral("List.Tek")});
        QCOMPARE(run.err, QString());
        const QStringList expected = {
            "List.Tek: starts with a UTF-8 byte-order mark, which older versions of Plugdex and pdInstall read as part "
            "of the first line, losing its record (save it as UTF-8 without the mark if an older version reads this "
            "catalog)",
            "List.Tek:1: an empty line before the first \"Title\" record: pdInstall stops at it with \"List index out "
            "of bounds (0)\" (delete the line, or put the Title line first)",
            "List.Tek:3: a \"Tab\" record before any \"Page\" record: its modules are shown on a page named "
            "\"Modules\" (put a Page line above it)",
            "List.Tek:15: \"Dollar\" is listed again (first on line 6): both show one set of files, and an edit of "
            "one shows in the other (remove one of the lines if that is not meant)",
            "List.Tek:16: \"dollar\" differs from \"Dollar\" (line 6) only in letter case: on Windows and on FAT "
            "drives both name the same files (give them the same name, or names that differ otherwise)",
            "List.Tek:17: \"a/b\" cannot name a file: the module has no picture, description or prices, and none can "
            "be saved (rename it without \"/\")",
            "List.Tek:20: \"" + QString(300, QLatin1Char('x')) + "\" cannot be a file name on this system: the "
            "module's description and prices are shown read-only and never saved (rename it; with \".txt\" behind it, "
            "a file name here holds at most 255 bytes)",
            "./Prices/Gap.txt:2: an empty line; every offer line needs a vendor (delete the line)",
            "./Prices/Dollar.txt:1: \"$10\" is not a number; write a price as digits with \".\" before the cents, as "
            "in 10 or 1250.00 (no currency sign)",
            "./Prices/Vendor.txt:2: \"Hamfest\" has no price; every offer needs one (write it behind the vendor, as "
            "in Acme,100)",
            "./Prices/Split.txt:1: the price reads as \"1\", and \"250.00\" as a note behind it (if the price is "
            "1,250.00, write it in quotes: \"1,250.00\")",
            "./Pictures/Png.jpg: a PNG picture, not a JPEG one: pictures are read only as JPEG, and start-up stops "
            "here (save it as JPEG)",
            "./Pictures/Broken.jpg: the picture cannot be read (JPEG error #53): it is damaged or no JPEG file, and "
            "start-up stops here (save it again as JPEG)",
            "./Pictures/Hollow.jpg: an empty file: start-up stops here with \"Division by zero\" (put the picture in "
            "it, or delete it)",
            "./Disc/Long.txt: 4194305 characters, more than the description box holds (4194304): start-up stops "
            "here with \"Text exceeds memo capacity\" (shorten it)",
            "./Disc/Pipe.txt: not a regular file, so it is not read and start-up stops here (put the file itself in "
            "its place)",
            "./Prices/Huge.txt: larger than 16 MiB, so it is not read and start-up stops here (make it smaller)",
            "./Prices/Marked.txt: starts with a UTF-8 byte-order mark, which older versions of Plugdex read as text "
            "(save it as UTF-8 without the mark if an older version reads this catalog)",
            "./Pictures/7B53A.JPG: not shown: pictures are read only as \"7B53A.jpg\" (rename the file)",
            "./Pictures/Stray.jpg: no module is named \"Stray\", so the file is not shown (add the module, or move "
            "the file out of the folder)",
            "./Disc/7b53a.txt: not shown: descriptions are read only as \"7B53A.txt\" (rename the file)",
            "./Prices/Dollar.conflict-20261218-050000.txt: a copy kept when another program changed the file while "
            "Plugdex had it open (compare the two and delete this one)",
            "22 problems in 16 files",
        };
        // Compares up to the longer list, so a missing or extra line shows as a mismatch against
        // an empty string at its index.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < std::max(lines.size(), expected.size()); ++i)
            QCOMPARE(lines.value(i), expected.value(i));
        // The summary counts 22 problem lines over List.Tek and 15 other files; finding problems
        // ends with 1, none with 0, and a list that cannot be read or is not given with 2.
        QCOMPARE(run.code, 1);
    }

    void TheSampleCatalogHasNoProblem()
    {
        const Run run = Check(QStringLiteral(PLUGDEX_SAMPLE_CATALOG),
                              {QStringLiteral("--check"), QStringLiteral("Plug-ins.Tek")});
        // The sample catalog must produce only the summary line.
        QCOMPARE(run.out, QStringLiteral("0 problems in 25 files\n"));
        QCOMPARE(run.code, 0);
    }

    void AListThatCannotBeReadOrNoListEndsWith2()
    {
        const testsupport::TempDir dir;
        // No.Tek is never created: the message goes to standard error with the "Plugdex:" prefix
        // and standard output stays empty.
        const Run missing = Check(QString::fromStdString(dir.path()), {QStringLiteral("--check"), QStringLiteral("No.Tek")});
        QCOMPARE(missing.err, QStringLiteral("Plugdex: Cannot open file No.Tek.\n"));
        QCOMPARE(missing.out, QString());
        QCOMPARE(missing.code, 2);
        // Giving --check without a list also exits with 2.
        const Run none = Check(QString::fromStdString(dir.path()), {QStringLiteral("--check")});
        QCOMPARE(none.err, QStringLiteral("Plugdex: --check needs the component-list to check.\n"));
        QCOMPARE(none.code, 2);
    }
};

} // namespace

// The tests only start processes, so no GUI application is created.
QTEST_GUILESS_MAIN(TestCheckCatalog)
#include "tst_CheckCatalog.moc"
