// The find bar, driven by its keys on a small two-category catalog: matches
// in names, descriptions and vendors whatever the case and accents, "n of m",
// going from match to match across categories and sheets never built, the
// Info list filtered while searching, and texts edited since loading.
#include "EditingFixture.h"

#include "find/FindBar.h"
#include "find/FindIndex.h"
#include "info/InfoModel.h"
#include "info/InfoSort.h"
#include "sheet/SheetText.h"
#include "tabs/PageControl.h"

#include <QLabel>
#include <QPlainTextEdit>

using fixture::Answer;

namespace {

enum Module { A18, A26, B53A, D15 };
const QStringList Names{"7A18", "7A26", "7B53A", "7D15"};

fixture::Catalog MakeCatalog()
{
    fixture::Catalog catalog(Names, {{"Disc/7A18.txt", "Dual trace amplifier\r\n75 MHz\r\n"},
                                     {"Disc/7A26.txt", "Amplificateur \xC3\xA0 deux voies"},
                                     {"Disc/7B53A.txt", "Dual time base, DUAL sweep"},
                                     {"Prices/7A18.txt", "Acme,100\r\nBolt,90\r\n"},
                                     {"Prices/7A26.txt", "\"\xC3\x89\x62\xC3\xA8ne Instruments\",300\r\n"},
                                     {"Prices/7B53A.txt", "\"acme surplus\",50\r\n"}});
    fixture::WriteFile(catalog.ListPath(),
                       "Page,Amplifiers\r\nTab,7A18\r\nTab,7A26\r\nPage,\"Time Bases\"\r\nTab,7B53A\r\nTab,7D15\r\n");
    return catalog;
}

// The window shown and active, so its shortcuts work.
struct FindWindow : fixture::Window {
    explicit FindWindow(const fixture::Catalog& catalog) : fixture::Window(catalog)
    {
        tek->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tek.get()));
    }

    FindBar& Bar() const { return *tek->Find; }
    QString Count() const { return tek->Find->Count->text(); }

    void Find(const QString& text) const
    {
        QTest::keyClick(tek.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(Bar().isVisible());
        QVERIFY(Bar().Edit->hasFocus());
        QVERIFY(Bar().Edit->isClearButtonEnabled());
        fixture::TypeText(Bar().Edit, text); // typed over the selected old text
    }

    // The module names the Info list shows, top to bottom.
    QStringList InfoNames() const
    {
        QStringList names;
        for (int row = 0; row < tek->InfoView->rowCount(); ++row)
            names << tek->InfoView->index(row, 0).data().toString();
        return names;
    }

    // The module whose sheet is in front, by name; "Info" for the Info page.
    QString InFront() const
    {
        if (tek->Page->currentIndex() == 0)
            return QStringLiteral("Info");
        auto* modules = tek->Page->currentWidget()->findChild<PageControl*>();
        auto* sheet = qobject_cast<ModuleSheet*>(modules->currentWidget());
        return sheet ? Names[sheet->Module()] : QString();
    }
};

// A match as "name kind detail": the price row, or the matched memo text.
QString Describe(const TTek& tek, const FindMatch& match)
{
    const QString name = Names[match.module];
    switch (match.kind) {
    case FindMatch::Name:
        return name + " name";
    case FindMatch::Vendor:
        return name + " vendor " + QString::number(match.row);
    case FindMatch::Description:
        break;
    }
    const QString text = QString::fromStdString(tek.Model.At(match.module).descriptionText);
    return name + " text " + sheet::TextForMemo(text).mid(match.start, match.length);
}

} // namespace

class tst_Find : public QObject {
    Q_OBJECT

private slots:
    void foldedRanges_data();
    void foldedRanges();
    void typing_data();
    void typing();
    void nextAndPrevious();
    void escapeRestoresTheInfoList();
    void findsWhatWasEdited();
    void longDescription();
};

