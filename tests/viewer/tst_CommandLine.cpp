// Both programs' command lines: the parser on a table of argument vectors,
// the built programs' answers as processes, and a component list path that is
// not valid UTF-8 reaching the catalog byte for byte.
#include "ViewerFixture.h"

#include "platform/Paths.h"
#include "ui/CommandLine.h"
#include "ui/PathBytes.h"

#include "TestFiles.h"

#include <QProcess>
#include <QTest>

using fixture::Reports;

// Registering the vector type lets the data tables carry whole argument vectors as a column, which
// QFETCH needs in order to read them back.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The viewer's syntax: with program "Plugdex" and version "1.0", the version rows expect exactly
// "Plugdex 1.0\n", and help() looks for the description, argument name and argument help in the
// usage text.
ui::CommandLineSyntax ViewerSyntax()
{
    ui::CommandLineSyntax syntax;
    syntax.program = "Plugdex";
    syntax.version = "1.0";
    syntax.description = QStringLiteral("Shows a catalog.");
    syntax.argumentName = QStringLiteral("component-list");
    syntax.argumentHelp = QStringLiteral("The list to open.");
    syntax.checkHelp = QStringLiteral("Checks it.");
    return syntax;
}

// An X display number that no server on this machine holds: no lock file and
// no socket, counting up from 77.
QString AbsentDisplay()
{
    // Counts up from 77 with no upper limit and returns the first number with neither a lock file
    // nor a socket; for example, if neither /tmp/.X77-lock nor /tmp/.X11-unix/X77 exists, the
    // result is ":77".
    for (int number = 77;; ++number)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
}

// Starts from the viewer's syntax and clears the argument name and both help texts; per the parse
// rows, the setup program then rejects any positional argument and treats --check as an unknown
// option, and its usage line has no "[component-list]".
ui::CommandLineSyntax SetupSyntax()
{
    ui::CommandLineSyntax syntax = ViewerSyntax();
    syntax.program = "pdInstall";
    syntax.argumentName.clear();
    syntax.argumentHelp.clear();
    syntax.checkHelp.clear();
    return syntax;
}

// "für Geräte" in Latin-1; where file names are text (Windows), that text.
const std::string Latin1Folder =
    platform::FileNamesAreText ? "Katalog f\xC3\xBCr Ger\xC3\xA4te" : "Katalog f\xFCr Ger\xE4te";

// A one-module catalog in a folder whose name is Latin-1 bytes, which
// QTemporaryDir could not remove.
class Latin1Catalog {
public:
    // dir_ is built from root_.path(), which works only because root_ is declared before dir_ and
    // so is constructed first. The folder name is joined as raw bytes, so it is not passed through
    // a QString.
    Latin1Catalog() : dir_(platform::JoinPath(ui::PathBytes(root_.path()), Latin1Folder))
    {
        // Prices must exist as a folder before M.txt is written into it.
        testsupport::MakeFolder(platform::JoinPath(dir_, "Prices"));
        // One page with one tab, M; latin1Path expects the window title "Latin" and M's single
        // offer to appear in the Info row.
        testsupport::Put(ListPath(), "Title,Latin\r\nPage,P\r\nTab,M\r\n");
        testsupport::Put(platform::JoinPath(platform::JoinPath(dir_, "Prices"), "M.txt"), "Acme,120\r\n");
    }
    // Runs before the members are destroyed: the Latin-1 folder is removed here with the
    // non-throwing remove_all overload, and any error is dropped. root_ is destroyed afterwards
    // and cleans up what remains.
    ~Latin1Catalog()
    {
        std::error_code ignored;
        std::filesystem::remove_all(testsupport::FsPath(dir_), ignored);
    }
    // Each object removes its folder when destroyed, so a copy would remove the same folder a
    // second time.
    Latin1Catalog(const Latin1Catalog&) = delete;
    Latin1Catalog& operator=(const Latin1Catalog&) = delete;

    const std::string& Dir() const { return dir_; }
    std::string ListPath() const { return platform::JoinPath(dir_, "List.Tek"); }

private:
    QTemporaryDir root_;
    std::string dir_;
};

} // namespace

// Each *_data slot fills the table that the slot of the same name runs once per row.
class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void help();
    void programs_data();
    void programs();
    void withoutDisplay_data();
    void withoutDisplay();
    void latin1Path_data();
    void latin1Path();
};

