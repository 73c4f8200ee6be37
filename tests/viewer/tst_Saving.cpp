// Saving on close: edits made with the real keyboard on a fixture catalog,
// then the window closed and the bytes (and times) on disk checked.
#include "EditingFixture.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "info/InfoModel.h"
#include "sheet/ModuleSheet.h"
#include "sheet/SheetText.h"
#include "SaveFaults.h"

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using fixture::Answer;

namespace {

// A fixed modification time far from the present, so a file that still has it after closing was
// not rewritten, even with identical bytes.
const QDateTime OldTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Stamps the file with OldTime; the file is opened first because QFile sets times only through an
// open handle.
void MakeOld(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(OldTime, QFileDevice::FileModificationTime));
}

// Compares to the second, so any rewrite during the test moves the time away from OldTime.
bool IsOld(const QString& path)
{
    return QFileInfo(path).lastModified() == OldTime;
}

// Every file below the catalog folder with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    // Keyed by full path in a sorted map, so two snapshots compare equal only when the same files
    // hold the same bytes, whatever order the walk visits them in.
    QMap<QString, QByteArray> files;
    // Hidden and System are included so a leftover dot-file or temporary file beside a catalog
    // file shows up as an extra entry.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, fixture::ReadFile(path));
    }
    return files;
}

// Focus sends the simulated keys to the memo, and moving the cursor to the end appends the typed
// text, as the expected bytes of each row assume.
void TypeAtEnd(QPlainTextEdit* memo, const QString& text)
{
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    fixture::TypeText(memo, text);
}

// The Answer is armed before the key press, so it can fill the entry dialog that Insert opens with
// vendor and price; Shown then proves that a dialog really appeared.
void InsertOffer(QTreeView* list, const QString& vendor, const QString& price)
{
    Answer answer(fixture::Typing(vendor, price, true));
    QTest::keyClick(list, Qt::Key_Insert);
    QVERIFY(answer.Shown());
}

} // namespace

// Each slot builds a fixture catalog on disk, opens a window on it, edits through simulated keys,
// closes, then checks the messages, the window's visibility and the files, including their bytes,
// times and temporary leftovers.
class tst_Saving : public QObject {
    Q_OBJECT

private slots:
    void uneditedCatalogIsUntouched();
    void description_data();
    void description();
    void typedBackIsStillWritten();
    void priceEncoding_data();
    void priceEncoding();
    void missingFolderKeepsWindowOpen();
    void shortWriteKeepsOldFile();
    void saveFault_data();
    void saveFault();
    void permissionBitsNotHeld_data();
    void permissionBitsNotHeld();
    void nameThatFormsNoFile();
    void nameTooLongForAFile();
    void cutAtANulIsNeverWritten();
    void notReadIsNeverWritten_data();
    void notReadIsNeverWritten();
    void changedOnDisk_data();
    void changedOnDisk();
    void sameNamedModulesShareTheirFiles();
};

void tst_Saving::uneditedCatalogIsUntouched()
{
    // The bytes include a lone CR, a quoted vendor padded with spaces, an extra field and high
    // bytes; a rewrite of any of them would very likely change bytes, which makes the byte
    // comparison meaningful.
    fixture::Catalog catalog({"Alpha", "Beta"},
                             {{"Disc/Alpha.txt", "line\rother\nlast\n"},
                              {"Disc/Beta.txt", "caf\xe9"},
                              {"Prices/Alpha.txt", "\"Acme\" , 100 ,x\r\n"},
                              {"Prices/Beta.txt", "Caf\xe9,100\n"}});
    const QMap<QString, QByteArray> before = Snapshot(catalog.dir.path());
    // Every file gets OldTime before the window opens, so a rewrite that produced the same bytes
    // would still be caught by the time check.
    for (const QString& path : before.keys())
        MakeOld(path);
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    // Loading a description fired the memo's change handler; that is no edit.
    QVERIFY(!window.Data(0).descriptionChanged);
    // Closing must succeed with nothing to save: no message, every byte the same and every time
    // still OldTime.
    QVERIFY(window.tek->close());

    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(Snapshot(catalog.dir.path()), before);
    for (const QString& path : before.keys())
        QVERIFY2(IsOld(path), qPrintable(path));
}

