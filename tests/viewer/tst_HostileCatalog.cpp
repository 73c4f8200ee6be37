// Catalogs made to hurt, opened in the window: a hundred thousand modules,
// and module names that try to leave their folder, hold control bytes or run
// to thousands of bytes. What opening costs in memory is bounded (each suite
// runs in a process of its own); a hang is caught by the suite's time limit.
#include "ViewerFixture.h"

#include "PeakMemory.h"

#include "platform/Paths.h"

#include <QDirIterator>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QtTest>

using fixture::Catalog;
using fixture::ModulePages;
using fixture::Open;
using fixture::Reports;
using fixture::ShowSheet;

class tst_HostileCatalog : public QObject {
    Q_OBJECT

private slots:
    void hundredThousandModules();
    void megabyteName();
    void hostileNames_data();
    void hostileNames();
};

namespace {

// Every file below folder, relative to it.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(folder.size() + 1);
    files.sort();
    return files;
}

} // namespace

// Sheets and category pages are built when first shown, so a list of a
// hundred thousand modules opens without building any of them.
void tst_HostileCatalog::hundredThousandModules()
{
    constexpr int kModules = 100000;
    Catalog catalog;
    QByteArray list = "Title,Many\r\nPage,P\r\n";
    for (int module = 0; module < kModules; ++module)
        list += "Tab,M" + QByteArray::number(module) + "\r\n";
    catalog.List(list);
    catalog.Prices("M99999", "Last,1\r\n");
    Reports reports;
    const testsupport::PeakGrowth peak;
    const auto tek = Open(catalog.ListPath());
    QCOMPARE(reports.texts, QStringList{});
    QCOMPARE(tek->Info->rowCount(), kModules);
    QCOMPARE(ModulePages(*tek, kModules - 1)->count(), kModules);
    const ModuleSheet* last = ShowSheet(*tek, kModules - 1);
    QVERIFY(last != nullptr);
    QCOMPARE(last->PriceList->model()->rowCount(), 1);
    // Well under ten kilobytes a module, model and window together.
    const long long growth = peak.Bytes();
    QVERIFY2(growth < kModules * 10LL * 1024, qPrintable(QString::number(growth / testsupport::MiB) + " MiB"));
}

// A name of megabytes is shown cut short: laying out all of it would take
// gigabytes and minutes.
void tst_HostileCatalog::megabyteName()
{
    Catalog catalog;
    // Three times the name stays within the list's 16 MiB budget.
    const QByteArray name(5 * 1024 * 1024, 'n');
    catalog.List("Title," + name + "\r\nPage," + name + "\r\nTab," + name + "\r\n");
    Reports reports;
    const testsupport::PeakGrowth peak;
    const auto tek = Open(catalog.ListPath());
    tek->show();
    tek->grab();
    ShowSheet(*tek, 0);
    tek->grab();
    const QString caption = QString(256, 'n') + QChar(0x2026);
    QCOMPARE(tek->windowTitle(), caption);
    QCOMPARE(tek->Page->tabText(1), caption);
    QCOMPARE(ModulePages(*tek, 0)->tabText(0), caption);
    QCOMPARE(fixture::InfoRow(*tek, 0).first(), caption);
    QCOMPARE(reports.texts, QStringList{});
    // The list, the name's copies and its three paths: a few dozen megabytes.
    const long long growth = peak.Bytes();
    QVERIFY2(growth < 256 * testsupport::MiB, qPrintable(QString::number(growth / testsupport::MiB) + " MiB"));
}

void tst_HostileCatalog::hostileNames_data()
{
    QTest::addColumn<QByteArray>("record"); // the module's "Tab" record
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("namesFiles"); // else its files count as missing, whatever is there
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("editable"); // else read-only, so closing never tries to write it
    QTest::addColumn<QString>("caption"); // on its tab and its Info row

    QTest::newRow("climbs out through its path")
        << QByteArray("Tab,\"In/../../../Out\"") << QByteArray("In/../../../Out") << false << false << true << "In/../../../Out";
    QTest::newRow("dot dot") << QByteArray("Tab,..") << QByteArray("..") << false << false << true << "..";
    // Windows takes no control character in a file name, so there no such
    // file can be, and the sheet is read-only.
    const bool controlsInNames = platform::HostPathStyle == platform::PathStyle::Posix;
    QTest::newRow("control bytes") << QByteArray("Tab,\"a\x01" "b\x1f" "c\x7f\"") << QByteArray("a\x01" "b\x1f" "c\x7f")
                                   << true << controlsInNames << controlsInNames << "a\x01" "b\x1f" "c\x7f";
    // Longer than a file name may be: it names a file no system can create,
    // so its sheet is read-only and the window closes.
    QTest::newRow("4,000 bytes") << "Tab," + QByteArray(4000, 'L') << QByteArray(4000, 'L') << true << false
                                 << false << QString(256, 'L') + QChar(0x2026);
}

// Such a name shows as it is, and never makes a path outside its folder:
// typing into its sheet and closing writes its description in Disc, or fails
// with the design's message, the window then staying open, or for a name no
// file can have, finds the sheet read-only and closes.
void tst_HostileCatalog::hostileNames()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, name);
    QFETCH(bool, namesFiles);
    QFETCH(bool, written);
    QFETCH(bool, editable);
    QFETCH(QString, caption);

    Catalog catalog;
    catalog.List("Page,P\r\n" + record + "\r\n");
    // So that "In/../../../Out" would resolve, to the folder holding the catalog's.
    QVERIFY(QDir(catalog.Path("Disc")).mkdir("In"));
    const QString root = QFileInfo(catalog.ListPath()).path();
    const QString escaped = QFileInfo(root + "/../Out.txt").absoluteFilePath();
    Reports reports;
    const auto tek = Open(catalog.ListPath());
    tek->show();
    QCOMPARE(reports.texts, QStringList{});
    QCOMPARE(tek->Model.At(0).name, name.toStdString());
    QCOMPARE(tek->Model.At(0).namesFiles, namesFiles);
    QCOMPARE(ModulePages(*tek, 0)->tabText(0), caption);
    QCOMPARE(fixture::InfoRow(*tek, 0).first(), caption);

    ModuleSheet* sheet = ShowSheet(*tek, 0);
    QVERIFY(sheet != nullptr);
    sheet->Memo->setFocus();
    QCOMPARE(sheet->Memo->isReadOnly(), !editable);
    QTest::keyClicks(sheet->Memo, "typed");
    QCOMPARE(tek->close(), written || !editable);
    QStringList files {"List.Tek"};
    if (written) {
        QCOMPARE(reports.texts, QStringList{});
        files << "Disc/" + QString::fromUtf8(name) + ".txt";
    } else if (!editable) {
        QCOMPARE(reports.texts, QStringList{});
    } else {
        const QString description = catalog.Path("Disc/") + QString::fromUtf8(name) + ".txt";
        QCOMPARE(reports.texts, QStringList{"Cannot create file " + description + "."});
        QCOMPARE(reports.files, QStringList{QString()}); // named in the message already
    }
    files.sort();
    QCOMPARE(FilesBelow(root), files);
    QVERIFY(!QFile::exists(escaped));
}

QTEST_MAIN(tst_HostileCatalog)
#include "tst_HostileCatalog.moc"