// Each row holds: whether the viewer syntax (true) or the setup syntax (false) is used; argv,
// including the program name first; the expected action as an int; the expected version or error
// text; and the positional arguments left over.
void tst_CommandLine::parse_data()
{
    using Args = std::vector<std::string>;
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<Args>("argv");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Args>("arguments");

    // The enum values are held as ints so they can sit in an int column and be compared with
    // int(parsed.action).
    const int run = ui::CommandLine::Run, help = ui::CommandLine::Help, version = ui::CommandLine::Version,
              error = ui::CommandLine::Error, check = ui::CommandLine::Check;
    // On platforms where file names are bytes, this path is not valid UTF-8, and the row expects
    // it back unchanged.
    const std::string latin1 = "/tmp/" + Latin1Folder + "/List.Tek";
    QTest::newRow("nothing") << true << Args{"Plugdex"} << run << "" << Args{};
    QTest::newRow("a list") << true << Args{"Plugdex", "a b.Tek"} << run << "" << Args{"a b.Tek"};
    QTest::newRow("further arguments kept in order")
        << true << Args{"Plugdex", "x.Tek", "y"} << run << "" << Args{"x.Tek", "y"};
    QTest::newRow("Latin-1 bytes") << true << Args{"Plugdex", latin1} << run << "" << Args{latin1};
    // Both "a\xE9" and "a\xE8" are invalid UTF-8 and would decode to the same replacement text;
    // the row requires the two distinct byte strings to survive.
    QTest::newRow("two texts with the same replacement")
        << true << Args{"Plugdex", "a\xE9", "--", "a\xE8"} << run << "" << Args{"a\xE9", "a\xE8"};
    QTest::newRow("-- ends the options")
        << true << Args{"Plugdex", "--", "--help", "-x"} << run << "" << Args{"--help", "-x"};
    QTest::newRow("-- as a list after --") << true << Args{"Plugdex", "--", "--"} << run << "" << Args{"--"};
    QTest::newRow("a lone dash") << true << Args{"Plugdex", "-"} << run << "" << Args{"-"};
    QTest::newRow("--help") << true << Args{"Plugdex", "--help"} << help << "" << Args{};
    QTest::newRow("-h after a list") << true << Args{"Plugdex", "x.Tek", "-h"} << help << "" << Args{};
    QTest::newRow("--version") << true << Args{"Plugdex", "--version"} << version << "Plugdex 1.0\n" << Args{};
    QTest::newRow("-v") << false << Args{"pdInstall", "-v"} << version << "pdInstall 1.0\n" << Args{};
    QTest::newRow("unknown long option")
        << true << Args{"Plugdex", "x.Tek", "--bogus"} << error << "Plugdex: Unknown option 'bogus'." << Args{};
    QTest::newRow("unknown short option")
        << true << Args{"Plugdex", "-x"} << error << "Plugdex: Unknown option 'x'." << Args{};
    // Toolkit options and their values, in both the separate and the "=" form, are consumed and
    // left out of the arguments; only "x.Tek" remains.
    QTest::newRow("Qt's options are the toolkit's")
        << true << Args{"Plugdex", "-platform", "offscreen", "--style=Fusion", "-reverse", "--display", ":1", "x.Tek"}
        << run << "" << Args{"x.Tek"};
    QTest::newRow("a Qt option after --")
        << true << Args{"Plugdex", "--", "-platform", "x"} << run << "" << Args{"-platform", "x"};
    // -platform as the last word has no value to take, so the parse ends in an error instead of
    // silently dropping it.
    QTest::newRow("a Qt option without its value")
        << true << Args{"Plugdex", "x.Tek", "-platform"} << error << "Plugdex: Missing value after '-platform'."
        << Args{};
    QTest::newRow("unknown option after Qt's")
        << false << Args{"pdInstall", "-style", "Fusion", "--bogus"} << error << "pdInstall: Unknown option 'bogus'."
        << Args{};
    QTest::newRow("--check and a list") << true << Args{"Plugdex", "--check", "x.Tek"} << check << "" << Args{"x.Tek"};
    // With --check, only the first positional argument is kept: "a.Tek" survives and "b" is
    // dropped.
    QTest::newRow("--check takes the first list")
        << true << Args{"Plugdex", "a.Tek", "--check", "b"} << check << "" << Args{"a.Tek"};
    QTest::newRow("--check without a list")
        << true << Args{"Plugdex", "--check"} << error << "Plugdex: --check needs the component-list to check."
        << Args{};
    QTest::newRow("setup: no --check")
        << false << Args{"pdInstall", "--check"} << error << "pdInstall: Unknown option 'check'." << Args{};
    QTest::newRow("setup: no arguments") << false << Args{"pdInstall"} << run << "" << Args{};
    QTest::newRow("setup: an argument")
        << false << Args{"pdInstall", "x.Tek"} << error << "pdInstall: unexpected argument 'x.Tek'." << Args{};
    QTest::newRow("setup: an argument after --")
        << false << Args{"pdInstall", "--", "-x"} << error << "pdInstall: unexpected argument '-x'." << Args{};
}