void tst_Saving::description_data()
{
    // A null array means no description file is created at all; the last row uses it to check what
    // a brand-new file is written as.
    QTest::addColumn<QByteArray>("file"); // null: no description file
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written");

    // For example "a\nb" with "c" typed at the end is written as "a\r\nbc": every line break is
    // saved as CR LF and the typed text joins the last line.
    QTest::newRow("LF made CR LF, typed at the end") << QByteArray("a\nb") << "c" << QByteArray("a\r\nbc");
    QTest::newRow("final line break stays") << QByteArray("a\r\n") << "b" << QByteArray("a\r\nb");
    QTest::newRow("Return makes CR LF") << QByteArray("x") << "\ry" << QByteArray("x\r\ny");
    QTest::newRow("Windows-1252 stays Windows-1252") << QByteArray("caf\xe9") << "!" << QByteArray("caf\xe9!");
    QTest::newRow("unassigned Windows-1252 bytes survive") << QByteArray("\x81\x8d\x8f\x90\x9d") << "!"
                                                           << QByteArray("\x81\x8d\x8f\x90\x9d!");
    QTest::newRow("a character outside Windows-1252 makes UTF-8")
        << QByteArray("caf\xe9") << QString::fromUtf8("\xce\xa9") << QByteArray("caf\xc3\xa9\xce\xa9");
    QTest::newRow("UTF-8 stays UTF-8") << QByteArray("caf\xc3\xa9") << "!" << QByteArray("caf\xc3\xa9!");
    QTest::newRow("no-break space and tab kept") << QByteArray("a\xc2\xa0\tb") << "!" << QByteArray("a\xc2\xa0\tb!");
    QTest::newRow("new file is UTF-8") << QByteArray() << QString::fromUtf8("\xc3\xa9") << QByteArray("\xc3\xa9");
    // Windows Notepad's "Unicode", and its big-endian form: UTF-16 with its mark.
    QTest::newRow("UTF-16LE stays UTF-16LE") << QByteArrayLiteral("\xFF\xFE" "D\0Y\0") << QString::fromUtf8("\xe2\x86\x92")
                                             << QByteArrayLiteral("\xFF\xFE" "D\0Y\0\x92\x21");
    QTest::newRow("UTF-16BE stays UTF-16BE") << QByteArrayLiteral("\xFE\xFF\0D\0\r\0\n") << "!"
                                             << QByteArrayLiteral("\xFE\xFF\0D\0\r\0\n\0!");
}

void tst_Saving::description()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);

    // Only the description file is made, when the row has one; the price file is never created,
    // and after closing it must still be absent, because only the description was edited.
    QList<QPair<QString, QByteArray>> files;
    if (!file.isNull())
        files.append({"Disc/Mod.txt", file});
    fixture::Catalog catalog({"Mod"}, files);
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    TypeAtEnd(window.Sheet(0)->Memo, typed);
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    // The whole file is compared, so a byte-order mark or line ending that was added or dropped
    // would fail the row.
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("Mod")), written);
    QVERIFY(!QFile::exists(catalog.PricesPath("Mod")));
}

void tst_Saving::typedBackIsStillWritten()
{
    fixture::Catalog catalog({"Mod"}, {{"Disc/Mod.txt", "a\r\nb"}});
    // With the old time, the later time check shows that the file was rewritten even though its
    // final bytes match the original.
    MakeOld(catalog.DiscPath("Mod"));
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    QPlainTextEdit* memo = window.Sheet(0)->Memo;
    TypeAtEnd(memo, "c");
    // Backspace removes the typed "c", so the text is back to what was read, yet the sheet stays
    // marked as edited and is still saved.
    QTest::keyClick(memo, Qt::Key_Backspace);
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("Mod")), QByteArray("a\r\nb"));
    // The bytes are unchanged, so only the new modification time can show that the write happened.
    QVERIFY(!IsOld(catalog.DiscPath("Mod")));
}

