// The price list keys, pressed for real on the window built from a fixture
// catalog, with the vendor dialog answered by queued clicks; then the window
// is closed and the price file checked byte for byte.
#include "EditingFixture.h"

#include "info/InfoModel.h"

#include <QAction>
#include <QScrollBar>

using fixture::Answer;

namespace {

// Two quirks of the reader are exercised here: quoted fields that hold commas and spaces, and a
// third field after the price. "Cobalt" is quoted only here; threeWritten has it bare, so any test
// row whose file equals threeWritten proves the list was written out again.
const QByteArray ThreeRows = "Acme,100\r\n\"Bay Surplus\",\"1,250.00\",used\r\n\"Cobalt\",75\r\n";

// A vendor-only row fails the summary, which ends start-up, so "Solo" comes
// last.
enum Module { Blank, Three, One, Solo };

// Builds a fresh catalog each time it is called, so no test sees another's edits. Blank gets no
// price file at all, and the module order must match the Module enum and ModuleNames.
fixture::Catalog MakeCatalog()
{
    return fixture::Catalog({"Blank", "Three", "One", "Solo"},
                            {{"Prices/Three.txt", ThreeRows},
                             {"Prices/One.txt", "Acme,100\r\n"},
                             {"Prices/Solo.txt", "Solo\r\n"}});
}

// Indexed by a Module value to find a module's price file, so it must stay in the enum's order.
const char* const ModuleNames[] = {"Blank", "Three", "One", "Solo"};

// Yields -1 when nothing is selected, which is what the data rows expect after an empty list or no
// selection.
int SelectedIndex(const ModuleSheet& sheet)
{
    return sheet.SelectedRow();
}

} // namespace

class tst_PriceEditing : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void holdingDeleteEmptiesTheList();
    void insertDoesNotScroll();
    void contextMenuCommands();
};

