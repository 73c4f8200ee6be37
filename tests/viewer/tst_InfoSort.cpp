// Sorting the Info list by clicking its column headers: prices by the
// summary's number rule, empty cells last either way, back to file order on
// the third click; and the order is the list's alone: double-clicks still
// reach their module, and saving walks and writes exactly as unsorted.
#include "EditingFixture.h"

#include "info/InfoModel.h"
#include "info/InfoSort.h"
#include "tabs/PageControl.h"

#include "catalog/Number.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPlainTextEdit>

using fixture::Answer;

namespace {

// Low / high per module: A 1,250.00 / 1,250.00, B 90 / 90, C 300 / 2000,
// D none, E -5 / none (no price of -1 or less is ever the high), F 90.0 / 90.0
// (equal to B's).
fixture::Catalog MakeCatalog()
{
    return fixture::Catalog({"A", "B", "C", "D", "E", "F"}, {{"Prices/A.txt", "Acme,\"1,250.00\"\r\n"},
                                                              {"Prices/B.txt", "bolt,90\r\n"},
                                                              {"Prices/C.txt", "Cobalt,300\r\nacme,2000\r\n"},
                                                              {"Prices/E.txt", "Eve,-5\r\n"},
                                                              {"Prices/F.txt", "Bolt,90.0\r\n"}});
}

// The module names in the order the list shows them, as one text.
QString ShownOrder(const TTek& tek)
{
    QString order;
    const QAbstractItemModel* rows = tek.InfoList->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        order += rows->index(row, 0).data().toString();
    return order;
}

void ClickHeader(const TTek& tek, int column)
{
    QHeaderView* header = tek.InfoList->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// B's first offer edited through the vendor dialog to "bolt" at price; false
// when the dialog was not shown.
bool EditFirstOfferOfB(fixture::Window& window, const char* price)
{
    ModuleSheet* sheet = window.Sheet(1);
    sheet->SelectRow(0);
    Answer answer(fixture::Typing("bolt", price, true));
    QTest::keyClick(sheet->PriceList, Qt::Key_Return);
    return answer.Shown();
}

} // namespace

class tst_InfoSort : public QObject {
    Q_OBJECT

private slots:
    void init() { catalog::SetDecimalSeparator('.'); }

    void headerClicks_data();
    void headerClicks();
    void sortedRowsLeadToTheirModule();
    void anEditedRowSortsByItsNewPrice();
    void orderIsAViewOnly_data();
    void orderIsAViewOnly();
};

void tst_InfoSort::headerClicks_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("ascending");
    QTest::addColumn<QString>("descending");

    // As text, the low prices would sort -5, 1,250.00, 300, 90, 90.0.
    QTest::newRow("low price by number") << int(InfoModel::LowPrice) << "EBFCAD" << "ACBFED";
    QTest::newRow("high price, empty cells last") << int(InfoModel::HighPrice) << "BFACDE" << "CABFDE";
    QTest::newRow("vendor without regard to case") << int(InfoModel::LowVendor) << "ABFCED" << "ECBFAD";
    QTest::newRow("module") << int(InfoModel::ModuleColumn) << "ABCDEF" << "FEDCBA";
}

void tst_InfoSort::headerClicks()
{
    QFETCH(int, column);
    QFETCH(QString, ascending);
    QFETCH(QString, descending);

    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    QVERIFY(QTest::qWaitForWindowExposed(window.tek.get()));
    const QHeaderView* header = window.tek->InfoList->header();
    QCOMPARE(ShownOrder(*window.tek), QStringLiteral("ABCDEF"));
    QVERIFY(!header->isSortIndicatorShown());

    ClickHeader(*window.tek, column);
    QCOMPARE(ShownOrder(*window.tek), ascending);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickHeader(*window.tek, column);
    QCOMPARE(ShownOrder(*window.tek), descending);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickHeader(*window.tek, column);
    QCOMPARE(ShownOrder(*window.tek), QStringLiteral("ABCDEF"));
    QVERIFY(!header->isSortIndicatorShown());

    // Another column, while sorted, starts ascending on it.
    ClickHeader(*window.tek, column);
    const int other = column == InfoModel::LowPrice ? InfoModel::HighPrice : InfoModel::LowPrice;
    ClickHeader(*window.tek, other);
    QCOMPARE(header->sortIndicatorSection(), other);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(ShownOrder(*window.tek), QString::fromLatin1(other == InfoModel::LowPrice ? "EBFCAD" : "BFACDE"));
    QCOMPARE(recorder.texts, QStringList{});
}