void tst_Saving::priceEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QByteArray>("written");

    // Each row adds one offer with price 5 after the existing row, so the expected file is the old
    // line followed by the new vendor with ",5\r\n".
    QTest::newRow("Windows-1252 stays Windows-1252")
        << QByteArray("Caf\xe9,100\r\n") << QString::fromUtf8("Zo\xc3\xab") << QByteArray("Caf\xe9,100\r\nZo\xeb,5\r\n");
    QTest::newRow("a character outside Windows-1252 makes the whole file UTF-8")
        << QByteArray("Caf\xe9,100\r\n") << QString::fromUtf8("\xce\xa9")
        << QByteArray("Caf\xc3\xa9,100\r\n\xce\xa9,5\r\n");
    QTest::newRow("UTF-8 stays UTF-8") << QByteArray("Caf\xc3\xa9,100\r\n") << QString::fromUtf8("Zo\xc3\xab")
                                       << QByteArray("Caf\xc3\xa9,100\r\nZo\xc3\xab,5\r\n");
}

void tst_Saving::priceEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, vendor);
    QFETCH(QByteArray, written);

    fixture::Catalog catalog({"Mod"}, {{"Prices/Mod.txt", file}});
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    // Only the price list is edited here, so only the price file is checked.
    InsertOffer(window.Sheet(0)->PriceList, vendor, "5");
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("Mod")), written);
}

void tst_Saving::missingFolderKeepsWindowOpen()
{
    // No Prices folder is created, so every price file fails to be created while description files
    // can still be written.
    fixture::Catalog catalog({"A", "B", "C"}, {}, /*withPricesFolder=*/false);
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    TypeAtEnd(window.Sheet(0)->Memo, "a");
    TypeAtEnd(window.Sheet(1)->Memo, "b");
    InsertOffer(window.Sheet(1)->PriceList, "Acme", "1");
    TypeAtEnd(window.Sheet(2)->Memo, "c");
    // Messages from loading are dropped, so only what closing reports is compared.
    recorder.texts.clear();

    // The message names module B's price file, the only price list that was edited.
    const QString expected = "Cannot create file " + catalog.PricesPath("B") + ".";
    // Closing twice shows that a failed close stays repeatable: the same single message, the
    // window still open, and the same files on disk each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!window.tek->close());
        QCOMPARE(recorder.texts, QStringList{expected});
        recorder.texts.clear();
        QVERIFY(window.tek->isVisible());
        // The modules before the failing file, and its own description, are written.
        QCOMPARE(fixture::ReadFile(catalog.DiscPath("A")), QByteArray("a"));
        QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), QByteArray("b"));
        // C's description comes after the failing price file and is not written; ReadFile gives a
        // null array for a file that does not exist.
        QVERIFY(fixture::ReadFile(catalog.DiscPath("C")).isNull());
        // B's price list stays marked as changed, so a later close still tries to write it.
        QVERIFY(window.Data(1).pricesChanged);
    }

    // Once the folder exists the fault is gone, and the next close writes the rest and hides the
    // window.
    QVERIFY(QDir(catalog.dir.path()).mkdir("Prices"));
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    QVERIFY(!window.tek->isVisible());
    // Module A's description is not checked again; the content of B's new price file shows that
    // the offer was kept in memory across both failed closes.
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("B")), QByteArray("Acme,1\r\n"));
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("C")), QByteArray("c"));
}

void tst_Saving::shortWriteKeepsOldFile()
{
    const QByteArray old = "Acme,100\r\n";
    fixture::Catalog catalog({"Mod"}, {{"Prices/Mod.txt", old}});
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    InsertOffer(window.Sheet(0)->PriceList, "A vendor with a long name", "12345");

    // A file size limit makes the disk take fewer bytes than written.
    rlimit saved{};
    // The current limit is saved so that it can be put back exactly.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of the signal
    // ending the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The 10 old bytes fit under 16, but the new content is far longer, so the write of the
    // replacement is cut short.
    small.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only kept here; the limit and the handler are restored before any check,
    // because a failing QVERIFY returns at once and would otherwise leave them in force for the
    // rest of the run.
    const bool closed = window.tek->close();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!closed);
    QCOMPARE(recorder.texts, QStringList{"Stream write error."});
    QVERIFY(window.tek->isVisible());
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("Mod")), old);
    // Only Mod.txt remains in the folder, so whatever was written partly has been removed again.
    QCOMPARE(QDir(catalog.Path("Prices")).entryList(QDir::Files | QDir::Hidden), QStringList{"Mod.txt"});

    recorder.texts.clear();
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    // The expected line shows the vendor written inside quotes, the form the fixture's own files
    // use for a name with spaces.
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("Mod")), old + "\"A vendor with a long name\",12345\r\n");
}

