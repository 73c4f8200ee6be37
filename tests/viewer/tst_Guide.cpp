// The user's guide's first catalog, made by running the guide's own commands
// in a scratch home and opened in the window: it must show the pages, sheets
// and Info rows that the guide's tables say it shows, so a guide that goes
// stale fails here.
#include "ViewerFixture.h"

#include "catalog/Number.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using fixture::InfoCheck;
using fixture::InfoRow;
using fixture::ModulePages;
using fixture::Reports;

namespace {

QStringList GuideLines()
{
    QFile guide(QStringLiteral(PLUGDEX_GUIDE));
    if (!guide.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", PLUGDEX_GUIDE);
    return QString::fromUtf8(guide.readAll()).split(QLatin1Char('\n'));
}

// The index of the line that starts with marker, or -1.
int MarkerLine(const QStringList& lines, const QString& marker)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(marker))
            return i;
    return -1;
}

// The fenced code block right after the marker line.
QString BlockAfter(const QStringList& lines, int marker)
{
    if (marker < 0 || marker + 1 >= lines.size() || !lines[marker + 1].startsWith(QStringLiteral("```")))
        return {};
    QStringList block;
    for (int i = marker + 2; i < lines.size() && !lines[i].startsWith(QStringLiteral("```")); ++i)
        block << lines[i];
    return block.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The body rows of the Markdown table right after the marker line, each as
// its trimmed cells.
QList<QStringList> TableAfter(const QStringList& lines, int marker)
{
    QList<QStringList> rows;
    // The header and the |---| line come first.
    for (int i = marker + 3; marker >= 0 && i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        QStringList cells = lines[i].split(QLatin1Char('|'));
        cells = cells.mid(1, cells.size() - 2);
        for (QString& cell : cells)
            cell = cell.trimmed();
        rows << cells;
    }
    return rows;
}

} // namespace

class tst_Guide : public QObject {
    Q_OBJECT

private slots:
    void init() { catalog::SetDecimalSeparator('.'); }
    void firstCatalog();
};

void tst_Guide::firstCatalog()
{
    const QStringList guide = GuideLines();
    const QString commands = BlockAfter(guide, MarkerLine(guide, QStringLiteral("<!-- guide-example")));
    QVERIFY2(!commands.isEmpty(), "the guide has no example block after its guide-example marker");
    const QList<QStringList> pages = TableAfter(guide, MarkerLine(guide, QStringLiteral("<!-- guide-pages")));
    const QList<QStringList> infoRows = TableAfter(guide, MarkerLine(guide, QStringLiteral("<!-- guide-info")));
    QVERIFY2(!pages.isEmpty() && !infoRows.isEmpty(), "the guide's guide-pages or guide-info table is missing");

    // A scratch home, holding the photograph the example copies.
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    fixture::Catalog::WriteJpeg(home.path() + QStringLiteral("/Pictures/7A26.jpg"), 640, 480);

    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(home.path());
    shell.start(QStringLiteral("bash"), {QStringLiteral("-eu"), QStringLiteral("-c"), commands});
    QVERIFY2(shell.waitForFinished(30000), "the guide's commands did not finish");
    QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
             qPrintable(QStringLiteral("the guide's commands failed:\n") + QString::fromLocal8Bit(shell.readAllStandardError())));

    Reports reports;
    const auto tek = fixture::Open(home.path() + QStringLiteral("/Documents/Tektronix/Scopes/Scopes.Tek"));
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(tek->windowTitle(), QStringLiteral("My 7000 Plug-ins"));

    // The pages: Info, then one per category with its module sheets.
    QCOMPARE(tek->Page->count(), pages.size());
    QCOMPARE(tek->Page->currentIndex(), 0);
    int module = 0;
    for (int page = 0; page < pages.size(); ++page) {
        QCOMPARE(tek->Page->tabText(page), pages[page].value(0));
        if (page == 0)
            continue;
        const QStringList expected = pages[page].value(1).split(QStringLiteral(", "));
        PageControl* sheets = ModulePages(*tek, module);
        QVERIFY(sheets != nullptr);
        QStringList shown;
        for (int tab = 0; tab < sheets->count(); ++tab)
            shown << sheets->tabText(tab);
        QCOMPARE(shown, expected);
        module += static_cast<int>(expected.size());
    }

    // The Info rows, cell by cell, in the order of the component list.
    QCOMPARE(tek->Info->rowCount(), infoRows.size());
    for (int row = 0; row < infoRows.size(); ++row)
        QCOMPARE(InfoRow(*tek, row), infoRows[row]);

    // The module with a picture is ticked; its description was read.
    QCOMPARE(InfoCheck(*tek, 0), Qt::Checked);
    QCOMPARE(InfoCheck(*tek, 1), Qt::Unchecked);
    QVERIFY(QString::fromStdString(tek->Model.At(0).descriptionText).startsWith(QStringLiteral("Dual-trace amplifier")));
}

QTEST_MAIN(tst_Guide)
#include "tst_Guide.moc"