// A match in folded text leads back to exactly the characters it came from.
void tst_Find::foldedRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("found");

    QTest::newRow("case") << "Dual TRACE" << "trace" << "TRACE";
    QTest::newRow("composed accent") << QString::fromUtf8("un café noir") << "CAFE" << QString::fromUtf8("café");
    QTest::newRow("decomposed accent, mark kept with its letter")
        << QString::fromUtf8("cafe\u0301 noir") << "cafe" << QString::fromUtf8("cafe\u0301");
    QTest::newRow("accent in the query") << "Ebene" << QString::fromUtf8("ÉBÈNE") << "Ebene";
    QTest::newRow("two marks") << QString::fromUtf8("x \u01D5ber") << "uber" << QString::fromUtf8("\u01D5ber");
    QTest::newRow("dotted capital I") << QString::fromUtf8("\u0130stanbul") << "istanbul"
                                      << QString::fromUtf8("\u0130stanbul");
    QTest::newRow("after a surrogate pair") << QString::fromUtf8("\U0001F600 \u00E9clair") << "eclair"
                                            << QString::fromUtf8("\u00E9clair");
    QTest::newRow("at the end") << QString::fromUtf8("Ar\u0308") << "ar" << QString::fromUtf8("Ar\u0308");
    // A Hangul syllable decomposes into two or three letters.
    QTest::newRow("a letter that folds to three")
        << QString::fromUtf8("\uD55C\uAE00") << QString::fromUtf8("\uAE00") << QString::fromUtf8("\uAE00");
    QTest::newRow("after letters that fold to more")
        << QString::fromUtf8("\uD55C\uAE00 Sto\u0308rung") << "storung" << QString::fromUtf8("Sto\u0308rung");
}

void tst_Find::foldedRanges()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QString, found);

    const FoldedText folded = Fold(text);
    const QString key = Fold(query).text;
    const qsizetype at = folded.text.indexOf(key);
    QVERIFY(at >= 0);
    const int start = folded.SourceStart(static_cast<int>(at));
    QCOMPARE(text.mid(start, folded.SourceEnd(static_cast<int>(at), static_cast<int>(key.size())) - start), found);
}

// Typing on the Info page counts the matches and filters the Info list;
// clearing the text shows every row again, in file order.
void tst_Find::typing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("matches");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("vendors") << "ACME" << QStringList{"7A18 vendor 0", "7B53A vendor 0"}
                             << QStringList{"7A18", "7B53A"};
    QTest::newRow("every occurrence in a description")
        << "dual" << QStringList{"7A18 text Dual", "7B53A text Dual", "7B53A text DUAL"}
        << QStringList{"7A18", "7B53A"};
    QTest::newRow("accents ignored in vendors") << "ebene instr" << QStringList{"7A26 vendor 0"}
                                                << QStringList{"7A26"};
    QTest::newRow("accents ignored in descriptions")
        << "A DEUX" << QStringList{QString::fromUtf8("7A26 text \u00E0 deux")} << QStringList{"7A26"};
    QTest::newRow("names, then texts, per module in file order")
        << "7" << QStringList{"7A18 name", "7A18 text 7", "7A26 name", "7B53A name", "7D15 name"} << Names;
    QTest::newRow("nothing") << "zzz" << QStringList{} << QStringList{};
}

void tst_Find::typing()
{
    QFETCH(QString, text);
    QFETCH(QStringList, matches);
    QFETCH(QStringList, rows);

    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    FindWindow window(catalog);
    window.Find(text);

    QStringList found;
    for (const FindMatch& match : window.Bar().Matches())
        found << Describe(*window.tek, match);
    QCOMPARE(found, matches);
    QCOMPARE(window.Count(), QStringLiteral("0 of %1").arg(matches.size()));
    QCOMPARE(window.InFront(), QStringLiteral("Info"));
    QCOMPARE(window.InfoNames(), rows);
    for (int module = 0; module < Names.size(); ++module)
        QCOMPARE(window.tek->InfoView->mapFromSource(window.tek->Info->index(module, 0)).isValid(),
                 rows.contains(Names[module]));

    window.Bar().Edit->selectAll();
    QTest::keyClick(window.Bar().Edit, Qt::Key_Backspace);
    QCOMPARE(window.Count(), QString());
    QCOMPARE(window.InfoNames(), Names);
    QCOMPARE(recorder.texts, QStringList{});
}

