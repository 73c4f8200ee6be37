// The catalog document in the window: one module listed on two pages shares
// its files, so every edit made through either listing (the price list keys,
// typing, a recovered journal) shows on both sheets, both Info rows and in
// find, while typing not yet committed stays where it was typed.
#include "EditingFixture.h"

#include "find/FindBar.h"
#include "info/InfoModel.h"
#include "sheet/PriceListModel.h"
#include "sheet/SheetText.h"

#include "catalog/Journal.h"
#include "ui/PathBytes.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <set>

using fixture::Answer;

namespace {

// Module 0 and 2 are one module, "A", listed on two pages.
fixture::Catalog SharedCatalog()
{
    fixture::Catalog catalog({}, {{"Prices/A.txt", "Acme,300\r\nBolt,200\r\n"}, {"Disc/A.txt", "Dual"}});
    fixture::WriteFile(catalog.ListPath(), "Page,One\r\nTab,A\r\nTab,B\r\nPage,Two\r\nTab,A\r\n");
    return catalog;
}

QStringList InfoCells(const TTek& tek, int module)
{
    QStringList cells;
    for (int column = InfoModel::LowPrice; column <= InfoModel::HighVendor; ++column)
        cells << tek.Info->index(module, column).data().toString();
    return cells;
}

std::set<int> MatchedModules(FindBar& find)
{
    std::set<int> modules;
    for (const FindMatch& match : find.Matches())
        modules.insert(match.module);
    return modules;
}

} // namespace

class tst_CatalogDocument : public QObject {
    Q_OBJECT

private slots:
    void bothListingsFollow_data();
    void bothListingsFollow();
    void typingIsKeptWhileASharerChanges();
    void recoveredOffersReachBothListings();
    void undoAndRedo_data();
    void undoAndRedo();
    void memoKeepsItsOwnUndo();
};

void tst_CatalogDocument::bothListingsFollow_data()
{
    QTest::addColumn<int>("listing");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("word"); // searched before the edit
    QTest::addColumn<bool>("found");   // in both listings after it

    QTest::newRow("Insert on the first") << 0 << "insert" << QStringList{"Acme|300", "Bolt|200", "Zeta|150"}
                                         << QStringList{"150", "Zeta", "300", "Acme"} << "Zeta" << true;
    QTest::newRow("Return on the second") << 2 << "edit" << QStringList{"Zeta|400", "Bolt|200"}
                                          << QStringList{"200", "Bolt", "400", "Zeta"} << "Zeta" << true;
    QTest::newRow("Delete on the second") << 2 << "delete" << QStringList{"Bolt|200"}
                                          << QStringList{"200", "Bolt", "200", "Bolt"} << "Acme" << false;
    QTest::newRow("typing on the first") << 0 << "type" << QStringList{"Acme|300", "Bolt|200"}
                                         << QStringList{"200", "Bolt", "300", "Acme"} << "Zebra" << true;
}

void tst_CatalogDocument::bothListingsFollow()
{
    QFETCH(int, listing);
    QFETCH(QString, edit);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, cells);
    QFETCH(QString, word);
    QFETCH(bool, found);

    fixture::Catalog catalog = SharedCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    ModuleSheet* sheets[] = {window.Sheet(0), nullptr, window.Sheet(2)};
    QVERIFY(sheets[0] != sheets[2] && window.tek->Sheet(0) == sheets[0]);
    FindBar& find = *window.tek->Find;
    find.Open();
    find.Edit->setText(word);
    QCOMPARE(MatchedModules(find), found ? std::set<int>() : (std::set<int>{0, 2}));

    QSignalSpy edited(&window.tek->Document, &CatalogDocument::edited);
    ModuleSheet* sheet = window.Sheet(listing);
    if (edit == "type") {
        sheet->Memo->moveCursor(QTextCursor::End);
        fixture::TypeText(sheet->Memo, " zebra");
    } else {
        sheet->SelectRow(0);
        const auto key = edit == "insert" ? Qt::Key_Insert : edit == "edit" ? Qt::Key_Return : Qt::Key_Delete;
        Answer answer(fixture::Typing("Zeta", edit == "insert" ? "150" : "400", true));
        QTest::keyClick(sheet->PriceList, key);
        QCOMPARE(answer.Shown(), edit != "delete");
    }
    QCOMPARE(recorder.texts, QStringList());
    QVERIFY(!edited.isEmpty());

    for (const int module : {0, 2}) {
        QCOMPARE(fixture::ShownRows(sheets[module]->PriceList), rows);
        QCOMPARE(fixture::Rows(*window.tek, module), rows);
        QCOMPARE(InfoCells(*window.tek, module), cells);
        QCOMPARE(window.Data(module).pricesChanged, edit != "type");
        QCOMPARE(window.Data(module).descriptionChanged, edit == "type");
    }
    QTRY_COMPARE(MatchedModules(find), found ? (std::set<int>{0, 2}) : std::set<int>());
}

