// The association and the launchers as the desktop sees them: checked with
// the freedesktop tools themselves (desktop-file-validate, gio) in a
// temporary home, with stand-in programs that record how they were started.
#include "SetupTestHome.h"

#include "Unitpds.h"

#include "platform/Folders.h"
#include "ui/ErrorReport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folder and file names a launcher must carry through Exec and Path intact.
const QString OddFolder = QStringLiteral("Odd \"quoted\" $HOME \\ %f folder");
const QString OddFile = QStringLiteral("b \"x\" $y \\z.tek");

} // namespace

class TestSetupDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void associationOpensTheViewer();
    void associationTypeIsTheInstalledOne();
    void launchersStartTheViewer();
    void launcherFailuresAreListedAtTheEnd();
    void readingErrorsCostOnlyTheirRow();
    void refusedListsHaveNoTitle();
    void associationFailuresAreReported();
    void associationWithoutAnEditor();
    void menuFolderInTheWay();

private:
    struct Run {
        int exitCode = -1;
        QString output;
    };
    Run Tool(const QString& program, const QStringList& arguments) const;
    QStringList Recorded(const QString& name) const;
    void Validate(const QString& entry) const;
    QStringList Files(const QString& folder) const;
    void Untick(TpdsForm& form, const QString& file) const;

    std::unique_ptr<SetupTestHome> home_;
    QStringList reports_;
    QStringList reportFiles_; // the second line of each report, empty for none
    std::string startFolder_;
    QString catalogs_;
    QString viewer_;
    QString editor_;
};

void TestSetupDesktop::initTestCase()
{
    // scripts/test.sh installs the tools, so on CI a missing one is a fault
    // of the machine, not a reason to pass over the whole suite.
    for (const char* tool : {"gio", "desktop-file-validate", "update-mime-database", "update-desktop-database"}) {
        if (!QStandardPaths::findExecutable(tool).isEmpty())
            continue;
        const QString missing = QStringLiteral("%1 is not installed").arg(tool);
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(missing));
        QSKIP(qPrintable(missing));
    }
}

void TestSetupDesktop::init()
{
    startFolder_ = platform::CurrentFolder();
    home_ = std::make_unique<SetupTestHome>();
    reports_.clear();
    reportFiles_.clear();
    ui::SetErrorSink([this](const std::string&, const std::string& text, const std::string& file) {
        reports_ << QString::fromStdString(text);
        reportFiles_ << QString::fromStdString(file);
    });

    // Stand-ins for the viewer and the editor in a folder whose name needs
    // every kind of quoting; each writes its working folder and arguments.
    const QString tools = home_->Root() + "/tools 'it''s' \"q\" $PATH \\x";
    const QString script = "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '%1/%2.tmp' && mv '%1/%2.tmp' '%1/%2'\n";
    viewer_ = home_->Put(tools + "/Plugdex", script.arg(home_->Root(), "viewer").toUtf8(), true);
    editor_ = home_->Put(tools + "/editor", script.arg(home_->Root(), "editor").toUtf8(), true);

    catalogs_ = home_->home + "/Documents/Tektronix";
    home_->Put(catalogs_ + "/a.Tek", "Title,Alpha\r\n");
    home_->Put(catalogs_ + "/" + OddFolder + "/" + OddFile, "Page,One\r\nTitle,\"Beta Catalog\"\r\n");
    home_->Put(catalogs_ + "/C.TEK", "Title,Gamma\r\n");
    QDir().mkpath(home_->home + "/Desktop");
}

void TestSetupDesktop::cleanup()
{
    QVERIFY(platform::SetCurrentFolder(startFolder_));
    ui::SetErrorSink({});
    home_.reset();
}

TestSetupDesktop::Run TestSetupDesktop::Tool(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The record a stand-in wrote (working folder, then each argument), waiting
// for it since gio does not wait for the program it starts.
QStringList TestSetupDesktop::Recorded(const QString& name) const
{
    const QString path = home_->Root() + "/" + name;
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path) && timer.elapsed() < 20000)
        QTest::qWait(50);
    QStringList lines = QString::fromUtf8(SetupTestHome::Read(path)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QFile::remove(path);
    return lines;
}

void TestSetupDesktop::Validate(const QString& entry) const
{
    QVERIFY2(QFile::exists(entry), qPrintable(entry));
    const Run run = Tool("desktop-file-validate", {entry});
    QVERIFY2(run.exitCode == 0 && !run.output.contains("error"), qPrintable(entry + ": " + run.output));
}

