// "Check Catalog…" from the Info list's menu: the check's lines in a window of
// its own, a line that concerns a module showing that module's sheet, and F5
// checking again once the catalog is mended.
#include "ViewerFixture.h"

#include "check/CheckWindow.h"
#include "platform/Paths.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>
#include <QtTest>

using fixture::Catalog;
using fixture::Open;
using fixture::Reports;

namespace {

class tst_CheckWindow : public QObject {
    Q_OBJECT

private slots:
    void listsTheProblemsAndShowsTheirModules()
    {
        // Its first problem is a picture named in another letter case, which
        // Windows takes as the module's own.
        if (platform::HostPathStyle == platform::PathStyle::Windows)
            QSKIP("Windows names b.jpg and B.jpg one file");
        Catalog catalog;
        catalog.List("Title,T\r\nPage,P\r\nTab,A\r\nPage,Q\r\nTab,B\r\n");
        catalog.Prices(QStringLiteral("A"), "Acme,10\r\n");
        catalog.Write(QStringLiteral("Pictures/b.jpg"), "");
        Reports reports;
        const auto tek = Open(catalog.ListPath());
        QVERIFY(reports.texts.isEmpty());

        QAction* action = nullptr;
        for (QAction* each : tek->InfoList->actions())
            if (each->text() == QStringLiteral("Check Catalog…"))
                action = each;
        QVERIFY(action != nullptr);
        action->trigger();
        auto* window = tek->findChild<check::CheckWindow*>();
        QVERIFY(window != nullptr);
        QVERIFY(window->isWindow());
        QListWidget* problems = window->Problems();
        QCOMPARE(problems->count(), 1);
        QCOMPARE(problems->item(0)->text(), catalog.Path(QStringLiteral("Pictures/b.jpg"))
                                                + QStringLiteral(": not shown: pictures are read only as \"B.jpg\" "
                                                                 "(rename the file)"));
        QCOMPARE(window->Summary()->text(), QStringLiteral("1 problem in 3 files"));

        QCOMPARE(tek->Page->currentIndex(), 0);
        emit problems->itemActivated(problems->item(0));
        QCOMPARE(tek->Page->currentIndex(), TTek::PageIndexOf(1)); // B's category, B's sheet in front
        QVERIFY(tek->Sheet(1) != nullptr);

        QVERIFY(QFile::rename(catalog.Path(QStringLiteral("Pictures/b.jpg")),
                              catalog.Path(QStringLiteral("Pictures/Stray.txt"))));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(problems->count(), 1);
        QVERIFY(problems->item(0)->text().contains(QStringLiteral("no module is named \"Stray\"")));
        emit problems->itemActivated(problems->item(0)); // concerns no module: nothing moves
        QCOMPARE(tek->Page->currentIndex(), TTek::PageIndexOf(1));

        action->trigger(); // the same window, checked again
        QCOMPARE(tek->findChildren<check::CheckWindow*>().size(), 1);
        QVERIFY(reports.texts.isEmpty());
    }
};

} // namespace

QTEST_MAIN(tst_CheckWindow)
#include "tst_CheckWindow.moc"
