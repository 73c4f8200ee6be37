/*
 * A Qt Test suite for the setup window TpdsForm and for setup::FindComponentLists. Before each
 * test, init builds a fresh SetupTestHome, points PATH at its bin folder and sends every error
 * report into two lists. After each test, cleanup puts the working folder back, because building a
 * form can change it. The tests check the layout against table data, what the form finds when it
 * is built, and the browse and exit buttons, which are driven through an injected dialog runner.
 * They also stop the search through its progress callback or the LongWork step hook, and check
 * that a path which is not UTF-8 keeps its bytes.
 */
#include "SetupTestHome.h"

#include "CatalogSearch.h"
#include "PathField.h"
#include "Unitpds.h"

#include "platform/Folders.h"
#include "platform/ProgramLocation.h"
#include "ui/ErrorReport.h"
#include "ui/LongWork.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

class TestUnitpds : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void windowAndTabOrder();
    void startsInDocumentsTektronix();
    void staysWhereItWasWithoutTheFolder();
    void firstStartCopiesTheSample();
    void findsComponentListsDepthFirst();
    void browse();
    void exitCloses();
    void searchStops_data();
    void searchStops();
    void scanDialogStopsTheScan();
    void pathFieldsKeepBytes();

private:
    // Renders each table row as "[x] name | path", with the catalogs folder shown as "~", so tests
    // compare whole lists of strings.
    QStringList Rows(const TpdsForm& form) const;

    // Replaced in init and dropped in cleanup, so no test sees another test's files.
    std::unique_ptr<SetupTestHome> home_;
    // The text of each report received during the current test; tests expect it empty when nothing
    // went wrong.
    QStringList reports_;
    QStringList reportFiles_; // the second line of each report, empty for none
    // The working folder at the start of the test, saved because building TpdsForm may move the
    // process elsewhere.
    std::string startFolder_;
};

void TestUnitpds::init()
{
    startFolder_ = platform::CurrentFolder();
    home_ = std::make_unique<SetupTestHome>();
    // Only programs a test puts under the home's bin folder can be found as an editor, so
    // staysWhereItWasWithoutTheFolder sees none.
    home_->Set("PATH", home_->Root() + "/bin");
    reports_.clear();
    reportFiles_.clear();
    // The first argument is ignored; only the text and the file of each report are kept, in the
    // same order.
    ui::SetErrorSink([this](const std::string&, const std::string& text, const std::string& file) {
        reports_ << QString::fromStdString(text);
        reportFiles_ << QString::fromStdString(file);
    });
}

void TestUnitpds::cleanup()
{
    // Restored before the test home is dropped, so the next test starts from the same folder.
    QVERIFY(platform::SetCurrentFolder(startFolder_));
    // With the sink cleared, reports made after this test no longer land in these lists.
    ui::SetErrorSink({});
    home_.reset();
}

QStringList TestUnitpds::Rows(const TpdsForm& form) const
{
    const QString base = home_->home + "/Documents/Tektronix";
    QStringList rows;
    for (int row = 0; row < form.ListView1->rowCount(); ++row) {
        const QTableWidgetItem* file = form.ListView1->item(row, TpdsForm::FileColumn);
        QString path = form.ListView1->item(row, TpdsForm::PathColumn)->text();
        // For example, home + "/Documents/Tektronix/Sub" becomes "~/Sub", and the catalogs folder
        // itself becomes "~".
        path.replace(base, "~");
        rows << (file->checkState() == Qt::Checked ? "[x] " : "[ ] ") + file->text() + " | " + path;
    }
    return rows;
}

