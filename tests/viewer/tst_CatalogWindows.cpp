// New Catalog and Open Catalog from the Info list's menu and Ctrl+O, with the
// questions answered through the prompts and the opening recorded.
#include "ViewerFixture.h"

#include "structure/CatalogWindows.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using fixture::Catalog;
using fixture::Open;
using fixture::Reports;

namespace {

// Looks only at the actions added to the widget itself and returns the first whose text equals
// caption exactly, or null when none does.
QAction* MenuAction(QWidget* widget, const QString& caption)
{
    for (QAction* action : widget->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

class tst_CatalogWindows : public QObject {
    Q_OBJECT

private slots:
    void newAndOpenCatalogOpenWindowsOfTheirOwn()
    {
        Catalog catalog;
        catalog.List("Title,T\r\nPage,P\r\nTab,A\r\n");
        Reports reports;
        const auto tek = Open(catalog.ListPath());
        QTemporaryDir parent;
        QStringList opened;
        structure::CatalogPrompts& prompts = structure::Prompts();
        // The prompts are one shared object reached through structure::Prompts(); this copy is
        // assigned back at the end so later code sees the original answers again.
        const structure::CatalogPrompts saved = prompts;
        prompts.open = [&](const QString& path) { opened << path; };
        // askNew answers through its reference arguments and returns true to go on: with folder
        // the temporary parent and title "My Scopes", the new list is expected at parent/My
        // Scopes/My Scopes.Tek.
        prompts.askNew = [&](QWidget*, QString& folder, QString& title) {
            folder = parent.path();
            title = QStringLiteral("My Scopes");
            return true;
        };
        prompts.askList = [&](QWidget*) { return catalog.ListPath(); };

        // MenuAction's result is triggered without a null check, so each caption here, ellipsis
        // included, must match the menu entry's text exactly.
        MenuAction(tek->InfoList, QStringLiteral("New Catalog…"))->trigger();
        const QString list = QDir::toNativeSeparators(parent.path() + QStringLiteral("/My Scopes/My Scopes.Tek"));
        QCOMPARE(opened, QStringList{list});
        QFile file(list);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Title,\"My Scopes\"\r\n"));
        // The second New gets the same answers, finds that folder taken and reports it instead of
        // opening anything, so opened still holds one path.
        MenuAction(tek->InfoList, QStringLiteral("New Catalog…"))->trigger(); // there already: refused
        QCOMPARE(reports.texts.size(), 1);
        QVERIFY(reports.texts[0].contains(QStringLiteral("is there already")));

        // Ctrl+O reaches the window only once it is shown and active; askList then answers with
        // the first catalog's list, which is recorded as a second opening.
        tek->show();
        QVERIFY(QTest::qWaitForWindowActive(tek.get()));
        QTest::keySequence(tek.get(), QKeySequence::Open);
        QCOMPARE(opened, (QStringList{list, catalog.ListPath()}));
        prompts = saved;
    }
};

} // namespace

QTEST_MAIN(tst_CatalogWindows)
#include "tst_CatalogWindows.moc"