void tst_CommandLine::parse()
{
    QFETCH(bool, viewer);
    QFETCH(std::vector<std::string>, argv);
    QFETCH(int, action);
    QFETCH(QString, text);
    QFETCH(std::vector<std::string>, arguments);

    const ui::CommandLine parsed = ui::ParseCommandLine(argv, viewer ? ViewerSyntax() : SetupSyntax());
    QCOMPARE(int(parsed.action), action);
    // Help text is not compared here (its rows hold ""); help() checks it separately.
    if (action != ui::CommandLine::Help)
        QCOMPARE(QString::fromStdString(parsed.text), text);
    // The vectors are compared with ==, so every argument must match byte for byte.
    QVERIFY(parsed.arguments == arguments);
}

void tst_CommandLine::help()
{
    // argv[0] is a full path, yet the usage line must start with the bare name "Plugdex".
    const ui::CommandLine viewer = ui::ParseCommandLine({"/usr/bin/Plugdex", "--help"}, ViewerSyntax());
    const QString text = QString::fromStdString(viewer.text);
    QVERIFY2(text.startsWith("Usage: Plugdex [options] [component-list]\n"), qPrintable(text));
    for (const char* part : {"Shows a catalog.", "--version", "component-list", "The list to open."})
        QVERIFY2(text.contains(QLatin1String(part)), part);
    // Only the plain help option is offered; the usage text must not mention --help-all.
    QVERIFY(!text.contains("--help-all"));

    const ui::CommandLine setup = ui::ParseCommandLine({"pdInstall", "-h"}, SetupSyntax());
    QVERIFY(QString::fromStdString(setup.text).startsWith("Usage: pdInstall [options]\n"));
}

void tst_CommandLine::programs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Rows for each of the two built programs. completeBaseName drops the directory and any
    // extension, so a "pdInstall.exe" still yields "pdInstall" in the expected texts.
    const QString version = QStringLiteral(PLUGDEX_VERSION);
    for (const QString& program : {QStringLiteral(PLUGDEX_VIEWER), QStringLiteral(PLUGDEX_SETUP)}) {
        const QString name = QFileInfo(program).completeBaseName();
        // Only the start of stdout is checked, since the viewer's usage line goes on with its
        // argument name after "[options]".
        QTest::addRow("%s --help", qPrintable(name)) << program << QStringList{"--help"} << 0
                                                     << "Usage: " + name + " [options]" << "";
        QTest::addRow("%s --version", qPrintable(name))
            << program << QStringList{"--version"} << 0 << name + " " + version + "\n" << "";
        // An unknown option exits with code 2 and writes one line to stderr, with nothing on
        // stdout.
        QTest::addRow("%s unknown option", qPrintable(name))
            << program << QStringList{"--bogus"} << 2 << "" << name + ": Unknown option 'bogus'.\n";
    }
    QTest::newRow("pdInstall with an argument")
        << QStringLiteral(PLUGDEX_SETUP) << QStringList{"x.Tek"} << 2 << ""
        << "pdInstall: unexpected argument 'x.Tek'.\n";
}