// A sheet follows its sharer's typing and edits, but what was typed into it
// and not yet committed is never replaced; the last text committed is saved.
void tst_CatalogDocument::typingIsKeptWhileASharerChanges()
{
    fixture::Catalog catalog = SharedCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    ModuleSheet* first = window.Sheet(0);
    ModuleSheet* second = window.Sheet(2);
    second->Memo->moveCursor(QTextCursor::End);
    fixture::TypeText(second->Memo, " second");
    first->Memo->moveCursor(QTextCursor::End);
    fixture::TypeText(first->Memo, " first");
    QCOMPARE(sheet::MemoText(*second->Memo), QStringLiteral("Dual second"));
    first->CommitMemo();
    QCOMPARE(sheet::MemoText(*second->Memo), QStringLiteral("Dual second"));
    // The first has nothing uncommitted now: it shows what the second commits.
    second->CommitMemo();
    QCOMPARE(sheet::MemoText(*first->Memo), QStringLiteral("Dual second"));
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList());
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("Dual second"));
}

// Recovery edits through the document: after a journal taken with an offer
// deleted, both listings hold the same rows, so an edit on the second (which
// once aborted the program) works, and both Info rows agree.
void tst_CatalogDocument::recoveredOffersReachBothListings()
{
    fixture::Catalog catalog = SharedCatalog();
    catalog::Catalog crashed;
    crashed.Load(ui::PathBytes(catalog.ListPath()));
    crashed.DeleteOffer(0, 0);
    crashed.MarkPricesChanged(0);
    const catalog::Journal journal =
        catalog::EncodeSnapshot(catalog::TakeSnapshot(crashed, catalog::AbsolutePath(crashed.file)), 1700000000);

    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    ModuleSheet* first = window.Sheet(0);
    ModuleSheet* second = window.Sheet(2);
    first->SelectRow(1);
    QSignalSpy edited(&window.tek->Document, &CatalogDocument::edited);
    const catalog::RecoveryOutcome outcome = window.tek->Document.ApplyJournal(journal);
    QCOMPARE(outcome.recovered.size(), std::size_t(1));
    QCOMPARE(edited.size(), 1);
    for (ModuleSheet* sheet : {first, second})
        QCOMPARE(fixture::ShownRows(sheet->PriceList), QStringList{"Bolt|200"});
    QCOMPARE(first->SelectedRow(), 0); // the selection stays within the rows left
    QCOMPARE(InfoCells(*window.tek, 0), InfoCells(*window.tek, 2));

    second->SelectRow(0);
    QTest::keyClick(second->PriceList, Qt::Key_Delete);
    QCOMPARE(recorder.texts, QStringList());
    for (ModuleSheet* sheet : {first, second})
        QCOMPARE(fixture::ShownRows(sheet->PriceList), QStringList());
    QCOMPARE(InfoCells(*window.tek, 0), (QStringList{"", "", "", ""}));
    QCOMPARE(InfoCells(*window.tek, 2), (QStringList{"", "", "", ""}));
    QVERIFY(window.tek->close());
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), QByteArray(""));
}