// Enter/F3 and Shift+Enter/Shift+F3 go round the matches, bringing each
// one's category and sheet to the front with the match selected; typing on a
// sheet follows the text from that sheet on.
void tst_Find::nextAndPrevious()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    FindWindow window(catalog);
    QVERIFY(window.tek->Sheet(B53A) == nullptr);

    struct Step {
        QString typed; // typed over the find text, or empty for a key
        int key;
        Qt::KeyboardModifiers modifiers;
        QString count;
        QString inFront;
        QString selected; // the memo's selected text, or "row N" of the price list
    };
    const Step steps[] = {
        {"dual", 0, {}, "0 of 3", "Info", ""},
        {"", Qt::Key_Return, {}, "1 of 3", "7A18", "Dual"},
        {"", Qt::Key_Return, {}, "2 of 3", "7B53A", "Dual"},
        {"", Qt::Key_Enter, {}, "3 of 3", "7B53A", "DUAL"},
        {"", Qt::Key_F3, {}, "1 of 3", "7A18", "Dual"},
        {"", Qt::Key_F3, Qt::ShiftModifier, "3 of 3", "7B53A", "DUAL"},
        {"", Qt::Key_Return, Qt::ShiftModifier, "2 of 3", "7B53A", "Dual"},
        {"acme", 0, {}, "2 of 2", "7B53A", "row 0"},
        {"", Qt::Key_Return, {}, "1 of 2", "7A18", "row 0"},
        {QString::fromUtf8("\u00C9B\u00C8NE"), 0, {}, "1 of 1", "7A26", "row 0"},
        {"deux voies", 0, {}, "1 of 1", "7A26", "deux voies"},
    };
    for (const Step& step : steps) {
        if (!step.typed.isEmpty())
            window.Find(step.typed);
        else
            QTest::keyClick(window.Bar().Edit, Qt::Key(step.key), step.modifiers);
        const QString where = step.typed + QLatin1Char(' ') + step.count;
        QVERIFY2(window.Count() == step.count, qPrintable(where + " got " + window.Count()));
        QVERIFY2(window.InFront() == step.inFront, qPrintable(where + " got " + window.InFront()));
        if (step.inFront == QLatin1String("Info"))
            continue;
        const ModuleSheet* sheet = window.tek->Sheet(int(Names.indexOf(step.inFront)));
        const QString selected = step.selected.startsWith(QLatin1String("row "))
            ? QStringLiteral("row %1").arg(sheet->SelectedRow())
            : sheet->Memo->textCursor().selectedText();
        QVERIFY2(selected == step.selected, qPrintable(where + " got " + selected));
        QVERIFY(window.Bar().Edit->hasFocus());
    }
    QCOMPARE(recorder.texts, QStringList{});
}

void tst_Find::escapeRestoresTheInfoList()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    FindWindow window(catalog);
    QVERIFY(window.Bar().isHidden());
    window.tek->InfoList->setFocus();

    window.Find("acme");
    QCOMPARE(window.InfoNames(), (QStringList{"7A18", "7B53A"}));
    QTest::keyClick(window.Bar().Edit, Qt::Key_Escape);
    QVERIFY(window.Bar().isHidden());
    QCOMPARE(window.InfoNames(), Names);
    QCOMPARE(window.tek->Page->currentIndex(), 0);
    QVERIFY(window.tek->InfoList->hasFocus());

    // Opened again, it holds its text, selected, and filters again.
    QTest::keyClick(window.tek.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(window.Bar().Edit->selectedText(), QStringLiteral("acme"));
    QCOMPARE(window.InfoNames(), (QStringList{"7A18", "7B53A"}));
    QCOMPARE(recorder.texts, QStringList{});
}

