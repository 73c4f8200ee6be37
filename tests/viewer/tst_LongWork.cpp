// Reading a catalog reports its progress and can be stopped: the model is
// told after every line, and the window's progress dialog, answered through
// its step hook, stops reading where the user stopped it.
#include "ViewerFixture.h"

#include "ui/LongWork.h"

#include <QtTest>

using fixture::Catalog;
using fixture::Reports;

class tst_LongWork : public QObject {
    Q_OBJECT

private slots:
    void modelToldEveryLine_data();
    void modelToldEveryLine();
    void stoppedReadingKeepsWhatWasRead();
    void dialogOnlyForLongWork();
};

void tst_LongWork::modelToldEveryLine_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("total");
    QTest::newRow("last line ended") << QByteArray("Page,P\r\nTab,A\r\n\r\nTab,B\r\n") << 4;
    QTest::newRow("last line open") << QByteArray("Page,P\nTab,A\nTab,B") << 3;
}

void tst_LongWork::modelToldEveryLine()
{
    QFETCH(QByteArray, list);
    QFETCH(int, total);
    Catalog catalog;
    catalog.List(list);
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    catalog::LoadOptions options;
    options.progress = [&](std::size_t done, std::size_t all) {
        steps.emplace_back(done, all);
        return true;
    };
    catalog::Catalog model;
    model.Load(catalog.ListPath().toStdString(), options);

    QCOMPARE(int(steps.size()), total);
    for (std::size_t step = 0; step < steps.size(); ++step)
        QVERIFY(steps[step] == std::make_pair(step + 1, std::size_t(total)));
    QCOMPARE(model.ModuleCount(), 2);
}

void tst_LongWork::stoppedReadingKeepsWhatWasRead()
{
    Catalog catalog;
    catalog.List("Title,Big\r\nPage,P\r\nTab,A\r\nTab,B\r\nPage,Q\r\nTab,C\r\n");
    catalog.Prices("A", "Acme,5\r\n");
    int steps = 0;
    ui::LongWork::StepHook = [&](QProgressDialog& dialog) {
        if (++steps == 4)
            dialog.cancel();
    };
    Reports reports;
    const auto tek = fixture::Open(catalog.ListPath());
    ui::LongWork::StepHook = {};

    QCOMPARE(steps, 4);
    QCOMPARE(reports.texts, QStringList());
    QCOMPARE(tek->windowTitle(), QStringLiteral("Big"));
    QCOMPARE(tek->Model.ModuleCount(), 2);
    QCOMPARE(tek->Info->rowCount(), 2);
    QCOMPARE(fixture::InfoRow(*tek, 0), (QStringList{"A", "5", "Acme", "5", "Acme"}));
    QCOMPARE(tek->Page->count(), 2); // Info and P
    QVERIFY(tek->findChildren<QProgressDialog*>().isEmpty());
}

// Work done within half a second shows no dialog; work still going after it
// shows one. Two clocks bound the work's own: one started before it, one
// after, so neither check depends on how loaded the machine is.
void tst_LongWork::dialogOnlyForLongWork()
{
    QWidget window;
    QElapsedTimer before;
    before.start();
    ui::LongWork work(&window, QStringLiteral("Working"));
    QElapsedTimer after;
    after.start();
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog);

    for (int step = 0; step < 100 && before.elapsed() < 450; ++step) {
        QVERIFY(work.Step(std::size_t(step), 100));
        if (before.elapsed() < 500)
            QVERIFY(!dialog->isVisible());
    }
    while (after.elapsed() < 500)
        QTest::qSleep(int(510 - after.elapsed()));
    QVERIFY(work.Step(50, 100));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->value(), 50);
}

QTEST_MAIN(tst_LongWork)
#include "tst_LongWork.moc"
