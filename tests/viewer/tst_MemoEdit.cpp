// The description memo holds no more than its capacity, counted as the
// description file holds the text (a line break is CR LF), so what is typed,
// pasted or composed can always be read again at the next start.
#include "sheet/MemoEdit.h"
#include "sheet/SheetText.h"

#include "catalog/Catalog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCursor>

#include <functional>

class TestMemoEdit : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
    void lengthIsWhatLoadingMeasures();
};

using Input = std::function<void(MemoEdit&)>;
// Registering the std::function type lets the data rows carry it and QFETCH take it back out.
Q_DECLARE_METATYPE(Input)

namespace {

// Through the clipboard, as a paste reaches the memo (a drop takes the same
// way in).
void Paste(MemoEdit& memo, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    memo.paste();
}

void Compose(MemoEdit& memo, const QString& text)
{
    // An input method event with only a commit string inserts the text as a finished composition,
    // so the capacity must apply here as it does to keys.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(&memo, &event);
}

} // namespace

void TestMemoEdit::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("after");

    // The lambda keeps only the pointer, which stays valid because each argument is a string
    // literal that outlives the row.
    const auto type = [](const char* keys) { return Input([keys](MemoEdit& m) { QTest::keyClicks(&m, keys); }); };
    const Input enter = [](MemoEdit& m) { QTest::keyClick(&m, Qt::Key_Return); };
    QTest::newRow("typing stops at the capacity") << 5 << "abcd" << type("ef") << "abcde";
    // "abcd" counts 4 and a CR LF counts 2, so 6 would exceed 5 and the break is refused; with
    // "abc" it is 3 + 2 = 5, which fits.
    QTest::newRow("a line break takes two") << 5 << "abcd" << enter << "abcd";
    QTest::newRow("a line break that fits") << 5 << "abc" << enter << "abc\n";
    QTest::newRow("a selection typed over frees its room") << 5 << "abcde"
        << Input([](MemoEdit& m) {
               m.selectAll();
               QTest::keyClicks(&m, "xy");
           })
        << "xy";
    // With a capacity of 6, "ab" plus "c" makes 3 and the break makes 5, so "d" fits at 6 and "e"
    // is dropped.
    QTest::newRow("a paste is cut to what fits") << 6 << "ab"
        << Input([](MemoEdit& m) { Paste(m, "c\nde"); }) << "abc\nd";
    // The pair is two UTF-16 units, 2 + 2 exceeds 3, and the one unit of room is left empty rather
    // than half filled.
    QTest::newRow("a paste never splits a surrogate pair") << 3 << "ab"
        << Input([](MemoEdit& m) { Paste(m, QString::fromUtf8("\xF0\x9F\x98\x80")); }) << "ab";
    QTest::newRow("composed text is cut to what fits") << 4 << "ab"
        << Input([](MemoEdit& m) { Compose(m, "cde"); }) << "abcd";
    QTest::newRow("deleting is never refused") << 2 << "ab"
        << Input([](MemoEdit& m) { QTest::keyClick(&m, Qt::Key_Backspace); }) << "a";
}

void TestMemoEdit::refusesWhatDoesNotFit()
{
    QFETCH(int, capacity);
    QFETCH(QString, before);
    QFETCH(Input, input);
    QFETCH(QString, after);

    MemoEdit memo(capacity);
    memo.setPlainText(before);
    // The cursor starts at the end, so input appends and Backspace removes the last character.
    memo.moveCursor(QTextCursor::End);
    input(memo);
    QCOMPARE(memo.toPlainText(), after);
    QVERIFY(memo.Length() <= capacity);
}

void TestMemoEdit::lengthIsWhatLoadingMeasures()
{
    MemoEdit memo;
    QCOMPARE(memo.Capacity(), sheet::MemoCapacity);
    const QString text = QString::fromUtf8("a\n\nb\xF0\x9F\x98\x80 \xC3\xA9\n");
    memo.setPlainText(text);
    QCOMPARE(static_cast<std::size_t>(memo.Length()), catalog::Utf16Length(sheet::MemoText(memo).toStdString()));
    // Each of the three line breaks counts 2, which makes 6; the other six units count 1 each.
    QCOMPARE(memo.Length(), 12);
}

QTEST_MAIN(TestMemoEdit)
#include "tst_MemoEdit.moc"