// The search runs over the model: a memo typed into but not yet saved, and
// an offer added while the bar is open, are found.
void tst_Find::findsWhatWasEdited()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    FindWindow window(catalog);

    window.Find("zeta");
    QCOMPARE(window.Count(), QStringLiteral("0 of 0"));
    QPlainTextEdit* memo = window.Sheet(D15)->Memo;
    memo->setFocus();
    QTest::keyClicks(memo, "Zeta probe");
    QTRY_COMPARE(window.Count(), QStringLiteral("0 of 1"));

    ModuleSheet* sheet = window.Sheet(A18);
    sheet->SelectRow(0);
    Answer answer(fixture::Typing(QString::fromUtf8("Z\u00E9ta Corp"), "5", true));
    QTest::keyClick(sheet->PriceList, Qt::Key_Insert);
    QVERIFY(answer.Shown());
    QTRY_COMPARE(window.Count(), QStringLiteral("0 of 2"));
    QCOMPARE(window.InfoNames(), (QStringList{"7A18", "7D15"}));

    QTest::keyClick(window.Bar().Edit, Qt::Key_Return);
    QCOMPARE(window.InFront(), QStringLiteral("7A18"));
    QCOMPARE(window.tek->Sheet(A18)->SelectedRow(), 2);
    QTest::keyClick(window.Bar().Edit, Qt::Key_Return);
    QCOMPARE(window.InFront(), QStringLiteral("7D15"));
    QCOMPARE(window.tek->Sheet(D15)->Memo->textCursor().selectedText(), QStringLiteral("Zeta"));

    // Stepped on before the search an edit made due has run: it runs first.
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, " and zeta");
    QTest::keyClick(window.Bar().Edit, Qt::Key_Return);
    QCOMPARE(window.Count(), QStringLiteral("3 of 3"));
    QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("zeta"));
    QCOMPARE(recorder.texts, QStringList{});
}

// A description with thousands of matches of one text: counted, and each
// found where it is when gone to, the last one first. The folded text keeps
// where its characters came from as runs, not an index per character.
void tst_Find::longDescription()
{
    const int lines = 3000;
    std::string text;
    for (int line = 0; line < lines; ++line)
        text += "\xED\x95\x9C\xEA\xB8\x80 line " + std::to_string(line) + "\r\n"; // two Hangul syllables
    const fixture::Catalog catalog(Names, {{"Disc/7D15.txt", QByteArray::fromStdString(text)}});
    fixture::ErrorRecorder recorder;
    FindWindow window(catalog);

    const QString memoText = sheet::TextForMemo(QString::fromStdString(text));
    const FoldedText folded = Fold(memoText);
    QVERIFY2(folded.runs.size() <= std::size_t(4 * lines), qPrintable(QString::number(folded.runs.size())));

    window.Find("line");
    QCOMPARE(window.Count(), QStringLiteral("0 of %1").arg(lines));
    const QString found = QStringLiteral("line");
    const auto selection = [&] {
        const QTextCursor cursor = window.tek->Sheet(D15)->Memo->textCursor();
        return std::pair(cursor.selectionStart(), cursor.selectedText());
    };
    QTest::keyClick(window.Bar().Edit, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(window.Count(), QStringLiteral("%1 of %1").arg(lines));
    QCOMPARE(window.InFront(), QStringLiteral("7D15"));
    QCOMPARE(selection(), std::pair(int(memoText.lastIndexOf(found)), found));
    QTest::keyClick(window.Bar().Edit, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selection(), std::pair(int(memoText.lastIndexOf(found, memoText.lastIndexOf(found) - 1)), found));
    QTest::keyClick(window.Bar().Edit, Qt::Key_F3);
    QTest::keyClick(window.Bar().Edit, Qt::Key_F3);
    QCOMPARE(window.Count(), QStringLiteral("1 of %1").arg(lines));
    QCOMPARE(selection(), std::pair(int(memoText.indexOf(found)), found));

    // Every match, located, is the text found, in order.
    const std::vector<FindMatch> matches = window.Bar().Matches();
    QCOMPARE(int(matches.size()), lines);
    int previous = -1;
    for (const FindMatch& match : matches) {
        QCOMPARE(memoText.mid(match.start, match.length), found);
        QVERIFY(match.start > previous);
        previous = match.start;
    }
    QCOMPARE(recorder.texts, QStringList{});
}

QTEST_MAIN(tst_Find)
#include "tst_Find.moc"