// Each row is a single key press on one module's price list. It states the dialog's answer, the
// rows and selection that follow, the summary columns, the reported errors and the price file
// after close.
void tst_PriceEditing::keys_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("select");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("dialog");  // the vendor dialog must open
    QTest::addColumn<bool>("ok");      // ... and is answered with OK, else Cancel
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("price");
    // Each row is "vendor|price|extra…" as fixture::Rows gives it. "|" is an offer whose vendor
    // and price are both empty.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("info");   // low, low vendor, high, high vendor
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QByteArray>("file");    // after close; null: untouched

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QStringList threeRows{"Acme|100", "Bay Surplus|1,250.00|used", "Cobalt|75"};
    // Lowest and highest prices of the three rows: 75 from Cobalt is below 100 and 1,250.00, and
    // Bay Surplus is the highest.
    const QStringList threeInfo{"75", "Cobalt", "1,250.00", "Bay Surplus"};
    const QByteArray threeWritten = "Acme,100\r\n\"Bay Surplus\",\"1,250.00\",used\r\nCobalt,75\r\n";
    const QStringList noInfo{"", "", "", ""};

    // Blank starts with no price file, so `before` is read from a missing path and the file must
    // appear at close.
    QTest::newRow("Insert creates the price file of a module without one")
        << int(Blank) << -1 << int(Qt::Key_Insert) << none << true << true << "Zeta" << "5"
        << QStringList{"Zeta|5"} << 0 << true << QStringList{"5", "Zeta", "5", "Zeta"} << QStringList{}
        << QByteArray("Zeta,5\r\n");
    // The new row goes to the end even though row 0 is selected, hence selected 3. Both of its
    // fields are written quoted, like "Bay Surplus".
    QTest::newRow("Ctrl+Insert appends, selects the new row")
        << int(Three) << 0 << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << true
        << "Dyna Corp" << "2,000"
        << (threeRows + QStringList{"Dyna Corp|2,000"}) << 3 << true
        << QStringList{"75", "Cobalt", "2,000", "Dyna Corp"} << QStringList{}
        << QByteArray(threeWritten + "\"Dyna Corp\",\"2,000\"\r\n");
    // The rows stay as they were, yet the file is rewritten: threeWritten differs from ThreeRows
    // in the unquoted Cobalt.
    QTest::newRow("Insert then Cancel still marks the prices changed")
        << int(Three) << 1 << int(Qt::Key_Insert) << none << true << false << "Dyna" << "1"
        << threeRows << 1 << true << threeInfo << QStringList{} << threeWritten;
    // With Bay at 99, the high becomes Acme at 100, and the low stays Cobalt at 75.
    QTest::newRow("Return edits vendor and price, keeps the extra fields")
        << int(Three) << 1 << int(Qt::Key_Return) << none << true << true << "Bay" << "99"
        << QStringList{"Acme|100", "Bay|99|used", "Cobalt|75"} << 1 << true
        << QStringList{"75", "Cobalt", "100", "Acme"} << QStringList{}
        << QByteArray("Acme,100\r\nBay,99,used\r\nCobalt,75\r\n");
    QTest::newRow("Shift+Enter acts as Return, Cancel keeps the row")
        << int(Three) << 2 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier)
        << true << false << "X" << "1"
        << threeRows << 2 << true << threeInfo << QStringList{} << threeWritten;
    QTest::newRow("Return without a selection opens nothing, still marks")
        << int(Three) << -1 << int(Qt::Key_Return) << none << false << false << "" << ""
        << threeRows << -1 << true << threeInfo << QStringList{} << threeWritten;
    // The vendor-only row raises the error before any dialog. Because pricesChanged stays false,
    // the null file means it is left as it was.
    QTest::newRow("Return on a vendor-only row fails before the dialog")
        << int(Solo) << 0 << int(Qt::Key_Return) << none << false << false << "" << ""
        << QStringList{"Solo"} << 0 << false << noInfo << QStringList{"List index out of bounds (0)"}
        << QByteArray();
    QTest::newRow("Delete of the middle row selects the row that followed")
        << int(Three) << 1 << int(Qt::Key_Delete) << none << false << false << "" << ""
        << QStringList{"Acme|100", "Cobalt|75"} << 1 << true
        << QStringList{"75", "Cobalt", "100", "Acme"} << QStringList{}
        << QByteArray("Acme,100\r\nCobalt,75\r\n");
    QTest::newRow("Shift+Delete of the last row selects the new last")
        << int(Three) << 2 << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << false
        << "" << ""
        << QStringList{"Acme|100", "Bay Surplus|1,250.00|used"} << 1 << true
        << QStringList{"100", "Acme", "1,250.00", "Bay Surplus"} << QStringList{}
        << QByteArray("Acme,100\r\n\"Bay Surplus\",\"1,250.00\",used\r\n");
    // Deleting the only row leaves nothing to select (-1) and nothing for the summary, so all four
    // info cells are empty.
    QTest::newRow("Delete of the only row writes an empty file")
        << int(One) << 0 << int(Qt::Key_Delete) << none << false << false << "" << ""
        << QStringList{} << -1 << true << noInfo << QStringList{} << QByteArray("");
    // An empty but non-null QByteArray, unlike the null one, requires the file to exist and be
    // empty after close.
    QTest::newRow("Delete on an empty list creates an empty file")
        << int(Blank) << -1 << int(Qt::Key_Delete) << none << false << false << "" << ""
        << QStringList{} << -1 << true << noInfo << QStringList{} << QByteArray("");
    // The empty price cannot be summed, so the error is reported. The info cells are not compared
    // when errors are expected.
    QTest::newRow("empty vendor and price are kept, then the summary fails")
        << int(One) << 0 << int(Qt::Key_Insert) << none << true << true << "" << ""
        << QStringList{"Acme|100", "|"} << 1 << true << noInfo
        << QStringList{"'' is not a valid floating point value."} << QByteArray("Acme,100\r\n,\r\n");
    // A null file here means closing must leave the price file untouched, because nothing was
    // marked changed.
    QTest::newRow("other keys are ignored")
        << int(Three) << 1 << int(Qt::Key_F5) << none << false << false << "" << ""
        << threeRows << 1 << false << threeInfo << QStringList{} << QByteArray();
}