void tst_CommandLine::programs()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the built programs start without any display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir runtime; // made 0700, so Qt's warning about it stays out of stderr
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The process gets 60 seconds; a timeout fails the row rather than hanging the test.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    // Lines end as text files do on the system (Windows: CR LF).
    const auto text = [](const QByteArray& bytes) { return QString::fromUtf8(bytes).replace("\r\n", "\n"); };
    const QString stdoutText = text(process.readAllStandardOutput());
    // An empty expected text means stdout must be empty; otherwise only the prefix is compared.
    QVERIFY2(out.isEmpty() ? stdoutText.isEmpty() : stdoutText.startsWith(out), qPrintable(stdoutText));
    QCOMPARE(text(process.readAllStandardError()), err);
}

void tst_CommandLine::withoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");

    const QString none = QStringLiteral("(neither DISPLAY nor WAYLAND_DISPLAY is set)");
    for (const QString& program : {QStringLiteral(PLUGDEX_VIEWER), QStringLiteral(PLUGDEX_SETUP)}) {
        const QString name = QFileInfo(program).completeBaseName();
        QTest::addRow("%s unknown option", qPrintable(name))
            << program << QStringList{"--bogus"} << 2 << name + ": Unknown option 'bogus'.\n";
        QTest::addRow("%s a Qt option without its value", qPrintable(name))
            << program << QStringList{"-display"} << 2 << name + ": Missing value after '-display'.\n";
        // With valid arguments but no display at all, the program exits 1 with one line naming the
        // missing variables.
        QTest::addRow("%s valid start", qPrintable(name))
            << program << QStringList{} << 1 << name + ": cannot open the display " + none + "\n";
        // The absent display is chosen when the table is built, and the same name goes into both
        // the arguments and the expected message.
        const QString absent = AbsentDisplay();
        QTest::addRow("%s a display named that is not there", qPrintable(name))
            << program << QStringList{"-display", absent} << 1
            << name + ": cannot open the display \"" + absent + "\"\n";
    }
    QTest::newRow("Plugdex with a list")
        << QStringLiteral(PLUGDEX_VIEWER) << QStringList{"x.Tek"} << 1
        << "Plugdex: cannot open the display " + none + "\n";
}

// Over ssh, from a script, in a container: no display at all. One line and a
// plain exit code, never Qt's abort.
void tst_CommandLine::withoutDisplay()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no display to be without");
#endif
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing all four variables leaves Qt with no display to find and no platform override to
    // fall back on.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(variable));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    // Failures must go to stderr only; stdout stays empty.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), err);
}

void tst_CommandLine::latin1Path_data()
{
    QTest::addColumn<bool>("fromDialog");
    QTest::newRow("command line") << false;
    QTest::newRow("open dialog") << true;
}

void tst_CommandLine::latin1Path()
{
    QFETCH(bool, fromDialog);
    const Latin1Catalog catalog;
    const std::string list = catalog.ListPath();

    Reports reports;
    std::unique_ptr<TTek> tek;
    if (fromDialog) {
        // A file dialog shows the name decoded, with replacement characters.
        const auto previous = TTek::RunOpenDialog;
        TTek::RunOpenDialog = [&](QFileDialog&) {
            // Where names are bytes, the dialog's answer is the path as QFile::decodeName renders
            // it, not the raw bytes; the window must still reach the exact bytes of list.
            return platform::FileNamesAreText ? QString::fromStdString(list)
                                              : QFile::decodeName(QByteArray::fromStdString(list));
        };
        // An empty argument vector, so the path has to come from the hooked open dialog.
        tek = std::make_unique<TTek>(std::vector<std::string>{});
        TTek::RunOpenDialog = previous;
    } else {
        const ui::CommandLine parsed = ui::ParseCommandLine({"Plugdex", list}, ViewerSyntax());
        // On this side, the parser's leftover arguments go straight to the window.
        tek = std::make_unique<TTek>(parsed.arguments);
    }

    QCOMPARE(reports.texts, QStringList());
    // The std::string comparison checks the catalog path byte for byte against the Latin-1 path on
    // disk.
    QVERIFY(tek->CatalogFile == list);
    QVERIFY(tek->CatalogDir == catalog.Dir());
    QCOMPARE(tek->windowTitle(), QStringLiteral("Latin"));
    // M.txt holds one offer, Acme at 120, so that single offer fills both pairs of cells in the
    // first Info row.
    QCOMPARE(fixture::InfoCells(*tek, 0), (QStringList{"120", "Acme", "120", "Acme"}));
}

QTEST_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