void tst_CatalogDocument::undoAndRedo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("selected"); // before the key
    QTest::addColumn<QStringList>("edited");
    QTest::addColumn<int>("selectedAfter");

    const QStringList rows{"Acme|300", "Bolt|200"};
    QTest::newRow("Insert") << int(Qt::Key_Insert) << true << 0 << QStringList{"Acme|300", "Bolt|200", "Zeta|150"} << 2;
    QTest::newRow("Insert, Cancel") << int(Qt::Key_Insert) << false << 1 << rows << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << true << 1 << QStringList{"Acme|300", "Zeta|150"} << 1;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << true << 0 << QStringList{"Bolt|200"} << 0;
    QTest::newRow("Delete the last") << int(Qt::Key_Delete) << true << 1 << QStringList{"Acme|300"} << 0;
}

// Ctrl+Z puts back the rows and the selection of before the key, redo the
// edit's; both count as edits, on both listings of the module, and what is
// saved is what the list shows.
void tst_CatalogDocument::undoAndRedo()
{
    QFETCH(int, key);
    QFETCH(bool, ok);
    QFETCH(int, selected);
    QFETCH(QStringList, edited);
    QFETCH(int, selectedAfter);
    const QStringList rows{"Acme|300", "Bolt|200"};

    fixture::Catalog catalog = SharedCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    window.tek->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.tek.get()));
    ModuleSheet* other = window.Sheet(2);
    ModuleSheet* sheet = window.Sheet(0);
    sheet->PriceList->setFocus();
    sheet->SelectRow(selected);
    {
        Answer answer(fixture::Typing("Zeta", "150", ok));
        QTest::keyClick(sheet->PriceList, Qt::Key(key));
    }
    // Offscreen, the window is not made active again after the dialog.
    QApplication::setActiveWindow(window.tek.get());
    sheet->PriceList->setFocus();
    QCOMPARE(fixture::ShownRows(sheet->PriceList), edited);
    QCOMPARE(sheet->SelectedRow(), selectedAfter);

    QTest::keyClick(sheet->PriceList, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture::ShownRows(sheet->PriceList), rows);
    QCOMPARE(fixture::ShownRows(other->PriceList), rows);
    QCOMPARE(InfoCells(*window.tek, 2), (QStringList{"200", "Bolt", "300", "Acme"}));
    QCOMPARE(sheet->SelectedRow(), selected);
    QVERIFY(window.Data(0).pricesChanged && window.Data(2).pricesChanged);

    window.tek->Document.Redo();
    QCOMPARE(fixture::ShownRows(other->PriceList), edited);
    QCOMPARE(window.tek->Sheet(0)->SelectedRow(), selectedAfter);
    window.tek->Document.Undo();
    QCOMPARE(recorder.texts, QStringList());
    QVERIFY(window.tek->close());
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), QByteArray("Acme,300\r\nBolt,200\r\n"));
}

// Ctrl+Z in the memo undoes its typing, not the last offer edit.
void tst_CatalogDocument::memoKeepsItsOwnUndo()
{
    fixture::Catalog catalog = SharedCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    window.tek->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.tek.get()));
    ModuleSheet* sheet = window.Sheet(0);
    sheet->SelectRow(0);
    QTest::keyClick(sheet->PriceList, Qt::Key_Delete);
    sheet->Memo->setFocus();
    sheet->Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(sheet->Memo, "x");
    QTest::keyClick(sheet->Memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(sheet::MemoText(*sheet->Memo), QStringLiteral("Dual"));
    QCOMPARE(fixture::ShownRows(sheet->PriceList), QStringList{"Bolt|200"});
    QCOMPARE(window.tek->Document.UndoStack().undoText(), QStringLiteral("Delete Offer"));
    QCOMPARE(recorder.texts, QStringList());
}

QTEST_MAIN(tst_CatalogDocument)
#include "tst_CatalogDocument.moc"