void tst_PriceEditing::keys()
{
    QFETCH(int, module);
    QFETCH(int, select);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, dialog);
    QFETCH(bool, ok);
    QFETCH(QString, vendor);
    QFETCH(QString, price);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(bool, changed);
    QFETCH(QStringList, info);
    QFETCH(QStringList, errors);
    QFETCH(QByteArray, file);

    fixture::Catalog catalog = MakeCatalog();
    const QString pricesPath = catalog.PricesPath(ModuleNames[module]);
    // Read before the window opens, so rows with a null `file` can check that closing left the
    // bytes alone.
    const QByteArray before = fixture::ReadFile(pricesPath);
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    ModuleSheet* sheet = window.Sheet(module);
    QVERIFY(sheet);
    QTreeView* list = sheet->PriceList;
    // A select of -1 stands for no selection, as used by the Blank and "without a selection" rows.
    sheet->SelectRow(select);
    list->setFocus();
    recorder.texts.clear(); // start-up's own reports (the vendor-only row) are not this key's
    recorder.files.clear();

    // Set up before the press so it is in place if the key opens the vendor dialog. For rows where
    // dialog is false, Shown() must stay false.
    Answer answer(fixture::Typing(vendor, price, ok));
    QTest::keyClick(list, Qt::Key(key), modifiers);
    QTest::qWait(0); // lets an answer meant for no dialog run, and find none

    QCOMPARE(answer.Shown(), dialog);
    QVERIFY(!answer.LeftOpen());
    // This compares the document's rows; the next check compares what the list shows.
    QCOMPARE(fixture::Rows(*window.tek, module), rows);
    // The list shows each offer's vendor and price cell (empty when it has none).
    QStringList shown;
    for (const QString& row : rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        // value() yields an empty string for a missing cell. For example, "Solo" shows as "Solo|".
        shown << cells.value(0) + QLatin1Char('|') + cells.value(1);
    }
    QCOMPARE(fixture::ShownRows(list), shown);
    QCOMPARE(SelectedIndex(*sheet), selected);
    QCOMPARE(window.Data(module).pricesChanged, changed);
    QCOMPARE(recorder.texts, errors);
    // None of these messages names a file: the report adds the price file.
    QCOMPARE(recorder.files, QStringList(errors.size(), pricesPath));
    // A failed summary is already covered by `errors`, so the summary columns are only meaningful
    // without one.
    if (errors.isEmpty()) {
        QStringList cells;
        // Relies on the columns from LowPrice to HighVendor running in the order low, low vendor,
        // high, high vendor.
        for (int column = InfoModel::LowPrice; column <= InfoModel::HighVendor; ++column)
            cells << window.tek->Info->index(module, column).data().toString();
        QCOMPARE(cells, info);
    }

    recorder.texts.clear();
    // Closing is what writes the price file. Any message raised during close fails the row.
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(fixture::ReadFile(pricesPath), file.isNull() ? before : file);
}

// Presses without a release, as a held key repeats. Starting at row 1, Bay goes, then Cobalt takes
// row 1 and goes, then Acme. The fourth press on the empty list changes nothing.
void tst_PriceEditing::holdingDeleteEmptiesTheList()
{
    fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    ModuleSheet* sheet = window.Sheet(Three);
    QTreeView* list = sheet->PriceList;
    sheet->SelectRow(1);

    // Auto-repeat: the rows after the selection go first, then those before.
    QStringList seen;
    for (int press = 0; press < 4; ++press) {
        QTest::keyPress(list, Qt::Key_Delete);
        seen << fixture::ShownRows(list).join(QLatin1Char(' '));
    }
    QTest::keyRelease(list, Qt::Key_Delete);
    QCOMPARE(seen, (QStringList{"Acme|100 Cobalt|75", "Acme|100", "", ""}));
    QCOMPARE(SelectedIndex(*sheet), -1);
}