QStringList TestSetupDesktop::Files(const QString& folder) const
{
    QStringList files;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

void TestSetupDesktop::Untick(TpdsForm& form, const QString& file) const
{
    for (int row = 0; row < form.ListView1->rowCount(); ++row) {
        if (form.ListView1->item(row, TpdsForm::FileColumn)->text() == file)
            form.ListView1->item(row, TpdsForm::FileColumn)->setCheckState(Qt::Unchecked);
    }
}

void TestSetupDesktop::associationOpensTheViewer()
{
    // Lines of other programs in mimeapps.list survive.
    home_->Put(".config/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop\n");
    TpdsForm form;
    form.Edit1->setText(viewer_);
    form.Edit2->setText(editor_);
    form.Button1->click();
    QCOMPARE(reports_, QStringList());

    const QString applications = home_->home + "/.local/share/applications";
    Validate(applications + "/Plugdex.1.desktop");
    Validate(applications + "/Plugdex.1-edit.desktop");
    QVERIFY(SetupTestHome::Read(home_->home + "/.config/mimeapps.list").startsWith("[Default Applications]\ntext/plain=other.desktop\n"));

    const QString odd = catalogs_ + "/" + OddFolder + "/" + OddFile;
    for (const QString& file : {catalogs_ + "/a.Tek", odd, catalogs_ + "/C.TEK"}) {
        const Run info = Tool("gio", {"info", "-a", "standard::content-type", file});
        QVERIFY2(info.output.contains("standard::content-type: application/x-plugdex-component-list"), qPrintable(info.output));
    }
    const Run mime = Tool("gio", {"mime", "application/x-plugdex-component-list"});
    // gio quotes the type with typographic quotes or "?" by locale.
    const QRegularExpression defaultLine("^Default application for .{1,3}application/x-plugdex-component-list.{1,3}: Plugdex\\.1\\.desktop$",
                                         QRegularExpression::MultilineOption);
    QVERIFY2(mime.output.contains(defaultLine), qPrintable(mime.output));
    QVERIFY2(mime.output.contains("\tPlugdex.1-edit.desktop"), qPrintable(mime.output));

    QCOMPARE(Tool("gio", {"open", odd}).exitCode, 0);
    QCOMPARE(Recorded("viewer").mid(1), QStringList{odd});
    QCOMPARE(Tool("gio", {"launch", applications + "/Plugdex.1-edit.desktop", odd}).exitCode, 0);
    QCOMPARE(Recorded("editor").mid(1), QStringList{odd});

    // A second press writes the very same files.
    const QStringList written = Files(home_->home);
    QMap<QString, QByteArray> before;
    for (const QString& file : written)
        before[file] = SetupTestHome::Read(home_->home + "/" + file);
    form.Button1->click();
    QCOMPARE(reports_, QStringList());
    QCOMPARE(Files(home_->home), written);
    for (const QString& file : {QStringLiteral(".config/mimeapps.list"), QStringLiteral(".local/share/applications/Plugdex.1.desktop"),
                                QStringLiteral(".local/share/applications/Plugdex.1-edit.desktop"),
                                QStringLiteral(".local/share/mime/packages/Plugdex.1.xml")})
        QCOMPARE(SetupTestHome::Read(home_->home + "/" + file), before[file]);
}

// The package installs the type for every user; a user's own from pdInstall
// must say the same, or the two would fight over what a .Tek file is.
void TestSetupDesktop::associationTypeIsTheInstalledOne()
{
    TpdsForm form;
    form.Edit1->setText(home_->Root() + "/usr/bin/Plugdex");
    form.Button1->click();
    QCOMPARE(QString::fromUtf8(SetupTestHome::Read(home_->home + "/.local/share/mime/packages/Plugdex.1.xml")),
             QString::fromUtf8(SetupTestHome::Read(PLUGDEX_INSTALLED_MIME_PACKAGE)));
}

void TestSetupDesktop::launchersStartTheViewer()
{
    TpdsForm form;
    form.Edit1->setText(viewer_);
    form.Button5->click();
    form.Button6->click();
    form.Button6->click(); // an existing menu folder is used again
    QCOMPARE(reports_, QStringList());

    const QString desktop = home_->home + "/Desktop";
    const QString menu = home_->home + "/.local/share/applications/Tektronix";
    const QStringList names = {"Alpha.desktop", "Beta Catalog.desktop", "Gamma.desktop"};
    QCOMPARE(Files(desktop), names);
    QCOMPARE(Files(menu), names);
    for (const QString& name : names) {
        Validate(desktop + "/" + name);
        Validate(menu + "/" + name);
        QVERIFY(QFileInfo(desktop + "/" + name).isExecutable());
    }
    Validate(home_->home + "/.local/share/desktop-directories/Tektronix.directory");
    QVERIFY(QFile::exists(home_->home + "/.config/menus/applications-merged/Tektronix.menu"));

    const QString folder = catalogs_ + "/" + OddFolder;
    for (const QString& launcher : {desktop + "/Beta Catalog.desktop", menu + "/Beta Catalog.desktop"}) {
        QCOMPARE(Tool("gio", {"launch", launcher}).exitCode, 0);
        QCOMPARE(Recorded("viewer"), (QStringList{folder, folder + "/" + OddFile}));
    }
    QCOMPARE(Tool("gio", {"launch", desktop + "/Alpha.desktop"}).exitCode, 0);
    QCOMPARE(Recorded("viewer"), (QStringList{catalogs_, catalogs_ + "/a.Tek"}));
}

void TestSetupDesktop::launcherFailuresAreListedAtTheEnd()
{
    home_->Put(catalogs_ + "/d1.tek", "Title,\"A/B\"\r\n");
    home_->Put(catalogs_ + "/d2.tek", "Title,..\r\n");
    TpdsForm form;
    form.Edit1->setText(viewer_);
    Untick(form, "C.TEK");
    form.Button5->click();

    const QString desktop = home_->home + "/Desktop/";
    QCOMPARE(reports_, QStringList{"Cannot create file " + desktop + "A/B.desktop\n"
                                   "Cannot create file " + desktop + "...desktop."});
    QCOMPARE(Files(desktop), (QStringList{"Alpha.desktop", "Beta Catalog.desktop"}));

    // A fresh account may have no desktop folder yet: it is made. One that
    // can't be made ends the press before any launcher, naming the folder.
    reports_.clear();
    QDir(desktop).removeRecursively();
    Untick(form, "d1.tek");
    Untick(form, "d2.tek");
    Untick(form, OddFile);
    form.Button5->click();
    QCOMPARE(reports_, QStringList());
    QCOMPARE(Files(desktop), QStringList{"Alpha.desktop"});
    QDir(desktop).removeRecursively();
    home_->Put(desktop.chopped(1), "a file where the folder belongs");
    reportFiles_.clear();
    form.Button5->click();
    QCOMPARE(reports_, QStringList{"I/O error 183."});
    QCOMPARE(reportFiles_, QStringList{desktop.chopped(1)});
}

void TestSetupDesktop::readingErrorsCostOnlyTheirRow()
{
    home_->Put(catalogs_ + "/b0.tek", "Title,\"A/B\"\r\n");
    home_->Put(catalogs_ + "/nt.tek", "Page,One\r\nTab,7A26\r\n");
    home_->Put(catalogs_ + "/zz.tek", "Page,One\r\n\r\nTitle,Late\r\n");
    home_->Put(catalogs_ + "/zzz.tek", "Title,Later\r\n");
    TpdsForm form;
    form.Edit1->setText(viewer_);
    // Rows: C.TEK, the odd one, a.Tek, b0.tek, nt.tek, zz.tek, zzz.tek. A list
    // without a title, or with an empty line before it, costs its own row
    // only; the box lists every failure, each with the file it is about.
    form.Button5->click();
    QCOMPARE(reports_, QStringList{"Cannot create file " + home_->home + "/Desktop/A/B.desktop\n"
                                   + catalogs_ + "/nt.tek: List index out of bounds (1)\n"
                                   + catalogs_ + "/zz.tek: List index out of bounds (0)"});
    QCOMPARE(reportFiles_, QStringList{QString()});
    QCOMPARE(Files(home_->home + "/Desktop"),
             (QStringList{"Alpha.desktop", "Beta Catalog.desktop", "Gamma.desktop", "Later.desktop"}));

    // One failure alone keeps the system's text, with its file below it.
    reports_.clear();
    reportFiles_.clear();
    for (const QString& file : {QStringLiteral("b0.tek"), QStringLiteral("zz.tek")})
        Untick(form, file);
    form.Button6->click();
    QCOMPARE(reports_, QStringList{"List index out of bounds (1)"});
    QCOMPARE(reportFiles_, QStringList{catalogs_ + "/nt.tek"});
    QCOMPARE(Files(home_->home + "/.local/share/applications/Tektronix"),
             (QStringList{"Alpha.desktop", "Beta Catalog.desktop", "Gamma.desktop", "Later.desktop"}));

    // A viewer path that no launcher can use ends the press at once.
    reports_.clear();
    QDir(home_->home + "/Desktop").removeRecursively();
    QDir().mkpath(home_->home + "/Desktop");
    form.Edit1->setText(viewer_ + ",x");
    form.Button5->click();
    QCOMPARE(reports_, QStringList{"'x,0' is not a valid integer value."});
    QCOMPARE(Files(home_->home + "/Desktop"), QStringList());
}

// A list that is no regular file, or is over the budget, has no title: its
// row makes no launcher and is told at the end, and the other rows are still
// made. Neither the scan nor the press may wait on the FIFO (the test's
// timeout guards both), and the device is never read.
void TestSetupDesktop::refusedListsHaveNoTitle()
{
    QVERIFY(::mkfifo(QFile::encodeName(catalogs_ + "/fifo.tek").constData(), 0644) == 0);
    QVERIFY(::symlink("/dev/zero", QFile::encodeName(catalogs_ + "/zero.tek").constData()) == 0);
    home_->Put(catalogs_ + "/huge.tek", "Title,Huge\r\n" + QByteArray(16 << 20, 'x'));
    TpdsForm form;
    QStringList listed;
    for (int row = 0; row < form.ListView1->rowCount(); ++row)
        listed << form.ListView1->item(row, TpdsForm::FileColumn)->text();
    for (const char* file : {"fifo.tek", "zero.tek", "huge.tek"})
        QVERIFY2(listed.contains(file), file);

    form.Edit1->setText(viewer_);
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakBefore = usage.ru_maxrss;
    form.Button5->click();
    ::getrusage(RUSAGE_SELF, &usage);
    QVERIFY2(usage.ru_maxrss - peakBefore < 16 * 1024, qPrintable(QString::number(usage.ru_maxrss - peakBefore)));

    QCOMPARE(reports_.size(), 1);
    QString report = reports_.first();
    QVERIFY(report.endsWith('.'));
    report.chop(1);
    QStringList lines = report.split('\n');
    lines.sort();
    QCOMPARE(lines, (QStringList{"Cannot open file " + catalogs_ + "/fifo.tek: not a regular file",
                                 "Cannot open file " + catalogs_ + "/huge.tek: larger than 16 MiB",
                                 "Cannot open file " + catalogs_ + "/zero.tek: not a regular file"}));
    QCOMPARE(Files(home_->home + "/Desktop"), (QStringList{"Alpha.desktop", "Beta Catalog.desktop", "Gamma.desktop"}));
}

void TestSetupDesktop::associationFailuresAreReported()
{
    home_->Put(".local/share/applications", "a file where the folder belongs");
    TpdsForm form;
    form.Edit1->setText(viewer_);
    form.Edit2->setText(editor_);
    form.Button1->click();
    const QString applications = home_->home + "/.local/share/applications";
    QCOMPARE(reports_.size(), 1);
    QVERIFY2(reports_.first().startsWith("Cannot create file " + applications + "/Plugdex.1.desktop\n"
                                         "Cannot create file " + applications + "/Plugdex.1-edit.desktop"),
             qPrintable(reports_.first()));
    // The cache tool, given a file for a folder, fails too, and says so with its path.
    QVERIFY2(reports_.first().contains(QRegularExpression("\n/\\S*/update-desktop-database ended with exit status [1-9]")),
             qPrintable(reports_.first()));
    // What could be written was written.
    QVERIFY(QFile::exists(home_->home + "/.local/share/mime/packages/Plugdex.1.xml"));
    QVERIFY(QFile::exists(home_->home + "/.config/mimeapps.list"));
}

// No editor found at start leaves the field empty: "Open" is still made, and
// the box says why there is no "Edit", rather than writing Exec="" %f.
void TestSetupDesktop::associationWithoutAnEditor()
{
    TpdsForm form;
    form.Edit1->setText(viewer_);
    form.Edit2->clear();
    form.Button1->click();
    QCOMPARE(reports_, QStringList{"The editor is missing: .Tek files get no \"Edit\" command. Choose an editor "
                                   "with Browse and press the button again."});
    const QString applications = home_->home + "/.local/share/applications";
    Validate(applications + "/Plugdex.1.desktop");
    QVERIFY(!QFile::exists(applications + "/Plugdex.1-edit.desktop"));
    QVERIFY(!SetupTestHome::Read(home_->home + "/.config/mimeapps.list").contains("edit"));
    QCOMPARE(Tool("gio", {"open", catalogs_ + "/a.Tek"}).exitCode, 0);
    QCOMPARE(Recorded("viewer").mid(1), QStringList{catalogs_ + "/a.Tek"});
}

void TestSetupDesktop::menuFolderInTheWay()
{
    home_->Put(".local/share/applications/Tektronix", "");
    TpdsForm form;
    form.Edit1->setText(viewer_);
    form.Button6->click();
    QCOMPARE(reports_, QStringList{"I/O error 183."});
}

QTEST_MAIN(TestSetupDesktop)
#include "test_SetupDesktop.moc"
