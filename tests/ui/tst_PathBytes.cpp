// Paths between bytes and text: a path shown or typed as text finds the
// entries of its folders again, whatever their names' encoding, and refuses
// to guess between names that read alike.
#include "ui/PathBytes.h"

#include "platform/Paths.h"

#include "TestFiles.h"

#include <QTest>

namespace {

using Names = std::vector<std::string>;

} // namespace

Q_DECLARE_METATYPE(Names)

class tst_PathBytes : public QObject {
    Q_OBJECT

private slots:
    void pathBytes_data();
    void pathBytes();
    void pathTextShowsEachName();
};

void tst_PathBytes::pathBytes_data()
{
    // In a temporary folder: the entries made, the text asked for (after the
    // folder's path), and the bytes expected after the folder's path, or
    // empty when the text must be refused.
    QTest::addColumn<Names>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    const QString replaced = QStringLiteral("caf\uFFFD");
    if (platform::FileNamesAreText) {
        QTest::newRow("\u00E9 and \u00DF as UTF-8, native separators")
            << Names{"R\xC3\xA9sum\xC3\xA9 \xC3\x9F"} << QStringLiteral("R\u00E9sum\u00E9 \u00DF/x.pdf")
            << QByteArray("R\xC3\xA9sum\xC3\xA9 \xC3\x9F\\x.pdf");
        QTest::newRow("a name yet to be made") << Names{} << QStringLiteral("neu \u00E9") << QByteArray("neu \xC3\xA9");
        return;
    }
    QTest::newRow("UTF-8 name") << Names{"caf\xC3\xA9"} << QStringLiteral("caf\u00E9") << QByteArray("caf\xC3\xA9");
    QTest::newRow("Latin-1 name as a catalog text shows it")
        << Names{"caf\xE9"} << QStringLiteral("caf\u00E9") << QByteArray("caf\xE9");
    QTest::newRow("Latin-1 name as a file dialog shows it") << Names{"caf\xE9"} << replaced << QByteArray("caf\xE9");
    QTest::newRow("a new file in a Latin-1 folder")
        << Names{"caf\xE9"} << QStringLiteral("caf\u00E9/new.csv") << QByteArray("caf\xE9/new.csv");
    QTest::newRow("a name yet to be made") << Names{} << QStringLiteral("neu \u00E9") << QByteArray("neu \xC3\xA9");
    QTest::newRow("two names read alike as catalog texts apart")
        << Names{"caf\xE9", "caf\xE8"} << QStringLiteral("caf\u00E8") << QByteArray("caf\xE8");
    QTest::newRow("UTF-8 name beside one that reads alike")
        << Names{"caf\xEF\xBF\xBD", "caf\xE9"} << replaced << QByteArray("caf\xEF\xBF\xBD");
    QTest::newRow("two names that read alike in a file dialog") << Names{"caf\xE9", "caf\xE8"} << replaced << QByteArray();
    QTest::newRow("two folders that read alike, a file in one")
        << Names{"caf\xE9", "caf\xE8"} << replaced + QStringLiteral("/new.csv") << QByteArray();
}

void tst_PathBytes::pathBytes()
{
    QFETCH(Names, entries);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const testsupport::TempDir root;
    const std::string& folder = root.path();
    for (const std::string& entry : entries)
        testsupport::MakeFolder(platform::JoinPath(folder, entry));

    const QString asked = QString::fromStdString(folder) + QLatin1Char('/') + text;
    if (!expected.isEmpty()) {
        QCOMPARE(QByteArray::fromStdString(ui::PathBytes(asked)),
                 QByteArray::fromStdString(platform::JoinPath(folder, expected.toStdString())));
        return;
    }
    // Refused, naming the folder and the name.
    try {
        const std::string chosen = ui::PathBytes(asked);
        QFAIL(qPrintable("not refused: " + QString::fromStdString(chosen)));
    } catch (const ui::EAmbiguousName& error) {
        QCOMPARE(QString::fromStdString(error.Message()),
                 QStringLiteral("Folder %1 holds more than one entry that reads \"caf\uFFFD\"; rename one of them")
                     .arg(QString::fromStdString(folder)));
    }
}

void tst_PathBytes::pathTextShowsEachName()
{
    if (platform::FileNamesAreText) {
        QCOMPARE(ui::PathText("C:/R\xC3\xA9sum\xC3\xA9/x.pdf"), QStringLiteral("C:\\R\u00E9sum\u00E9\\x.pdf"));
        return;
    }
    // Each name by its own encoding, so the UTF-8 names stay as they are.
    QCOMPARE(ui::PathText("/Ger\xC3\xA4te/caf\xE9/x.pdf"), QStringLiteral("/Ger\u00E4te/caf\u00E9/x.pdf"));
    // What it shows leads back to the bytes.
    const testsupport::TempDir root;
    const std::string path = root / "Ger\xE4te f\xFCr 7000";
    testsupport::MakeFolder(path);
    QCOMPARE(ui::PathBytes(ui::PathText(path)), path);
}

QTEST_MAIN(tst_PathBytes)
#include "tst_PathBytes.moc"