void tst_PriceEditing::insertDoesNotScroll()
{
    // The file has 200 lines, "Vendor0,1" up to "Vendor199,200": enough to need a scroll bar.
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "Vendor" + QByteArray::number(i) + "," + QByteArray::number(i + 1) + "\r\n";
    fixture::Catalog catalog({"Many"}, {{"Prices/Many.txt", many}});
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    ModuleSheet* sheet = window.Sheet(0);
    QTreeView* list = sheet->PriceList;
    // Until the window is shown, the list has no height, so the scroll bar's range would not yet
    // reflect its rows.
    QVERIFY(QTest::qWaitForWindowExposed(window.tek.get()));
    sheet->SelectRow(0);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    QCOMPARE(list->verticalScrollBar()->value(), 0);

    Answer answer(fixture::Typing("New", "1", true));
    QTest::keyClick(list, Qt::Key_Insert);
    QVERIFY(answer.Shown());
    // The new offer lands at index 200, past the last visible row, yet the view must not follow
    // it.
    QCOMPARE(SelectedIndex(*sheet), 200);
    // Lets queued scroll work run before the scroll position is read.
    QTest::qWait(0);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    QCOMPARE(recorder.texts, QStringList{});
}

// The price list's menu runs the keys' commands and the document's undo,
// captioned with what they undo; Edit needs a selected row.
void tst_PriceEditing::contextMenuCommands()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder; // Solo's summary fails at start-up
    fixture::Window window(catalog);
    ModuleSheet* sheet = window.Sheet(Three);
    QTreeView* list = sheet->PriceList;
    // Lists the list's actions in order, writing a separator as "-" and marking a disabled action
    // with " (off)".
    const auto menu = [list] {
        QStringList captions;
        for (const QAction* action : list->actions())
            captions << (action->isSeparator() ? QStringLiteral("-")
                                               : action->text() + (action->isEnabled() ? "" : " (off)"));
        return captions;
    };
    // Snapshot of Three's rows, used to prove that undoing all three edits restores them.
    const QStringList rows = fixture::Rows(*window.tek, Three);

    list->selectionModel()->clearSelection();
    // Edit Offer is off here only because the selection was just cleared; Undo and Redo are off
    // because nothing has been done yet.
    QCOMPARE(menu(), (QStringList{"Add Offer…", "Edit Offer… (off)", "Delete Offer", "-", "Undo (off)",
                                  "Redo (off)", "-", "Offers Chart…"}));

    sheet->SelectRow(1);
    {
        Answer answer(fixture::Typing("Bay", "900", true));
        fixture::Trigger(list, QStringLiteral("Edit Offer…"));
        QVERIFY(answer.Shown());
    }
    QCOMPARE(fixture::Rows(*window.tek, Three)[1], QStringLiteral("Bay|900|used"));
    {
        Answer answer(fixture::Typing("Dune", "50", true));
        fixture::Trigger(list, QStringLiteral("Add Offer…"));
        QVERIFY(answer.Shown());
    }
    QCOMPARE(fixture::Rows(*window.tek, Three).size(), 4);
    // Positions 4 and 5 of the menu are Undo and Redo, whose captions name the command at the top
    // of each stack.
    QCOMPARE(menu().mid(4, 2), (QStringList{"Undo Add Offer", "Redo (off)"}));

    sheet->SelectRow(0);
    fixture::Trigger(list, QStringLiteral("Delete Offer"));
    QCOMPARE(fixture::Rows(*window.tek, Three),
             (QStringList{"Bay|900|used", "Cobalt|75", "Dune|50"}));

    // Undoes in reverse order. Each caption only exists while its command is the next one to undo,
    // so the order is required.
    for (const QString undo : {"Undo Delete Offer", "Undo Add Offer", "Undo Edit Offer"})
        fixture::Trigger(list, undo);
    QCOMPARE(fixture::Rows(*window.tek, Three), rows);
    // Once every edit is undone, Undo is off and Redo offers the first edit again.
    QCOMPARE(menu().mid(4, 2), (QStringList{"Undo (off)", "Redo Edit Offer"}));
    fixture::Trigger(list, QStringLiteral("Redo Edit Offer"));
    QCOMPARE(fixture::Rows(*window.tek, Three)[1], QStringLiteral("Bay|900|used"));
    // The flag stays set after undo and redo, so closing would still write the file.
    QVERIFY(window.Data(Three).pricesChanged);
}

QTEST_MAIN(tst_PriceEditing)
#include "tst_PriceEditing.moc"
