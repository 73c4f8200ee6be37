// F1: the user's guide in a window of its own, found where it is installed,
// with its pictures and its links within it.
#include "ViewerFixture.h"

#include "help/GuideWindow.h"

#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using fixture::Reports;

namespace {

// Three checks of the help entry: where FindGuide looks for the guide, what F1 opens, and what F1
// reports when the guide is absent. The Q_OBJECT class sits in the .cpp, so its meta-object comes
// from the tst_Help.moc include at the end.
class tst_Help : public QObject {
    Q_OBJECT

private slots:
    // FindGuide is given the bin folder. The three steps go from neither file existing, to only
    // the one beside bin, to both, and the shared one wins once it exists.
    void findsTheInstalledGuide()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString shared = root.filePath(QStringLiteral("share/doc/plugdex/guide.md"));
        const QString beside = root.filePath(QStringLiteral("bin/guide.md"));
        QCOMPARE(help::FindGuide(bin), shared); // none there: where Linux installs it
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement.
        QVERIFY(QFile(beside).open(QIODevice::WriteOnly));
        QCOMPARE(help::FindGuide(bin), beside); // as on Windows
        // The folders must exist first, since opening a file does not create them.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("share/doc/plugdex"))));
        QVERIFY(QFile(shared).open(QIODevice::WriteOnly));
        QCOMPARE(help::FindGuide(bin), shared);
    }

    void f1ShowsTheGuideWithItsPicturesAndLinks()
    {
        QWidget window;
        help::InstallHelp(window, QStringLiteral(PLUGDEX_GUIDE));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // F1 goes to the window InstallHelp was given, and the guide must appear as a separate
        // top-level child of it.
        QTest::keyClick(&window, Qt::Key_F1);
        auto* guide = window.findChild<help::GuideWindow*>();
        QVERIFY(guide != nullptr);
        QVERIFY(guide->isWindow());
        QVERIFY(guide->isVisible());
        QTextBrowser* text = guide->Text();
        QVERIFY(text->toPlainText().startsWith(QStringLiteral("Plugdex user's guide")));
        // A relative picture path in the guide must load, not only its text.
        QVERIFY(!text->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("screenshots/info.png"))).isNull());

        // A fixed size, so the guide runs past the view and the anchor clicks below have room to
        // scroll.
        guide->resize(600, 400);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        emit text->anchorClicked(QUrl(QStringLiteral("#on-windows-1"))); // a heading's second use of its name
        const int scrolled = text->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        // A later heading must land further down than the first jump.
        emit text->anchorClicked(QUrl(QStringLiteral("#6-messages")));
        QVERIFY(text->verticalScrollBar()->value() > scrolled);

        QTest::keyClick(&window, Qt::Key_F1); // raised again, not made twice
        QCOMPARE(window.findChildren<help::GuideWindow*>().size(), 1);
    }

    void aGuideThatIsNotThereIsReported()
    {
        Reports reports;
        QTemporaryDir root;
        const QString missing = root.filePath(QStringLiteral("guide.md"));
        QWidget window;
        help::InstallHelp(window, missing);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With the file missing, F1 gives exactly one report and makes no guide window.
        QTest::keyClick(&window, Qt::Key_F1);
        // The path as the system writes it (Windows: with "\").
        QCOMPARE(reports.texts, QStringList{QStringLiteral("Cannot open file %1.").arg(QDir::toNativeSeparators(missing))});
        QVERIFY(window.findChild<help::GuideWindow*>() == nullptr);
    }
};

} // namespace

// QTEST_MAIN builds the application object and runs each private slot in turn.
QTEST_MAIN(tst_Help)
#include "tst_Help.moc"