void TestUnitpds::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    // Geometry is relative to the parent, so Edit1 in GroupBox1 and Edit2 in GroupBox2 share one
    // rectangle.
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(0, 0, 343, 50) << "Plugdex.exe Location" << 13 << true;
    QTest::newRow("Edit1") << "Edit1" << QRect(8, 20, 241, 21) << "" << 11 << false;
    QTest::newRow("Button3") << "Button3" << QRect(258, 20, 75, 21) << "Browse" << 13 << true;
    QTest::newRow("GroupBox2") << "GroupBox2" << QRect(0, 50, 343, 50) << "Editor" << 13 << true;
    QTest::newRow("Edit2") << "Edit2" << QRect(8, 20, 241, 21) << "" << 11 << false;
    QTest::newRow("Button4") << "Button4" << QRect(258, 20, 75, 21) << "Browse" << 13 << true;
    QTest::newRow("GroupBox3") << "GroupBox3" << QRect(0, 100, 343, 157) << "Plugdex Files" << 13 << true;
    QTest::newRow("ListView1") << "ListView1" << QRect(12, 18, 319, 127) << "" << 8 << false;
    QTest::newRow("Button1") << "Button1" << QRect(12, 265, 317, 22) << "Create Plugdex File Associations" << 11 << true;
    QTest::newRow("Button5") << "Button5" << QRect(12, 290, 317, 22) << "Create Plugdex Desktop Shortcuts" << 11 << true;
    QTest::newRow("Button6") << "Button6" << QRect(12, 315, 317, 22) << "Create Plugdex Start Menu Shortcuts" << 11 << true;
    QTest::newRow("Button2") << "Button2" << QRect(12, 340, 317, 22) << "Exit" << 11 << true;
}

void TestUnitpds::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    TpdsForm form;
    const QMap<QString, QWidget*> controls = {
        {"GroupBox1", form.GroupBox1}, {"Edit1", form.Edit1}, {"Button3", form.Button3},
        {"GroupBox2", form.GroupBox2}, {"Edit2", form.Edit2}, {"Button4", form.Button4},
        {"GroupBox3", form.GroupBox3}, {"ListView1", form.ListView1}, {"Button1", form.Button1},
        {"Button5", form.Button5}, {"Button6", form.Button6}, {"Button2", form.Button2},
    };
    // A name from the data that is missing from this map gives null and fails the next check.
    QWidget* control = controls.value(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(control->font().pixelSize(), pixelSize);
    QCOMPARE(control->font().bold(), bold);
    // Captions are compared only for group boxes and buttons; the empty captions of the edits and
    // the list are not checked.
    if (auto* box = qobject_cast<QGroupBox*>(control))
        QCOMPARE(box->title(), caption);
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), caption);
}