namespace {

// A small tmpfs mounted on folder, in a mount namespace of this thread's own
// (only an administrator, or a process with its own user namespace, may make
// one), so the real disk never fills up. Unmounted again when it goes.
class SmallDisk {
public:
    // mounted_ stays false if any of the three calls fails; callers check Mounted() and skip the
    // test.
    explicit SmallDisk(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        // A mount namespace belongs to the thread; the window saves on this one.
        // Private, so the mount never shows in the namespace the test came from.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        // A 64 KiB size limit lets Fill exhaust the disk in a few dozen 4 KiB blocks.
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH unmounts even while a file on the mount is still open.
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

    // Writes into folder/fill until the disk takes no more.
    void Fill() const
    {
        // The filler lives inside the mounted folder, so it uses up the same space that the price
        // file needs.
        QFile filler(QString::fromLocal8Bit(folder_) + "/fill");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // The loop stops at the first block that is not taken whole or cannot be flushed, which
        // leaves the tmpfs full.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Removing the filler frees the space again for the second close.
    void Free() const { QVERIFY(QFile::remove(QString::fromLocal8Bit(folder_) + "/fill")); }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace

void tst_Saving::saveFault_data()
{
    QTest::addColumn<QString>("fault");
    // Full disk and failed fsync are reported as "Stream write error." with the file on a second
    // line; read-only and failed rename report "Cannot create file" with the path.
    QTest::addColumn<bool>("namesFile"); // the message names the file, else it is a write error

    QTest::newRow("full disk") << "disk" << false;
    QTest::newRow("read-only file") << "read-only" << true;
    QTest::newRow("failed rename") << "rename" << true;
    QTest::newRow("failed fsync") << "fsync" << false;
}

// Whatever fails while a file is replaced, the old file stays whole, no
// temporary file is left beside it, the window stays open with the message,
// and closing again once the fault is gone writes every change.
void tst_Saving::saveFault()
{
    QFETCH(QString, fault);
    QFETCH(bool, namesFile);

    const QByteArray old = "Acme,100\r\n";
    fixture::Catalog catalog({"A", "B"}, {{"Disc/B.txt", "text"}});
    // Declared before the window, so the window is destroyed first and the mount is removed after
    // it.
    std::unique_ptr<SmallDisk> disk;
    if (fault == "disk") {
        // Mounted over the Prices folder, so only the price files sit on the small disk.
        disk = std::make_unique<SmallDisk>(catalog.Path("Prices"));
        if (!disk->Mounted())
            QSKIP("no mount namespace here; shortWriteKeepsOldFile covers a short write");
    }
    // Written after the mount, so A's price file is created on the tmpfs and not hidden beneath
    // it.
    fixture::WriteFile(catalog.PricesPath("A"), old);
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    // The failing file comes first in the walk; the edit after it must wait
    // for the second close.
    InsertOffer(window.Sheet(0)->PriceList, "Mine", "5");
    TypeAtEnd(window.Sheet(1)->Memo, "!");
    // Messages from loading, such as the missing price file of B, are dropped before closing.
    recorder.texts.clear();

    // The POSIX calls need the path in the file system's local encoding.
    const QByteArray pricesPath = QFile::encodeName(catalog.PricesPath("A"));
    // Each fault is set up only after the edits, so loading and editing run normally and only the
    // save meets it.
    if (fault == "disk")
        disk->Fill();
    else if (fault == "read-only")
        QCOMPARE(::chmod(pricesPath.constData(), 0444), 0);
    else if (fault == "rename")
        savefaults::FailNext(savefaults::Call::Rename, EIO);
    else if (fault == "fsync")
        savefaults::FailNext(savefaults::Call::Fsync, EIO);

    QVERIFY(!window.tek->close());
    // Pending must be false after the close, which proves that the save actually reached the call
    // set up to fail.
    QVERIFY(!savefaults::Pending());
    const QString message = namesFile ? "Cannot create file " + catalog.PricesPath("A") + "." : "Stream write error.";
    QCOMPARE(recorder.texts, QStringList{message});
    // A write error names its file on the second line.
    if (!namesFile)
        QCOMPARE(recorder.files, QStringList{catalog.PricesPath("A")});
    QVERIFY(window.tek->isVisible());
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), old);
    // Only A.txt, plus the filler on the small disk, may remain, so no replacement file is left
    // beside the old one.
    QCOMPARE(QDir(catalog.Path("Prices")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"A.txt"} + (fault == "disk" ? QStringList{"fill"} : QStringList{}));
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), QByteArray("text"));