void tst_InfoSort::sortedRowsLeadToTheirModule()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    QVERIFY(QTest::qWaitForWindowExposed(window.tek.get()));
    ClickHeader(*window.tek, InfoModel::LowPrice); // EBFCAD

    QTreeView* list = window.tek->InfoList;
    for (const auto& [row, module] : {std::pair{0, 4}, std::pair{3, 2}, std::pair{5, 3}}) {
        window.tek->Page->setCurrentWidget(window.tek->TabInfo);
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        const ModuleSheet* sheet = window.tek->Sheet(module);
        QVERIFY(sheet != nullptr);
        QVERIFY(sheet->isVisible());
    }
    QCOMPARE(recorder.texts, QStringList{});
}

// An offer changed while the list is sorted moves its row at once, and the
// next sorts on that column go by the new price too.
void tst_InfoSort::anEditedRowSortsByItsNewPrice()
{
    const fixture::Catalog catalog = MakeCatalog();
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    QVERIFY(QTest::qWaitForWindowExposed(window.tek.get()));
    ClickHeader(*window.tek, InfoModel::LowPrice);
    QCOMPARE(ShownOrder(*window.tek), QStringLiteral("EBFCAD"));

    QVERIFY(EditFirstOfferOfB(window, "5000"));
    QCOMPARE(ShownOrder(*window.tek), QStringLiteral("EFCABD"));
    ClickHeader(*window.tek, InfoModel::LowPrice);
    QCOMPARE(ShownOrder(*window.tek), QStringLiteral("BACFED"));
    ClickHeader(*window.tek, InfoModel::LowPrice);
    ClickHeader(*window.tek, InfoModel::LowPrice);
    QCOMPARE(ShownOrder(*window.tek), QStringLiteral("EFCABD"));
    QCOMPARE(recorder.texts, QStringList{});
}

// Edits made while the list is sorted are saved in module order, to the same
// bytes as without sorting. Another program changed each edited file on disk,
// so every file of the walk is asked about, in the walk's order.
void tst_InfoSort::orderIsAViewOnly_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("file order") << false;
    QTest::newRow("sorted by high, descending") << true;
}

void tst_InfoSort::orderIsAViewOnly()
{
    QFETCH(bool, sorted);

    const fixture::Catalog catalog = MakeCatalog();
    {
        QFile file(catalog.PricesPath("B"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
    }
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    QVERIFY(QTest::qWaitForWindowExposed(window.tek.get()));
    if (sorted) {
        ClickHeader(*window.tek, InfoModel::HighPrice);
        ClickHeader(*window.tek, InfoModel::HighPrice);
        QCOMPARE(ShownOrder(*window.tek), QStringLiteral("CABFDE"));
    }

    QVERIFY(EditFirstOfferOfB(window, "5000"));
    QCOMPARE(ShownOrder(*window.tek), QString::fromLatin1(sorted ? "BCAFDE" : "ABCDEF"));
    QPlainTextEdit* memo = window.Sheet(2)->Memo;
    memo->setFocus();
    QTest::keyClicks(memo, "used");
    fixture::WriteFile(catalog.PricesPath("B"), "Other,7\r\n");
    fixture::WriteFile(catalog.DiscPath("C"), "theirs");

    QStringList asked;
    const auto previous = TTek::AskConflict;
    TTek::AskConflict = [&](TTek&, const catalog::Module&, const catalog::ModuleFile& file) {
        asked << QString::fromStdString(file.path);
        return catalog::ConflictChoice::Replace;
    };
    const bool closed = window.tek->close();
    TTek::AskConflict = previous;

    QVERIFY(closed);
    QCOMPARE(asked, (QStringList{catalog.PricesPath("B"), catalog.DiscPath("C")}));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("bolt,5000\r\n"));
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("C")), QByteArray("used"));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), QByteArray("Acme,\"1,250.00\"\r\n"));
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("C")), QByteArray("Cobalt,300\r\nacme,2000\r\n"));
    QCOMPARE(QDir(catalog.Path("Disc")).entryList(QDir::Files | QDir::Hidden), QStringList{"C.txt"});
    QCOMPARE(QDir(catalog.Path("Prices")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"A.txt", "B.txt", "C.txt", "E.txt", "F.txt"}));
    for (int module = 0; module < window.tek->Model.ModuleCount(); ++module)
        QCOMPARE(QString::fromStdString(window.Data(module).name), QString(QChar('A' + module)));
    QCOMPARE(recorder.texts, QStringList{});
}

QTEST_MAIN(tst_InfoSort)
#include "tst_InfoSort.moc"