void TestUnitpds::windowAndTabOrder()
{
    TpdsForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Plugdex Setup"));
    QCOMPARE(form.size(), QSize(343, 370));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.windowType(), Qt::Tool);
    QVERIFY(form.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(form.ListView1->columnCount(), 2);
    QCOMPARE(form.ListView1->horizontalHeaderItem(0)->text(), QStringLiteral("File"));
    QCOMPARE(form.ListView1->horizontalHeaderItem(1)->text(), QStringLiteral("Path"));
    QCOMPARE(form.ListView1->columnWidth(0), 120);
    QCOMPARE(form.ListView1->columnWidth(1), 300);
    QVERIFY(form.ListView1->showGrid());
    QCOMPARE(form.ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(form.ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);

    const QList<QWidget*> expected = {form.Button1, form.Button2, form.Edit1, form.Button3, form.Edit2,
                                      form.Button4, form.Button5, form.Button6, form.ListView1};
    QList<QWidget*> order;
    QWidget* widget = form.Button1;
    // Goes once round the focus chain from Button1 and keeps only the first visit of each expected
    // widget, so group boxes and inner parts of the table are skipped.
    do {
        if (expected.contains(widget) && !order.contains(widget))
            order << widget;
        widget = widget->nextInFocusChain();
    } while (widget != form.Button1);
    QCOMPARE(order, expected);

    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Button1 is first in the chain, and it holds the focus once the window is active.
    QCOMPARE(QApplication::focusWidget(), form.Button1);
}

void TestUnitpds::startsInDocumentsTektronix()
{
    home_->Put("Documents/Tektronix/a.Tek", "Title,A\n");
    const QString editor = home_->Put(home_->Root() + "/bin/mousepad", "#!/bin/sh\n", true);
    TpdsForm form;
    // The form moves the working folder into the catalogs folder when that folder exists.
    QCOMPARE(QString::fromStdString(platform::CurrentFolder()), home_->home + "/Documents/Tektronix");
    QCOMPARE(Rows(form), QStringList{"[x] a.Tek | ~"});
    QCOMPARE(form.Edit2->text(), editor);
    // Neither this test's folder nor a sibling "viewer" folder holds the viewer.
    QCOMPARE(form.Edit1->text(), QString::fromStdString(platform::RunningProgramFolder() + "/Plugdex"));
    QVERIFY(reports_.isEmpty());
}

void TestUnitpds::staysWhereItWasWithoutTheFolder()
{
    // With no Documents/Tektronix folder, the form stays where it is and lists the files of that
    // folder.
    home_->Put("elsewhere/x.tek", "");
    QVERIFY(platform::SetCurrentFolder((home_->home + "/elsewhere").toStdString()));
    TpdsForm form;
    QCOMPARE(QString::fromStdString(platform::CurrentFolder()), home_->home + "/elsewhere");
    QCOMPARE(form.ListView1->rowCount(), 1);
    QCOMPARE(form.ListView1->item(0, TpdsForm::PathColumn)->text(), home_->home + "/elsewhere");
    QCOMPARE(form.Edit2->text(), QString()); // no known editor on PATH
}

// The sample installed beside the programs, where a user cannot save it, is
// copied to the catalogs folder while that holds no catalog, and listed there.
void TestUnitpds::firstStartCopiesTheSample()
{
    const QString sample = QString::fromStdString(platform::RunningProgramFolder()) + "/Sample Catalog";
    // The sample is removed even when a failed check returns early, since it lies outside the test
    // home.
    const auto removeSample = qScopeGuard([&] { QDir(sample).removeRecursively(); });
    home_->Put(sample + "/Plug-ins.Tek", "Page,P\r\nTab,7A26\r\n");
    home_->Put(sample + "/Disc/7A26.txt", "Dual trace");
    QVERIFY(platform::SetCurrentFolder(sample.toStdString()));
    const QString copy = home_->home + "/Documents/Tektronix/Sample Catalog";
    {
        TpdsForm form;
        QCOMPARE(QString::fromStdString(platform::CurrentFolder()), home_->home + "/Documents/Tektronix");
        QCOMPARE(Rows(form), QStringList{"[x] Plug-ins.Tek | ~/Sample Catalog"});
    }
    QFile description(copy + "/Disc/7A26.txt");
    QVERIFY(description.open(QIODevice::ReadOnly));
    QCOMPARE(description.readAll(), QByteArray("Dual trace"));
    // Closed so it can be read again after the file is overwritten.
    description.close();

    // Once the folder holds a catalog, the user's copy is never touched.
    home_->Put(copy + "/Disc/7A26.txt", "edited");
    // The catalogs folder now holds a catalog, so this form copies nothing; reading "edited" back
    // proves that the copy was kept.
    TpdsForm again;
    QCOMPARE(Rows(again), QStringList{"[x] Plug-ins.Tek | ~/Sample Catalog"});
    QVERIFY(description.open(QIODevice::ReadOnly));
    QCOMPARE(description.readAll(), QByteArray("edited"));
    QVERIFY(reports_.isEmpty());
}

void TestUnitpds::findsComponentListsDepthFirst()
{
    const QString top = "Documents/Tektronix/";
    // The names test the matching: the ".tek" suffix in any case, hidden files included, and
    // folder x.Tek entered. The names "b.tek.bak", "c.tekx" and "tek" and the hidden folder
    // .backup give no row.
    for (const char* file : {"a.Tek", ".tek", ".hidden.tek", "b.tek.bak", "c.tekx", "d.TEK", "tek", "Sub/h.Tek",
                             "Sub/Deeper/i.tEk", "x.Tek/e.tek", ".backup/f.tek", "z.Tek"})
        home_->Put(top + file, "Title,T\n");
    const QString base = home_->home + "/" + top;
    // A loop back to the folder and a second link to Sub: neither adds rows, while the file link
    // linked.tek is listed once.
    QVERIFY(::symlink(".", QFile::encodeName(base + "loop").constData()) == 0);
    QVERIFY(::symlink("Sub", QFile::encodeName(base + "Sub link").constData()) == 0);
    QVERIFY(::symlink("a.Tek", QFile::encodeName(base + "linked.tek").constData()) == 0);

    TpdsForm form;
    // Rows follow the byte order of names, with each folder's contents placed at its name: '.' <
    // 'S' < 'a', so Sub's files come before a.Tek, and Deeper comes before h.Tek.
    QCOMPARE(Rows(form), (QStringList{
                             "[x] .hidden.tek | ~",
                             "[x] .tek | ~",
                             "[x] i.tEk | ~/Sub/Deeper",
                             "[x] h.Tek | ~/Sub",
                             "[x] a.Tek | ~",
                             "[x] d.TEK | ~",
                             "[x] linked.tek | ~",
                             "[x] e.tek | ~/x.Tek",
                             "[x] z.Tek | ~",
                         }));
    // The rows are not editable.
    QVERIFY(!(form.ListView1->item(0, 0)->flags() & Qt::ItemIsEditable));
}

void TestUnitpds::browse()
{
    TpdsForm form;
    form.Edit1->setText("/opt/old/Plugdex");
    form.Edit2->setText("gedit");
    QStringList titles;
    QString directory;
    // Returned by the runner in place of a real dialog; std::nullopt stands for cancelling it.
    std::optional<QString> answer = "/opt/new place/Plugdex";
    form.SetDialogRunner([&](QFileDialog& dialog) {
        titles << dialog.windowTitle();
        directory = dialog.directory().path();
        return answer;
    });

    form.Button3->click();
    QCOMPARE(form.Edit1->text(), QStringLiteral("/opt/new place/Plugdex"));
    answer = std::nullopt;
    // A cancelled dialog leaves the field as it was.
    form.Button3->click();
    QCOMPARE(form.Edit1->text(), QStringLiteral("/opt/new place/Plugdex"));
    form.Button4->click();
    QCOMPARE(form.Edit2->text(), QStringLiteral("gedit"));
    // The runner records the last dialog opened: for the editor field holding the bare name
    // "gedit", the dialog starts in /usr/bin.
    QCOMPARE(directory, QStringLiteral("/usr/bin"));
    // Button3 opens the dialog titled "Program" and Button4 the one titled "Editor".
    QCOMPARE(titles, (QStringList{"Program", "Program", "Editor"}));
    QVERIFY(reports_.isEmpty());
}

void TestUnitpds::exitCloses()
{
    TpdsForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Exit hides the window.
    form.Button2->click();
    QVERIFY(!form.isVisible());
}

void TestUnitpds::searchStops_data()
{
    QTest::addColumn<int>("stopAt"); // the folder whose turn ends the walk; -1 for none
    QTest::addColumn<QStringList>("found");

    // The tree has three folders: tree, Sub and Sub/Deeper, walked depth first in byte order of
    // names.
    QTest::newRow("not stopped") << -1 << QStringList{"A.tek", "Sub/B.tek", "Sub/Deeper/i.tEk", "Sub/h.Tek", "z.Tek"};
    QTest::newRow("at the start") << 0 << QStringList{};
    QTest::newRow("before the first subfolder") << 1 << QStringList{"A.tek"};
    // Stopping as Sub/Deeper is entered keeps A.tek and Sub/B.tek, but z.Tek is never reached
    // because it comes after Sub.
    QTest::newRow("before the deepest folder") << 2 << QStringList{"A.tek", "Sub/B.tek"};
}

void TestUnitpds::searchStops()
{
    QFETCH(int, stopAt);
    QFETCH(QStringList, found);
    // notes.txt has no .tek suffix, so it is never reported.
    for (const char* file : {"A.tek", "Sub/B.tek", "Sub/Deeper/i.tEk", "Sub/h.Tek", "z.Tek", "Sub/notes.txt"})
        home_->Put(QStringLiteral("tree/") + file, "Title,T\n");
    const std::string top = (home_->home + "/tree").toStdString();

    QStringList lists;
    std::vector<std::size_t> counts;
    std::vector<std::size_t> listCountsOff;
    const bool finished = setup::FindComponentLists(
        top,
        [&](const setup::FoundList& list) {
            // Makes the path relative to tree: folder "/Sub" with file "B.tek" gives "/Sub/B.tek",
            // then "Sub/B.tek".
            lists << QString::fromStdString(list.folder.substr(top.size()) + "/" + list.file).mid(1);
        },
        [&](const setup::SearchProgress& progress) {
            counts.push_back(progress.foldersSearched);
            // The reported count minus the lists actually delivered; it is zero at each step when
            // the two agree.
            listCountsOff.push_back(progress.listsFound - std::size_t(lists.size()));
            // The callback runs as each folder is entered, given the number of folders entered
            // before it; returning false ends the walk.
            return int(progress.foldersSearched) != stopAt;
        });
    // The search returns true only when the walk was not stopped.
    QCOMPARE(finished, stopAt < 0);
    QCOMPARE(lists, found);
    // One callback per folder when nothing stops the walk, otherwise stopAt + 1 callbacks, the
    // last being the one that stopped it.
    QCOMPARE(counts.size(), stopAt < 0 ? std::size_t(3) : std::size_t(stopAt + 1));
    for (std::size_t step = 0; step < counts.size(); ++step)
        QCOMPARE(counts[step], step);
    QVERIFY(std::all_of(listCountsOff.begin(), listCountsOff.end(), [](std::size_t off) { return off == 0; }));
}

// The dialog is answered through the step hook: stopped at the third folder,
// the scan keeps the rows of the first two and the window goes on with them.
void TestUnitpds::scanDialogStopsTheScan()
{
    for (const char* file : {"a.Tek", "b/b.Tek", "c/c.Tek", "d/d.Tek"})
        home_->Put(QStringLiteral("Documents/Tektronix/") + file, "Title,T\n");
    int steps = 0;
    // The hook gets the progress dialog on each step, and cancelling it on the third step stops
    // the scan as folder c is entered.
    ui::LongWork::StepHook = [&](QProgressDialog& dialog) {
        if (++steps == 3)
            dialog.cancel();
    };
    TpdsForm form;
    // The hook is shared beyond this form, so it is cleared at once and does not affect later
    // tests.
    ui::LongWork::StepHook = {};

    QCOMPARE(steps, 3);
    QCOMPARE(Rows(form), (QStringList{"[x] a.Tek | ~", "[x] b.Tek | ~/b"}));
    // No progress dialog is left behind as a child of the form.
    QVERIFY(form.findChildren<QProgressDialog*>().isEmpty());
    QVERIFY(reports_.isEmpty());
}

// A path not valid UTF-8 (here Latin-1) found, chosen or typed reaches the
// launcher as its bytes; its shown text would encode to other bytes.
void TestUnitpds::pathFieldsKeepBytes()
{
    // The byte 0xE4 on its own is not valid UTF-8, so this folder name cannot be held exactly by a
    // QString.
    const std::string folder = (home_->Root() + "/").toStdString() + "Ger\xE4te";
    QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
    const std::string editor = folder + "/mousepad";
    const std::string viewer = folder + "/Plugdex";
    for (const std::string& program : {editor, viewer}) {
        FILE* file = std::fopen(program.c_str(), "w");
        QVERIFY(file != nullptr);
        std::fclose(file);
        ::chmod(program.c_str(), 0755);
    }
    // PATH holds only this folder, so the editor the form finds is the mousepad made here.
    qputenv("PATH", QByteArray::fromStdString(folder));
    home_->Put("Documents/Tektronix/a.Tek", "Title,Alpha\n");
    // Button5 writes its launchers into this Desktop folder.
    QDir().mkpath(home_->home + "/Desktop");

    {
        TpdsForm form;
        // The field keeps the raw bytes, while its text shows them in display form.
        QVERIFY(PathBytesOf(*form.Edit2) == editor);
        QCOMPARE(form.Edit2->text(), ToDisplay(editor));

        // A file dialog gives such a name with replacement characters.
        form.SetDialogRunner([&](QFileDialog&) { return QFile::decodeName(QByteArray::fromStdString(viewer)); });
        form.Button3->click();
        QVERIFY(PathBytesOf(*form.Edit1) == viewer);
        QCOMPARE(form.Edit1->text(), ToDisplay(viewer));

        // The launcher is named after the catalog's title, Alpha, and its Exec line must quote the
        // viewer's original bytes.
        form.Button5->click();
        QVERIFY(reports_.isEmpty());
        const QByteArray launcher = SetupTestHome::Read(home_->home + "/Desktop/Alpha.desktop");
        QVERIFY2(launcher.contains(QByteArray::fromStdString("Exec=\"" + viewer + "\"")), launcher.constData());

        // Typed text is stored as UTF-8, so the character with code U+00E4 becomes the bytes C3
        // A4.
        form.Edit1->setText(QStringLiteral("/opt/Ger\u00e4te/Plugdex"));
        QCOMPARE(PathBytesOf(*form.Edit1), std::string("/opt/Ger\xC3\xA4te/Plugdex"));
    }
    // The folder lies outside the test home, so its files and the folder itself are removed here.
    for (const std::string& program : {editor, viewer})
        ::unlink(program.c_str());
    ::rmdir(folder.c_str());
}

// Builds the application object and runs every private slot as a test, with init and cleanup
// around each one.
QTEST_MAIN(TestUnitpds)
#include "test_Unitpds.moc"