    // Each fault is undone before the second close: space is freed, the write bit returns, and the
    // rename and fsync faults were one-shot and are already used.
    if (fault == "disk")
        disk->Free();
    else if (fault == "read-only")
        QCOMPARE(::chmod(pricesPath.constData(), 0644), 0);
    recorder.texts.clear();
    // This close writes A's offer and then B's description, which the first failure had stopped.
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), old + "Mine,5\r\n");
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("B")), QByteArray("text!"));
    QCOMPARE(QDir(catalog.Path("Prices")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.txt"});
    window.tek.reset();
}

void tst_Saving::permissionBitsNotHeld_data()
{
    // error is the errno that the next fchmod is made to return; saved says whether closing should
    // still succeed.
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("saved");

    // What FAT and exFAT through FUSE, and other file systems without Unix
    // permissions, answer.
    QTest::newRow("ENOSYS") << ENOSYS << true;
    QTest::newRow("EPERM") << EPERM << true;
    QTest::newRow("ENOTSUP") << ENOTSUP << true;
    // A real failure of the file still stops the save.
    QTest::newRow("EIO") << EIO << false;
}

// Keeping a file's permission bits is best effort: where the file system
// cannot hold them, the file is written all the same.
void tst_Saving::permissionBitsNotHeld()
{
    QFETCH(int, error);
    QFETCH(bool, saved);

    const QByteArray old = "Acme,100\r\n";
    fixture::Catalog catalog({"A"}, {{"Prices/A.txt", old}});
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    InsertOffer(window.Sheet(0)->PriceList, "Mine", "5");
    recorder.texts.clear();

    // Only the permission call fails; every other step of replacing the file runs as usual.
    savefaults::FailNext(savefaults::Call::Fchmod, error);
    // With ENOSYS, EPERM or ENOTSUP the new file is written; with EIO the old file stays and the
    // window stays open.
    QCOMPARE(window.tek->close(), saved);
    QVERIFY(!savefaults::Pending());
    QCOMPARE(recorder.texts, saved ? QStringList{} : QStringList{"Stream write error."});
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("A")), saved ? old + "Mine,5\r\n" : old);
    // In either case no temporary file is left in the folder.
    QCOMPARE(QDir(catalog.Path("Prices")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.txt"});
    window.tek.reset();
}

void tst_Saving::nameThatFormsNoFile()
{
    // A module name holding a slash would name a file inside a subfolder that does not exist.
    fixture::Catalog catalog({"In/Out"});
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    // The module data records at load time that its name forms no file.
    QVERIFY(!window.Data(0).namesFiles);
    // Unlike the too-long name in the next test, the sheet still accepts the offer; only closing
    // then fails.
    InsertOffer(window.Sheet(0)->PriceList, "Acme", "1");
    recorder.texts.clear();
    QVERIFY(!window.tek->close());
    QCOMPARE(recorder.texts, QStringList{"Cannot create file " + catalog.PricesPath("In/Out") + "."});
    // Nothing at all was created in the Prices folder, not even a temporary file.
    QCOMPARE(Snapshot(catalog.Path("Prices")).size(), 0);
}

// A name the file system refuses (here longer than a file name may be) could
// never be saved: its sheet is read-only and says why, and the window closes.
void tst_Saving::nameTooLongForAFile()
{
    // 300 characters is longer than the file-name limit of common Linux file systems, so the
    // system refuses the name.
    const QString name(300, QLatin1Char('x'));
    fixture::Catalog catalog({name});
    // The snapshot is taken before the window opens, so the check at the end covers everything
    // from load to close.
    const QMap<QString, QByteArray> before = Snapshot(catalog.dir.path());
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    QCOMPARE(recorder.texts, QStringList{});

    ModuleSheet* sheet = window.Sheet(0);
    const QString why = "\nNot read, so it is never written: the module's name cannot be a file name on this system "
                        "(rename the module in the component list)";
    // Both tooltips hold the file's path, followed by the reason that it is never written.
    QVERIFY(sheet->Memo->isReadOnly());
    QCOMPARE(sheet->Memo->toolTip(), catalog.DiscPath(name) + why);
    QVERIFY(!sheet->PricesEditable());
    QCOMPARE(sheet->PriceList->toolTip(), catalog.PricesPath(name) + why);
    // Typing into the read-only memo must leave it empty.
    TypeAtEnd(sheet->Memo, "oops");
    QCOMPARE(sheet->Memo->toPlainText(), QString());
    sheet->PriceList->setFocus();
    Answer answer(fixture::Typing("Mine", "1", true));
    QTest::keyClick(sheet->PriceList, Qt::Key_Insert);
    // A zero wait runs pending events, so a dialog that was only queued would have appeared before
    // Shown is checked.
    QTest::qWait(0);
    QVERIFY(!answer.Shown());

    // Closing succeeds without a message, because a sheet that was never read has nothing to save.
    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(Snapshot(catalog.dir.path()), before);
}

// A file holding a NUL shows what comes before it; writing that back would
// lose the rest, so it is shown read-only and never written.
void tst_Saving::cutAtANulIsNeverWritten()
{
    // Each file has readable content before the NUL and more after it; only the part before the
    // NUL is shown.
    fixture::Catalog catalog({"A"}, {{"Disc/A.txt", QByteArrayLiteral("line one\r\n\0line two")},
                                     {"Prices/A.txt", QByteArrayLiteral("Acme,100\r\n\0Late,1\r\n")}});
    const QMap<QString, QByteArray> before = Snapshot(catalog.dir.path());
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    QCOMPARE(recorder.texts, QStringList{});

    ModuleSheet* a = window.Sheet(0);
    // The description stops at the NUL, keeping the line break that came before it.
    QCOMPARE(a->Memo->toPlainText(), QStringLiteral("line one\n"));
    QVERIFY(a->Memo->isReadOnly());
    QCOMPARE(a->Memo->toolTip(), catalog.DiscPath("A") + "\nCut at a NUL byte, so it is never written");
    // Only the price row before the NUL is listed, shown as vendor and price joined by a bar.
    QCOMPARE(fixture::ShownRows(a->PriceList), QStringList{"Acme|100"});
    QVERIFY(!a->PricesEditable());
    QCOMPARE(a->PriceList->toolTip(), catalog.PricesPath("A") + "\nCut at a NUL byte, so it is never written");
    TypeAtEnd(a->Memo, "oops");
    a->PriceList->setFocus();
    // As with the too-long name, neither typing nor Insert may change anything, and closing writes
    // nothing.
    Answer answer(fixture::Typing("Mine", "1", true));
    QTest::keyClick(a->PriceList, Qt::Key_Insert);
    QTest::qWait(0);
    QVERIFY(!answer.Shown());

    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(Snapshot(catalog.dir.path()), before);
}

void tst_Saving::notReadIsNeverWritten_data()
{
    // file is the catalog path that receives the bad bytes, and descriptionRead says whether B's
    // description was still read.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("descriptionRead");

    // A picture that fails to read stops the rest of B's files, the description included.
    QTest::newRow("picture not a JPEG: nothing after it read") << "Pictures/B.jpg" << QByteArray("not a jpeg") << false;
    // An empty line ends the price file early, while the description was already read whole.
    QTest::newRow("price file stopped at a line without fields")
        << "Prices/B.txt" << QByteArray("Acme,100\r\n\r\nLate,1\r\n") << true;
}

// A file that was not read whole is shown read-only and never written, however
// the user tries to edit it; the files that were read stay editable.
void tst_Saving::notReadIsNeverWritten()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, descriptionRead);

    // Module A has no files; only B gets a description, a price list and, from the row, the bad
    // file.
    fixture::Catalog catalog({"A", "B"}, {{"Disc/B.txt", "line one\r\nline two\r\n"}, {"Prices/B.txt", "Acme,100\r\n"}});
    fixture::WriteFile(catalog.Path(file), bytes);
    const QMap<QString, QByteArray> before = Snapshot(catalog.dir.path());
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    // Loading reports exactly one message, about the file it could not read.
    QCOMPARE(recorder.texts.size(), 1);
    recorder.texts.clear();

    ModuleSheet* b = window.Sheet(1);
    // The description is editable only when it was read, which is how the second row differs from
    // the first.
    QCOMPARE(b->Memo->isReadOnly(), !descriptionRead);
    QVERIFY(!b->PricesEditable());
    QVERIFY(b->PriceList->toolTip().contains("Not read"));
    TypeAtEnd(b->Memo, "oops");
    b->PriceList->setFocus();
    Answer answer(fixture::Typing("Mine", "1", true));
    QTest::keyClick(b->PriceList, Qt::Key_Insert);
    // Delete is tried as well as Insert, and neither may change the price list or mark it as
    // changed.
    QTest::keyClick(b->PriceList, Qt::Key_Delete);
    QTest::qWait(0);
    QVERIFY(!answer.Shown());
    QVERIFY(!window.Data(1).pricesChanged);

    QVERIFY(window.tek->close());
    QCOMPARE(recorder.texts, QStringList{});
    // In the second row B's description is taken out of the comparison, because the typing was
    // saved; every other file must match the snapshot byte for byte.
    QMap<QString, QByteArray> after = Snapshot(catalog.dir.path());
    if (descriptionRead) // read whole, so the typing is saved
        QCOMPARE(after.take(catalog.DiscPath("B")), QByteArray("line one\r\nline two\r\noops"));
    QMap<QString, QByteArray> expected = before;
    if (descriptionRead)
        expected.remove(catalog.DiscPath("B"));
    QCOMPARE(after, expected);
}

