/*
 * Data-driven tests for TShortCut::SetIconLocation and ReadCatalogTitle. Each row of a _data table
 * gives an input together with either the expected result or the exact text of the exception it
 * must raise. A row that expects an error and gets none fails at the QVERIFY2 after the call.
 * catalogTitle writes the row's bytes to a temporary .Tek file before reading it.
 * missingCatalogCannotBeOpened checks the exception raised for a file that does not exist.
 */
#include "CatalogTitle.h"
#include "ShortCut.h"

#include "catalog/Errors.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>

class TestShortCut : public QObject {
    Q_OBJECT

private slots:
    void iconLocation_data();
    void iconLocation();
    void catalogTitle_data();
    void catalogTitle();
    void missingCatalogCannotBeOpened();
};

void TestShortCut::iconLocation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("error");

    QTest::newRow("viewer,0") << "/usr/bin/Plugdex,0" << "/usr/bin/Plugdex" << 0 << "";
    // Without a comma, the whole text is the file and the index is 0.
    QTest::newRow("no comma") << "/opt/Plug dex/Plugdex" << "/opt/Plug dex/Plugdex" << 0 << "";
    QTest::newRow("empty viewer") << ",0" << "" << 0 << "";
    QTest::newRow("negative") << "x,-3" << "x" << -3 << "";
    QTest::newRow("leading blanks") << "x,  7" << "x" << 7 << "";
    // "$1F" is read as hexadecimal: 1*16+15 = 31.
    QTest::newRow("hexadecimal") << "x,$1F" << "x" << 31 << "";
    QTest::newRow("0x") << "x,0x10" << "x" << 16 << "";
    // The text is split at the first comma, so the index text becomes "b/Plugdex,0" and is
    // rejected.
    QTest::newRow("comma in folder") << "/a,b/Plugdex,0" << "" << 0 << "'b/Plugdex,0' is not a valid integer value";
    // Blanks before the number are accepted, but a blank after it is not.
    QTest::newRow("trailing blank") << "x,7 " << "" << 0 << "'7 ' is not a valid integer value";
    QTest::newRow("nothing after comma") << "x," << "" << 0 << "'' is not a valid integer value";
    QTest::newRow("sign alone") << "x,-" << "" << 0 << "'-' is not a valid integer value";
    // 2147483647 is the largest int, so one more is rejected instead of wrapping around.
    QTest::newRow("too large") << "x,2147483648" << "" << 0 << "'2147483648' is not a valid integer value";
    QTest::newRow("largest") << "x,2147483647" << "x" << 2147483647 << "";
}

void TestShortCut::iconLocation()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QString, error);

    TShortCut shortcut;
    // A known earlier state lets a failing row check that nothing changed.
    shortcut.SetIconLocation("/before,5");
    try {
        shortcut.SetIconLocation(text.toStdString());
        QVERIFY2(error.isEmpty(), "no error raised");
        QCOMPARE(QString::fromStdString(shortcut.Link().iconFile), file);
        QCOMPARE(shortcut.Link().iconIndex, index);
    } catch (const catalog::EConvertError& e) {
        QCOMPARE(QString::fromStdString(e.what()), error);
        // The index is read first, so a bad one leaves the link as it was.
        QCOMPARE(shortcut.Link().iconFile, std::string("/before"));
        QCOMPARE(shortcut.Link().iconIndex, 5);
    }
}

void TestShortCut::catalogTitle_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("error");

    QTest::newRow("first line") << QByteArray("Title,\"Plug-in Catalog\"\r\nPage,A\r\n") << "Plug-in Catalog" << "";
    QTest::newRow("after other records") << QByteArray("Page,A\r\nTab,\"Dual Amp\"\r\nNote,x\r\nTitle,Late\r\n") << "Late" << "";
    QTest::newRow("first of two") << QByteArray("Title,First\nTitle,Second\n") << "First" << "";
    QTest::newRow("case-sensitive") << QByteArray("title,lower\nTitle,Upper\n") << "Upper" << "";
    QTest::newRow("empty lines after") << QByteArray("Title,T\n\n\n") << "T" << "";
    // The quoted field ends at its closing quote: the comma inside it is kept, and the " C" after
    // it is dropped.
    QTest::newRow("more fields") << QByteArray("Title,\"A, B\" C\n") << "A, B" << "";
    // A byte that is not valid UTF-8 is read as Windows-1252, where 0xE9 becomes é.
    QTest::newRow("Windows-1252") << QByteArray("Title,Caf\xE9\r\n") << QString::fromUtf8("Caf\xC3\xA9") << "";
    // As Windows Notepad saves them: the mark is not part of the first line.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFTitle,Caf\xC3\xA9\r\n") << QString::fromUtf8("Caf\xC3\xA9") << "";
    // The length is given explicitly because the literal holds NUL bytes. The 20 bytes are a
    // 2-byte mark plus 9 characters of 2 bytes each, "Title,é\r\n".
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFET\0i\0t\0l\0" "e\0,\0\xE9\0\r\0\n\0", 20) << QString::fromUtf8("\xC3\xA9")
                              << "";
    // 16 bytes: the mark plus the 7 characters "Title,é", with no line end.
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0T\0i\0t\0l\0" "e\0,\0\xE9", 16) << QString::fromUtf8("\xC3\xA9") << "";
    // In these rows, an empty or blank line before the title gives index 0, and no usable title
    // gives index 1.
    QTest::newRow("empty line first") << QByteArray("\r\nTitle,T\r\n") << "" << "List index out of bounds (0)";
    QTest::newRow("blank line before") << QByteArray("Page,A\n \t\nTitle,T\n") << "" << "List index out of bounds (0)";
    QTest::newRow("empty file") << QByteArray("") << "" << "List index out of bounds (1)";
    QTest::newRow("no Title") << QByteArray("Page,A\nTab,B\n") << "" << "List index out of bounds (1)";
    // A bare "Title" line with no field makes the read fail, even though a valid title line
    // follows it.
    QTest::newRow("Title alone") << QByteArray("Title\nTitle,Later\n") << "" << "List index out of bounds (1)";
}

void TestShortCut::catalogTitle()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const std::string file = dir.filePath("List.Tek").toStdString();
    // Binary mode writes the bytes unchanged, so \r\n and the byte order marks reach the reader as
    // given.
    std::ofstream(file, std::ios::binary) << bytes.toStdString();
    try {
        const std::string read = ReadCatalogTitle(file);
        QVERIFY2(error.isEmpty(), "no error raised");
        QCOMPARE(QString::fromStdString(read), title);
    } catch (const catalog::EStringListError& e) {
        QCOMPARE(QString::fromStdString(e.what()), error);
    }
}

void TestShortCut::missingCatalogCannotBeOpened()
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("gone.Tek").toStdString();
    try {
        ReadCatalogTitle(file);
        QFAIL("no error raised");
    } catch (const catalog::EFOpenError& e) {
        // The message is only "Cannot open file " followed by the path, with no further reason.
        QCOMPARE(std::string(e.what()), "Cannot open file " + file);
    }
}

// The application-less main is used because these tests create no widgets.
QTEST_APPLESS_MAIN(TestShortCut)
#include "test_ShortCut.moc"