void tst_Saving::changedOnDisk_data()
{
    // The hook's answer is passed as an int and turned back into the enum inside the test.
    QTest::addColumn<int>("choice"); // catalog::ConflictChoice
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("onDisk");

    // Replace writes the window's version over the other program's; KeepOther leaves the other
    // program's file and still closes; Cancel leaves it too and keeps the window open.
    QTest::newRow("replace") << int(catalog::ConflictChoice::Replace) << true << QByteArray("Acme,100\r\nMine,5\r\n");
    QTest::newRow("keep the other version") << int(catalog::ConflictChoice::KeepOther) << true
                                            << QByteArray("Other,7\r\n");
    QTest::newRow("cancel keeps the window open") << int(catalog::ConflictChoice::Cancel) << false
                                                  << QByteArray("Other,7\r\n");
}

// Another program rewrote a price file after the window read it, and the user
// edited the same list: closing asks, naming the file, and does what the user
// chose.
void tst_Saving::changedOnDisk()
{
    QFETCH(int, choice);
    QFETCH(bool, closed);
    QFETCH(QByteArray, onDisk);

    fixture::Catalog catalog({"Mod"}, {{"Prices/Mod.txt", "Acme,100\r\n"}});
    // The old time ensures that the later rewrite leaves a modification time different from the
    // one present when the window read the file.
    MakeOld(catalog.PricesPath("Mod"));
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);
    InsertOffer(window.Sheet(0)->PriceList, "Mine", "5");
    // Written after the window has loaded, standing in for another program's rewrite.
    fixture::WriteFile(catalog.PricesPath("Mod"), "Other,7\r\n");

    QStringList asked;
    // The static hook is saved and replaced, so the test answers without a dialog.
    const auto previous = TTek::AskConflict;
    TTek::AskConflict = [&](TTek&, const catalog::Module&, const catalog::ModuleFile& file) {
        asked << QString::fromStdString(file.path);
        return catalog::ConflictChoice(choice);
    };
    const bool result = window.tek->close();
    // The hook is restored right after closing and before any check: the lambda refers to locals
    // of this function, and a failing check returns at once.
    TTek::AskConflict = previous;

    QCOMPARE(result, closed);
    // Exactly one question, naming the price file that was changed.
    QCOMPARE(asked, QStringList{catalog.PricesPath("Mod")});
    QCOMPARE(recorder.texts, QStringList{});
    QCOMPARE(window.tek->isVisible(), !closed);
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("Mod")), onDisk);
    // No temporary file remains in any of the three cases.
    QCOMPARE(QDir(catalog.Path("Prices")).entryList(QDir::Files | QDir::Hidden), QStringList{"Mod.txt"});
}

// Two modules of one name, in two categories, name the same files: an edit in
// either sheet shows in both sheets and both Info rows, and closing writes
// each file once without asking about a change by another program.
void tst_Saving::sameNamedModulesShareTheirFiles()
{
    // The catalog starts with no modules; the list file written next defines them.
    fixture::Catalog catalog({}, {{"Prices/7A26.txt", "Acme,300\r\n"}, {"Disc/7A26.txt", "Dual"}});
    // Pages A and B each hold a tab named 7A26, giving two modules with the same file paths.
    fixture::WriteFile(catalog.ListPath(), "Page,A\r\nTab,7A26\r\nPage,B\r\nTab,7A26\r\n");
    // Both files get the old time, so the first write would alter any time taken when the files
    // were read.
    MakeOld(catalog.PricesPath("7A26"));
    MakeOld(catalog.DiscPath("7A26"));
    fixture::ErrorRecorder recorder;
    fixture::Window window(catalog);

    ModuleSheet* first = window.Sheet(0);
    // Return on the selected row opens the entry dialog for that row, and the answer changes
    // Acme's price from 300 to 280.
    first->SelectRow(0);
    {
        Answer answer(fixture::Typing("Acme", "280", true));
        QTest::keyClick(first->PriceList, Qt::Key_Return);
        QVERIFY(answer.Shown());
    }
    TypeAtEnd(first->Memo, " typed");

    ModuleSheet* second = window.Sheet(1);
    QVERIFY(second != first);
    // The second sheet already shows the first sheet's typing and edited price.
    QCOMPARE(sheet::MemoText(*second->Memo), QStringLiteral("Dual typed"));
    QCOMPARE(fixture::ShownRows(second->PriceList), QStringList{"Acme|280"});
    InsertOffer(second->PriceList, "Bolt", "250");
    TypeAtEnd(second->Memo, " twice");
    // The offer inserted in the second sheet also shows in the first.
    QCOMPARE(fixture::ShownRows(first->PriceList), (QStringList{"Acme|280", "Bolt|250"}));
    for (const int module : {0, 1}) {
        QStringList cells;
        // Columns 1 to 4 of each Info row hold two price and vendor pairs, the lower price first:
        // 250 Bolt, then 280 Acme.
        for (int column = 1; column < 5; ++column)
            cells << window.tek->Info->index(module, column).data().toString();
        QCOMPARE(cells, (QStringList{"250", "Bolt", "280", "Acme"}));
    }
    window.Sheet(0);
    QCOMPARE(sheet::MemoText(*first->Memo), QStringLiteral("Dual typed twice"));

    // The hook counts questions and would answer KeepOther; a count of zero shows that writing the
    // shared files never looked like a change by another program.
    int asked = 0;
    const auto previous = TTek::AskConflict;
    TTek::AskConflict = [&](TTek&, const catalog::Module&, const catalog::ModuleFile&) {
        ++asked;
        return catalog::ConflictChoice::KeepOther;
    };
    const bool closed = window.tek->close();
    TTek::AskConflict = previous;

    QVERIFY(closed);
    QCOMPARE(asked, 0);
    QCOMPARE(recorder.texts, QStringList{});
    // The list is written once with both edits, and the description holds both typings.
    QCOMPARE(fixture::ReadFile(catalog.PricesPath("7A26")), QByteArray("Acme,280\r\nBolt,250\r\n"));
    QCOMPARE(fixture::ReadFile(catalog.DiscPath("7A26")), QByteArray("Dual typed twice"));
    QCOMPARE(QDir(catalog.Path("Prices")).entryList(QDir::Files | QDir::Hidden), QStringList{"7A26.txt"});
    // One file per folder, so no temporary file is left beside either file.
    QCOMPARE(QDir(catalog.Path("Disc")).entryList(QDir::Files | QDir::Hidden), QStringList{"7A26.txt"});
}

// QTEST_MAIN builds the test application that runs every private slot in order, each data
// function's rows included.
QTEST_MAIN(tst_Saving)
#include "tst_Saving.moc"
