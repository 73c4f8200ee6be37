// The catalog model: loading with its load states, editing, the summary, and
// the save walk with its two guarantees: a file that was not read whole is
// never written, and a file another program changed is never replaced
// silently.
#include "catalog/Catalog.h"
#include "catalog/ComponentList.h"
#include "catalog/ComponentListEdit.h"
#include "catalog/Errors.h"

#include "JpegMaker.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <jerror.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/mman.h>
#endif
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <tuple>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using catalog::ConflictChoice;
using catalog::LoadState;
using testsupport::Put;
using testsupport::Slurp;

class CatalogFolder {
public:
    CatalogFolder()
    {
        for (const char* folder : {"Pictures", "Disc", "Prices"})
            testsupport::MakeFolder(dir / folder);
    }
    std::string List() const { return dir / "List.Tek"; }
    std::string File(const std::string& relative) const { return dir / relative; }
    void Write(const std::string& relative, const std::string& bytes) const { Put(dir / relative, bytes); }
    // Moves a file's modification time into the past, so a rewrite within the
    // same clock tick still shows as a change.
    void Age(const std::string& relative) const
    {
        utimbuf times {1000000000, 1000000000};
        ASSERT_EQ(::utime(File(relative).c_str(), &times), 0);
    }

    testsupport::TempDir dir;
};

catalog::Catalog Loaded(const CatalogFolder& folder)
{
    catalog::Catalog model;
    model.Load(folder.List());
    return model;
}

std::string ErrorText(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The file a catalog error carries for its report's second line.
std::string ErrorFile(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const catalog::Exception& e) {
        return e.File();
    } catch (...) {
    }
    return "<not a catalog error>";
}

TEST(CatalogLoad, RecordsInFileOrder)
{
    CatalogFolder folder;
    folder.Write("List.Tek", "Tab,Early\r\nTitle,First\r\nPage,Amps,extra\r\nTab,\"Dual Amp\"\r\nTab,\r\ntab,X\r\n"
                             "Page,Empty\r\nPage,Bases\nTab,Sweep\nTitle,\"Last One\"");
    folder.Write("Pictures/Sweep.jpg", testsupport::MakeJpeg(640, 480));
    folder.Write("Disc/Sweep.txt", "a\nb\xe9");
    folder.Write("Prices/Sweep.txt", "Acme,100\r\n\"Bay Surplus\",\"1,250.00\",used\r\nSolo,5\r\n");
    const catalog::Catalog model = Loaded(folder);

    EXPECT_EQ(ErrorText(model.loadError), "");
    EXPECT_EQ(model.title, "Last One");
    ASSERT_EQ(model.categories.size(), 4u);
    EXPECT_TRUE(model.categories[0].unfiled);
    EXPECT_EQ(model.categories[1].name, "Amps");
    EXPECT_EQ(model.categories[1].modules, (std::vector<int>{1}));
    EXPECT_TRUE(model.categories[2].modules.empty());
    ASSERT_EQ(model.ModuleCount(), 3);
    EXPECT_EQ(model.At(1).name, "Dual Amp");

    // A module without files: all absent, nothing to show, a blank summary.
    const catalog::Module& early = model.At(0);
    for (const catalog::ModuleFile* file : {&early.picture, &early.description, &early.prices}) {
        EXPECT_EQ(file->state, LoadState::Absent);
        EXPECT_TRUE(file->Writable());
    }
    EXPECT_EQ(model.SummaryCells(0), std::vector<std::string>(4));

    const catalog::Module& sweep = model.At(2);
    EXPECT_EQ(sweep.category, 3);
    EXPECT_EQ(sweep.picture.path, folder.File("Pictures/Sweep.jpg"));
    EXPECT_EQ(sweep.pictureSize, (catalog::PictureSize{640, 480}));
    EXPECT_EQ(sweep.aspectRatio, 1333);
    EXPECT_EQ(sweep.descriptionText, "a\r\nb\xc3\xa9");
    EXPECT_EQ(sweep.descriptionEncoding, catalog::TextEncoding::Windows1252);
    EXPECT_EQ(sweep.offers.size(), 3u);
    EXPECT_EQ(sweep.offers[1], (catalog::PriceRow{"Bay Surplus", "1,250.00", "used"}));
    EXPECT_EQ(model.SummaryCells(2), (std::vector<std::string>{"5", "Solo", "1,250.00", "Bay Surplus"}));
    for (const catalog::ModuleFile* file : {&sweep.picture, &sweep.description, &sweep.prices})
        EXPECT_EQ(file->state, LoadState::Whole);
    EXPECT_TRUE(sweep.prices.identity.exists);
    EXPECT_FALSE(sweep.descriptionChanged || sweep.pricesChanged);
}

// What stands at a module's file instead of the file itself.
enum class Make {
    Bytes,
    Fifo,        // a FIFO without a writer
    LinkToZero,  // a symbolic link to /dev/zero
    OverBudget,  // a file one byte larger than its budget
};

struct FailureCase {
    std::string name;
    std::string file;
    std::string bytes;
    std::string message; // "<path>" stands for the file's path
    // States of picture, description, prices of the failing module B.
    std::vector<LoadState> states;
    std::size_t offers;
    Make make = Make::Bytes;
};

// Puts the file a case asks for at relative.
void MakeFile(const CatalogFolder& folder, const std::string& relative, Make make, const std::string& bytes)
{
    const std::string path = folder.File(relative);
    testsupport::RemoveFile(path);
    switch (make) {
    case Make::Bytes:
        folder.Write(relative, bytes);
        break;
    case Make::Fifo:
        ASSERT_TRUE(testsupport::MakeFifo(path));
        break;
    case Make::LinkToZero:
        ASSERT_TRUE(testsupport::MakeSymlink("/dev/zero", path));
        break;
    case Make::OverBudget:
        folder.Write(relative, std::string(std::size_t {16} << 20, 'x') + "\n");
        break;
    }
}

std::string WithPath(std::string message, const std::string& path)
{
    const auto at = message.find("<path>");
    if (at != std::string::npos)
        message.replace(at, 6, path);
    return message;
}

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// How the modules' files are read: one by one as each record is reached, or
// ahead on reading threads with the first module's reading held back until
// the third one's has begun, so the reads finish out of file order.
enum class Reading { OneByOne, AheadOutOfOrder };

catalog::LoadOptions ReadingOptions(Reading reading)
{
    catalog::LoadOptions options;
    if (reading == Reading::OneByOne) {
        options.readers = 0;
        return options;
    }
    options.readers = 2;
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    // A, B and C are the modules 0, 1 and 2.
    options.beforeRead = [gate](std::size_t module) {
        std::unique_lock lock(gate->mutex);
        if (module == 2) {
            gate->open = true;
            gate->opened.notify_all();
        } else if (module == 0) {
            gate->opened.wait_for(lock, std::chrono::seconds(10), [&] { return gate->open; });
        }
    };
    return options;
}

class CatalogLoadFailure : public ::testing::TestWithParam<std::tuple<FailureCase, Reading>> {};

// Loading stops at the first error; the failing module keeps what it loaded,
// and its failing file and those after it are not read, however far the
// reading ran ahead; saving everything afterwards writes none of them.
TEST_P(CatalogLoadFailure, StopsAndMarksWhatWasNotRead)
{
    const FailureCase& c = std::get<0>(GetParam());
    if (!testsupport::HasPosixFileKinds && (c.make == Make::Fifo || c.make == Make::LinkToZero))
        GTEST_SKIP() << "no FIFOs or /dev/zero here";
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,A\r\nTab,B\r\nTitle,Never\r\nTab,C\r\n");
    for (const std::string name : {"A", "B", "C"}) {
        folder.Write("Pictures/" + name + ".jpg", testsupport::MakeJpeg(64, 48));
        folder.Write("Disc/" + name + ".txt", "text of " + name);
        folder.Write("Prices/" + name + ".txt", "V,7\r\n");
    }
    MakeFile(folder, c.file, c.make, c.bytes);
    const std::string message = WithPath(c.message, folder.File(c.file));
    const std::vector<std::string> unread {"Pictures/C.jpg", "Disc/C.txt", "Prices/C.txt"};
    std::map<std::string, platform::FileIdentity> before;
    for (const std::string& relative : unread)
        before[relative] = platform::IdentityOf(folder.File(relative));
    for (const char* relative : {"Pictures/B.jpg", "Disc/B.txt", "Prices/B.txt"})
        before[relative] = platform::IdentityOf(folder.File(relative));
    catalog::Catalog model;
    catalog::LoadOptions options = ReadingOptions(std::get<1>(GetParam()));
    options.descriptionCapacity = 100;
    model.Load(folder.List(), options);

    EXPECT_EQ(ErrorText(model.loadError), message);
    EXPECT_FALSE(model.title.has_value());
    ASSERT_EQ(model.ModuleCount(), 2);
    EXPECT_EQ(model.At(0).prices.state, LoadState::Whole);
    const catalog::Module& b = model.At(1);
    EXPECT_EQ((std::vector<LoadState>{b.picture.state, b.description.state, b.prices.state}), c.states);
    EXPECT_EQ(b.offers.size(), c.offers);
    EXPECT_FALSE(b.summary.has_value());
    // The failing file carries the reason; those loading never reached carry none.
    const catalog::ModuleFile* failing = c.file.starts_with("Pictures") ? &b.picture
        : c.file.starts_with("Disc")                                    ? &b.description
                                                                        : &b.prices;
    if (failing->state == LoadState::NotRead) {
        EXPECT_EQ(failing->reason, message);
    }
    if (b.prices.state == LoadState::NotRead && failing != &b.prices) {
        EXPECT_EQ(b.prices.reason, "");
    }
    // A message that names no file has the error carry the one at fault; one
    // that names it already needs nothing more.
    const bool named = message.find(folder.File(c.file)) != std::string::npos;
    EXPECT_EQ(ErrorFile(model.loadError), named ? "" : folder.File(c.file));

    const std::vector<std::pair<std::string, const catalog::ModuleFile*>> filesOfB {
        {"Pictures/B.jpg", &b.picture}, {"Disc/B.txt", &b.description}, {"Prices/B.txt", &b.prices}};
    for (int module = 0; module < model.ModuleCount(); ++module) {
        model.SetDescription(module, "edited");
        model.MarkPricesChanged(module);
    }
    model.SaveChanges();
    for (const auto& [relative, loaded] : filesOfB)
        if (loaded->state == LoadState::NotRead) {
            EXPECT_EQ(platform::IdentityOf(folder.File(relative)), before[relative]) << relative;
        }
    for (const std::string& relative : unread)
        EXPECT_EQ(platform::IdentityOf(folder.File(relative)), before[relative]) << relative;
}

const LoadState Whole = LoadState::Whole;
const LoadState NotRead = LoadState::NotRead;

INSTANTIATE_TEST_SUITE_P(
    Causes, CatalogLoadFailure,
    ::testing::Combine(::testing::Values(
        FailureCase {"pictureNotAJpeg", "Pictures/B.jpg", "not a jpeg", "JPEG error #" + std::to_string(JERR_NO_SOI),
                     {NotRead, NotRead, NotRead}, 0},
        FailureCase {"pictureEmpty", "Pictures/B.jpg", "", "Division by zero", {NotRead, NotRead, NotRead}, 0},
        FailureCase {"descriptionTooLong", "Disc/B.txt", std::string(101, 'x'), "Text exceeds memo capacity",
                     {Whole, NotRead, NotRead}, 0},
        FailureCase {"priceLineWithoutFields", "Prices/B.txt", "Acme,100\r\n \r\nLate,1\r\n",
                     "List index out of bounds (0)", {Whole, Whole, NotRead}, 2},
        FailureCase {"summaryFails", "Prices/B.txt", "P,10\r\nQ,abc\r\n", "'abc' is not a valid floating point value",
                     {Whole, Whole, Whole}, 2},
        // Files that could hang the reading or exhaust memory are refused
        // unread, naming the file and why.
        FailureCase {"pictureFifo", "Pictures/B.jpg", "", "Cannot open file <path>: not a regular file",
                     {NotRead, NotRead, NotRead}, 0, Make::Fifo},
        FailureCase {"descriptionLinkToDevZero", "Disc/B.txt", "", "Cannot open file <path>: not a regular file",
                     {Whole, NotRead, NotRead}, 0, Make::LinkToZero},
        FailureCase {"descriptionOverBudget", "Disc/B.txt", "", "Cannot open file <path>: larger than 16 MiB",
                     {Whole, NotRead, NotRead}, 0, Make::OverBudget},
        FailureCase {"pricesFifo", "Prices/B.txt", "", "Cannot open file <path>: not a regular file",
                     {Whole, Whole, NotRead}, 0, Make::Fifo},
        FailureCase {"pricesOverBudget", "Prices/B.txt", "", "Cannot open file <path>: larger than 16 MiB",
                     {Whole, Whole, NotRead}, 0, Make::OverBudget}),
                       ::testing::Values(Reading::OneByOne, Reading::AheadOutOfOrder)),
    [](const auto& info) {
        return std::get<0>(info.param).name
            + (std::get<1>(info.param) == Reading::OneByOne ? "_oneByOne" : "_aheadOutOfOrder");
    });

// A Stop at the progress ends loading there without an error, with what was
// taken in; the reading ran no further ahead than its bound.
TEST(CatalogLoad, StopAtProgressEndsTheReading)
{
    CatalogFolder folder;
    std::string list = "Page,P\r\n";
    for (int module = 0; module < 400; ++module)
        list += "Tab,M" + std::to_string(module) + "\r\n";
    folder.Write("List.Tek", list);
    folder.Write("Prices/M0.txt", "V,7\r\n");
    for (const unsigned readers : {0u, 16u}) {
        std::atomic<int> reads {0};
        catalog::LoadOptions options;
        options.readers = readers;
        options.beforeRead = [&reads](std::size_t) { ++reads; };
        options.progress = [](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 401u);
            return done < 3;
        };
        catalog::Catalog model;
        model.Load(folder.List(), options);
        EXPECT_FALSE(model.loadError);
        ASSERT_EQ(model.ModuleCount(), 2) << readers;
        EXPECT_EQ(model.At(0).offers.size(), 1u);
        EXPECT_LE(reads, readers == 0 ? 2 : 2 + static_cast<int>(catalog::kReadAhead)) << readers;
    }
}

TEST(CatalogLoad, UnreadableList)
{
    catalog::Catalog model;
    model.Load("");
    EXPECT_EQ(ErrorText(model.loadError), "Cannot open file ");
    EXPECT_EQ(model.dir, "");
    CatalogFolder folder;
    model.Load(folder.List());
    EXPECT_EQ(ErrorText(model.loadError), "Cannot open file " + folder.List());
    EXPECT_EQ(ErrorFile(model.loadError), ""); // named in the message already
    EXPECT_EQ(model.dir, folder.dir.path());
    EXPECT_EQ(model.ModuleCount(), 0);
}

// A component list that is no regular file, or is over its budget, stops
// loading at once: no hang (the test's timeout guards that) and no memory to
// speak of.
TEST(CatalogLoad, HostileListIsRefusedUnread)
{
    for (const auto& [make, why] : {std::pair{Make::Fifo, ": not a regular file"},
                                    std::pair{Make::LinkToZero, ": not a regular file"},
                                    std::pair{Make::OverBudget, ": larger than 16 MiB"}}) {
        if (!testsupport::HasPosixFileKinds && make != Make::OverBudget)
            continue;
        CatalogFolder folder;
        MakeFile(folder, "List.Tek", make, "");
        const testsupport::PeakGrowth growth;
        const catalog::Catalog model = Loaded(folder);
        EXPECT_LT(growth.Bytes(), 8 * testsupport::MiB) << why;
        EXPECT_EQ(ErrorText(model.loadError), "Cannot open file " + folder.List() + why);
        EXPECT_EQ(model.ModuleCount(), 0);
        EXPECT_FALSE(model.title.has_value());
    }
}

// The measure the memory bounds rely on: a step that stays below a higher
// peak reached earlier in the run is seen all the same.
TEST(CatalogLoad, MemoryMeasureSeesAStepBelowAnEarlierPeak)
{
#ifdef _WIN32
    GTEST_SKIP() << "the peak cannot be brought down here";
#else
    // Pages of their own, given back whole when unmapped (the sanitizer
    // keeps freed heap blocks resident).
    const auto hold = [](long long bytes) {
        const auto size = static_cast<std::size_t>(bytes);
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(block, MAP_FAILED);
        std::memset(block, 1, size);
        munmap(block, size);
    };
    hold(48 * testsupport::MiB);
    const testsupport::PeakGrowth growth;
    if (!growth.Exact())
        GTEST_SKIP() << "the peak cannot be brought down here";
    hold(16 * testsupport::MiB);
    EXPECT_GE(growth.Bytes(), 15 * testsupport::MiB);
#endif
}

// The data-loss cases: what was never read is never written, however it is
// edited.
TEST(CatalogSave, NeverWritesWhatWasNotReadWhole)
{
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,B\r\n");
    folder.Write("Pictures/B.jpg", "not a jpeg");
    folder.Write("Disc/B.txt", "line one\r\nline two\r\n");
    folder.Write("Prices/B.txt", "Acme,100\r\n");
    catalog::Catalog model = Loaded(folder);
    ASSERT_TRUE(model.loadError);
    EXPECT_FALSE(model.At(0).description.Writable());
    model.SetDescription(0, "oops");
    model.MarkPricesChanged(0);
    EXPECT_TRUE(model.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Disc/B.txt")), "line one\r\nline two\r\n");
    EXPECT_EQ(Slurp(folder.File("Prices/B.txt")), "Acme,100\r\n");

    // A price file whose reading stopped at a line without fields.
    folder.Write("Pictures/B.jpg", testsupport::MakeJpeg(8, 8));
    folder.Write("Prices/B.txt", "Acme,100\r\n\r\nLate,1\r\n");
    model = Loaded(folder);
    ASSERT_EQ(model.At(0).prices.state, LoadState::NotRead);
    model.MarkPricesChanged(0);
    model.SetDescription(0, "edited");
    EXPECT_TRUE(model.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Prices/B.txt")), "Acme,100\r\n\r\nLate,1\r\n");
    EXPECT_EQ(Slurp(folder.File("Disc/B.txt")), "edited"); // read whole, so written
}

// A name longer than any file name: nothing to read, and saving never tries
// its files (that would fail at every close). The modules around it still
// get their own files when the reading runs ahead.
TEST(CatalogLoad, NameThatCannotBeAFileName)
{
    const std::string name(300, 'x');
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,A\r\nTab," + name + "\r\nTab,B\r\n");
    folder.Write("Disc/A.txt", "text of A");
    folder.Write("Disc/B.txt", "text of B");
    for (const unsigned readers : {0u, 2u}) {
        catalog::LoadOptions options;
        options.readers = readers;
        catalog::Catalog model;
        model.Load(folder.List(), options);
        EXPECT_EQ(ErrorText(model.loadError), "") << readers;
        ASSERT_EQ(model.ModuleCount(), 3) << readers;
        EXPECT_EQ(model.At(0).descriptionText, "text of A") << readers;
        EXPECT_EQ(model.At(2).descriptionText, "text of B") << readers;
        const catalog::Module& unfit = model.At(1);
        EXPECT_TRUE(unfit.namesFiles);
        EXPECT_EQ(unfit.description.path, folder.File("Disc/" + name + ".txt"));
        EXPECT_EQ(unfit.picture.state, LoadState::Absent);
        for (const catalog::ModuleFile* file : {&unfit.description, &unfit.prices}) {
            EXPECT_EQ(file->state, LoadState::NotRead);
            EXPECT_EQ(file->reason, catalog::kNameFitsNoFile);
        }
        model.SetDescription(1, "oops");
        model.MarkPricesChanged(1);
        EXPECT_TRUE(model.SaveChanges()) << readers;
    }
}

// A dangling link in the catalog names no file to read, and saving does not
// follow it to create one wherever it points.
TEST(CatalogSave, NeverCreatesThroughADanglingLink)
{
    if (!testsupport::HasPosixFileKinds)
        GTEST_SKIP() << "no symbolic links here";
    CatalogFolder folder;
    testsupport::MakeFolder(folder.File("outside"));
    folder.Write("List.Tek", "Tab,B\r\n");
    ASSERT_TRUE(testsupport::MakeSymlink("../outside/planted.txt", folder.File("Disc/B.txt")));
    catalog::Catalog model = Loaded(folder);
    ASSERT_FALSE(model.loadError);
    EXPECT_EQ(model.At(0).description.state, LoadState::Absent);
    model.SetDescription(0, "typed");
    try {
        model.SaveChanges();
        ADD_FAILURE() << "saved through the link";
    } catch (const catalog::EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + folder.File("Disc/B.txt"));
    }
    EXPECT_FALSE(platform::NamesAnything(folder.File("outside/planted.txt")));
}

TEST(CatalogEdit, OffersAndSummary)
{
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,M\r\n");
    folder.Write("Prices/M.txt", "Acme,100,extra\r\nSolo\r\n");
    catalog::Catalog model = Loaded(folder);
    EXPECT_EQ(ErrorText(model.loadError), "List index out of bounds (0)"); // the vendor-only row
    EXPECT_TRUE(model.At(0).HasPriceCell(0));
    EXPECT_FALSE(model.At(0).HasPriceCell(1));
    try {
        model.SetOffer(0, 1, "X", "1");
        ADD_FAILURE() << "a row without a price cell was set";
    } catch (const catalog::EStringListError& e) {
        EXPECT_EQ(e.File(), folder.File("Prices/M.txt"));
    }

    model.SetOffer(0, 0, "Bay", "99");
    EXPECT_EQ(model.At(0).offers[0], (catalog::PriceRow{"Bay", "99", "extra"}));
    model.DeleteOffer(0, 1);
    EXPECT_EQ(model.AddOffer(0, "Cheap", "1,5"), 1);
    model.Summarize(0);
    EXPECT_EQ(model.SummaryCells(0), (std::vector<std::string>{"1,5", "Cheap", "99", "Bay"}));
    model.AddOffer(0, "", "");
    EXPECT_THROW(model.Summarize(0), catalog::EConvertError);
    EXPECT_EQ(model.SummaryCells(0), std::vector<std::string>(4));
}

// A price file keeps its bytes in the encoding it was read in, until a typed
// character needs UTF-8: then the whole file is written in UTF-8.
TEST(CatalogSave, PriceFileEncoding)
{
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,M\r\n");
    folder.Write("Prices/M.txt", "Caf\xe9,\"1,5\",x\r\n");
    catalog::Catalog model = Loaded(folder);
    EXPECT_EQ(model.At(0).offers[0], (catalog::PriceRow{"Caf\xc3\xa9", "1,5", "x"}));
    model.MarkPricesChanged(0);
    ASSERT_TRUE(model.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Prices/M.txt")), "Caf\xe9,\"1,5\",x\r\n");

    // Saving cleared the flag: the edit marks it again, as the window's do.
    EXPECT_FALSE(model.At(0).pricesChanged);
    model.AddOffer(0, "\xce\xa9", "1");
    model.MarkPricesChanged(0);
    ASSERT_TRUE(model.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Prices/M.txt")), "Caf\xc3\xa9,\"1,5\",x\r\n\xce\xa9,1\r\n");
    EXPECT_EQ(model.At(0).pricesEncoding, catalog::TextEncoding::Utf8);
}

struct ConflictCase {
    std::string name;
    ConflictChoice choice;
    bool saved;         // SaveChanges' result
    std::string onDisk; // Prices/M.txt afterwards
    bool beside;        // ours written beside
};

void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class CatalogConflict : public ::testing::TestWithParam<ConflictCase> {};

// Another program rewrote the price file after it was read; the user edited
// it too. Nothing is replaced without the choice saying so, and with nobody
// to ask both versions survive.
TEST_P(CatalogConflict, ChangedOnDisk)
{
    const ConflictCase& c = GetParam();
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,M\r\nTab,N\r\n");
    folder.Write("Prices/M.txt", "Acme,100\r\n");
    folder.Age("Prices/M.txt");
    catalog::Catalog model = Loaded(folder);
    folder.Write("Prices/M.txt", "Other,7\r\n");
    model.AddOffer(0, "Mine", "5");
    model.MarkPricesChanged(0);
    model.SetDescription(1, "after");

    std::vector<std::string> asked, beside;
    catalog::SaveHooks hooks;
    hooks.onConflict = [&](const catalog::Module& module, const catalog::ModuleFile& file) {
        asked.push_back(module.name + " " + file.path);
        return c.choice;
    };
    hooks.onWrittenBeside = [&](const std::string& path) { beside.push_back(path); };
    EXPECT_EQ(model.SaveChanges(hooks), c.saved);

    EXPECT_EQ(asked, std::vector<std::string>{"M " + folder.File("Prices/M.txt")});
    EXPECT_EQ(Slurp(folder.File("Prices/M.txt")), c.onDisk);
    // Cancel stops the walk; the other choices go on to the next module.
    EXPECT_EQ(Slurp(folder.File("Disc/N.txt")), c.saved ? "after" : "");
    ASSERT_EQ(beside.size(), c.beside ? 1u : 0u);
    if (c.beside) {
        EXPECT_EQ(Slurp(beside[0]), "Acme,100\r\nMine,5\r\n");
        EXPECT_EQ(beside[0].rfind(folder.File("Prices/M.conflict-"), 0), 0u) << beside[0];
    }

    // Our own write is no conflict on the next save, and keeping theirs
    // drops our changes to that file.
    asked.clear();
    model.SaveChanges(hooks);
    const bool settled = c.choice == ConflictChoice::Replace || c.choice == ConflictChoice::KeepOther;
    EXPECT_EQ(asked.size(), settled ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CatalogConflict,
    ::testing::Values(ConflictCase {"replace", ConflictChoice::Replace, true, "Acme,100\r\nMine,5\r\n", false},
                      ConflictCase {"keepOther", ConflictChoice::KeepOther, true, "Other,7\r\n", false},
                      ConflictCase {"cancel", ConflictChoice::Cancel, false, "Other,7\r\n", false},
                      ConflictCase {"writeBeside", ConflictChoice::WriteBeside, true, "Other,7\r\n", true}),
    [](const auto& info) { return info.param.name; });

TEST(CatalogSave, FileCreatedSinceLoadingIsAConflict)
{
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,M\r\n");
    catalog::Catalog model = Loaded(folder);
    ASSERT_EQ(model.At(0).description.state, LoadState::Absent);
    folder.Write("Disc/M.txt", "theirs");
    model.SetDescription(0, "mine");
    std::vector<std::string> beside;
    catalog::SaveHooks hooks; // nobody to ask: written beside
    hooks.onWrittenBeside = [&](const std::string& path) { beside.push_back(path); };
    EXPECT_TRUE(model.SaveChanges(hooks));
    EXPECT_EQ(Slurp(folder.File("Disc/M.txt")), "theirs");
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(Slurp(beside[0]), "mine");
}

// Two "Tab" records of one name, here in two categories, name the same
// files: one text that both modules show and edit, written once, and our
// own write is never taken for another program's.
TEST(CatalogEdit, ModulesOfOneNameShareTheirFiles)
{
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,A\r\nTab,7A26\r\nTab,Other\r\nPage,B\r\nTab,7A26\r\nTab,7A26\r\n");
    folder.Write("Prices/7A26.txt", "Acme,300\r\nBolt,250\r\n");
    folder.Write("Disc/7A26.txt", "first\r\n");
    folder.Age("Prices/7A26.txt");
    folder.Age("Disc/7A26.txt");
    catalog::Catalog model = Loaded(folder);
    ASSERT_FALSE(model.loadError);
    EXPECT_EQ(model.Sharers(0), (std::vector<int>{2, 3}));
    EXPECT_EQ(model.Sharers(3), (std::vector<int>{0, 2}));
    EXPECT_TRUE(model.Sharers(1).empty());
    EXPECT_EQ(model.At(2).offers.size(), 2u);

    // Module 1's price changed, an offer inserted in module 2's list, the
    // description typed in module 3: every module shows all of it.
    model.SetOffer(0, 0, "Acme", "280");
    model.MarkPricesChanged(0);
    EXPECT_EQ(model.AddOffer(2, "Cole", "260"), 2);
    model.MarkPricesChanged(2);
    model.Summarize(2);
    model.SetDescription(3, "second\r\n");
    for (const int module : {0, 2, 3}) {
        SCOPED_TRACE(module);
        const catalog::Module& data = model.At(module);
        EXPECT_EQ(data.offers.size(), 3u);
        EXPECT_EQ(data.offers.Field(0, 1), "280");
        EXPECT_EQ(data.descriptionText, "second\r\n");
        EXPECT_TRUE(data.pricesChanged && data.descriptionChanged);
        EXPECT_EQ(model.SummaryCells(module), (std::vector<std::string>{"250", "Bolt", "280", "Acme"}));
    }
    EXPECT_FALSE(model.At(1).pricesChanged || model.At(1).descriptionChanged);

    int asked = 0;
    catalog::SaveHooks hooks;
    hooks.onConflict = [&](const catalog::Module&, const catalog::ModuleFile&) {
        ++asked;
        return ConflictChoice::KeepOther;
    };
    EXPECT_TRUE(model.SaveChanges(hooks));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Slurp(folder.File("Prices/7A26.txt")), "Acme,280\r\nBolt,250\r\nCole,260\r\n");
    EXPECT_EQ(Slurp(folder.File("Disc/7A26.txt")), "second\r\n");
    EXPECT_TRUE(model.At(3).prices.identity == platform::IdentityOf(folder.File("Prices/7A26.txt")));

    // Saved again after one more edit: still no question, still one text.
    model.DeleteOffer(3, 1);
    model.MarkPricesChanged(3);
    EXPECT_TRUE(model.SaveChanges(hooks));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Slurp(folder.File("Prices/7A26.txt")), "Acme,280\r\nCole,260\r\n");
    EXPECT_EQ(Slurp(folder.File("Disc/7A26.txt")), "second\r\n");
}

TEST(CatalogSave, ConflictPathNames)
{
    CatalogFolder folder;
    const std::string stamp = "20261215-101500";
    EXPECT_EQ(catalog::ConflictPath(folder.File("Prices/A.txt"), stamp),
              folder.File("Prices/A.conflict-20261215-101500.txt"));
    folder.Write("Prices/A.conflict-20261215-101500.txt", "taken");
    // A dangling link takes its name too; where there are none, a file does.
    const std::string taken = folder.File("Prices/A.conflict-20261215-101500-2.txt");
    if (testsupport::HasPosixFileKinds)
        ASSERT_TRUE(testsupport::MakeSymlink("nowhere", taken));
    else
        folder.Write("Prices/A.conflict-20261215-101500-2.txt", "taken");
    EXPECT_EQ(catalog::ConflictPath(folder.File("Prices/A.txt"), stamp),
              folder.File("Prices/A.conflict-20261215-101500-3.txt"));

    // The stamp is the local time it was taken, to the second.
    const std::time_t before = std::time(nullptr);
    const std::string now = catalog::ConflictStamp();
    const std::time_t after = std::time(nullptr);
    std::tm parts {};
    std::istringstream read(now);
    read >> std::get_time(&parts, "%Y%m%d-%H%M%S");
    ASSERT_TRUE(read && read.peek() == std::char_traits<char>::eof()) << now;
    ASSERT_EQ(now.size(), stamp.size()) << now;
    parts.tm_isdst = -1;
    const std::time_t when = std::mktime(&parts);
    EXPECT_LE(before, when) << now;
    EXPECT_LE(when, after) << now;
}

// A copy beside is a new file: a name taken (by a file, or by a dangling link
// that would lead the write elsewhere) is never written over or through.
TEST(CatalogSave, WriteBesideTakesTheNextFreeName)
{
    CatalogFolder folder;
    const std::string stamp = "20261215-101500";
    folder.Write("Prices/A.txt", "original");
    folder.Write("Prices/A.conflict-20261215-101500.txt", "taken");
    const std::string link = folder.File("Prices/A.conflict-20261215-101500-2.txt");
    if (testsupport::HasPosixFileKinds)
        ASSERT_TRUE(testsupport::MakeSymlink("elsewhere.txt", link));
    else
        folder.Write("Prices/A.conflict-20261215-101500-2.txt", "taken");

    EXPECT_EQ(catalog::WriteBeside(folder.File("Prices/A.txt"), stamp, "mine"),
              folder.File("Prices/A.conflict-20261215-101500-3.txt"));
    EXPECT_EQ(Slurp(folder.File("Prices/A.conflict-20261215-101500-3.txt")), "mine");
    EXPECT_EQ(Slurp(folder.File("Prices/A.conflict-20261215-101500.txt")), "taken");
    EXPECT_FALSE(platform::NamesAnything(folder.File("Prices/elsewhere.txt")));
    EXPECT_EQ(Slurp(folder.File("Prices/A.txt")), "original");

    EXPECT_THROW(catalog::WriteBeside(folder.File("Missing/A.txt"), stamp, "mine"), catalog::EFCreateError);
}

// The user's version beside a private file is as private as the file.
TEST(CatalogSave, ConflictCopyHasThePermissionBitsOfTheFile)
{
    if (!testsupport::HasPosixFileKinds)
        GTEST_SKIP() << "no POSIX permission bits";
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        CatalogFolder folder;
        folder.Write("List.Tek", "Page,P\r\nTab,M\r\n");
        folder.Write("Prices/M.txt", "Acme,100\r\n");
        folder.Age("Prices/M.txt");
        catalog::Catalog model = Loaded(folder);
        folder.Write("Prices/M.txt", "Other,7\r\n");
        ASSERT_EQ(::chmod(folder.File("Prices/M.txt").c_str(), mode), 0);
        model.AddOffer(0, "Mine", "5");
        model.MarkPricesChanged(0);

        std::vector<std::string> beside;
        catalog::SaveHooks hooks; // nobody to ask: written beside
        hooks.onWrittenBeside = [&](const std::string& path) { beside.push_back(path); };
        const mode_t mask = ::umask(022); // a mask that would open a 0600 file to others
        EXPECT_TRUE(model.SaveChanges(hooks));
        ::umask(mask);
        ASSERT_EQ(beside.size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat(beside[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_EQ(Slurp(beside[0]), "Acme,100\r\nMine,5\r\n");
    }
}

// A file holding a NUL is shown up to it and never written: saving it would
// drop everything behind the NUL.
TEST(CatalogSave, NeverWritesAFileCutAtANul)
{
    using namespace std::string_literals;
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,M\r\n");
    const std::string description = "shown\r\n\0hidden behind the NUL"s;
    const std::string prices = "Acme,100\r\nBay,90\0\r\nLate,1\r\n"s;
    folder.Write("Disc/M.txt", description);
    folder.Write("Prices/M.txt", prices);
    catalog::Catalog model = Loaded(folder);
    ASSERT_FALSE(model.loadError);
    const catalog::Module& m = model.At(0);
    EXPECT_EQ(m.descriptionText, "shown\r\n");
    EXPECT_EQ(m.offers.size(), 2u);
    EXPECT_TRUE(m.summary.has_value());
    for (const catalog::ModuleFile* file : {&m.description, &m.prices}) {
        EXPECT_EQ(file->state, LoadState::Cut);
        EXPECT_EQ(file->reason, "Cut at a NUL byte");
        EXPECT_FALSE(file->Writable());
    }
    model.SetDescription(0, "edited");
    model.AddOffer(0, "New", "1");
    model.MarkPricesChanged(0);
    EXPECT_TRUE(model.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Disc/M.txt")), description);
    EXPECT_EQ(Slurp(folder.File("Prices/M.txt")), prices);
}

// Notepad's "Unicode" files stay UTF-16 in their byte order, mark first.
TEST(CatalogSave, Utf16FilesAreWrittenBackInUtf16)
{
    using namespace std::string_literals;
    CatalogFolder folder;
    folder.Write("List.Tek", "Page,P\r\nTab,M\r\n");
    folder.Write("Disc/M.txt", "\xFF\xFE" "D\0Y\0"s);
    folder.Write("Prices/M.txt", "\xFE\xFF\0A\0,\0" "1\0\r\0\n"s);
    catalog::Catalog model = Loaded(folder);
    ASSERT_FALSE(model.loadError);
    EXPECT_EQ(model.At(0).descriptionText, "DY");
    EXPECT_EQ(model.At(0).description.state, LoadState::Whole);
    EXPECT_EQ(model.At(0).offers[0], (catalog::PriceRow{"A", "1"}));

    model.SetDescription(0, "D\xe2\x82\xac"); // the euro sign
    model.AddOffer(0, "B", "2");
    model.MarkPricesChanged(0);
    ASSERT_TRUE(model.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Disc/M.txt")), "\xFF\xFE" "D\0\xAC\x20"s);
    EXPECT_EQ(Slurp(folder.File("Prices/M.txt")), "\xFE\xFF\0A\0,\0" "1\0\r\0\n\0B\0,\0" "2\0\r\0\n"s);
    EXPECT_EQ(model.At(0).descriptionEncoding, catalog::TextEncoding::Utf16Le);
}

// Notepad's "UTF-8 with BOM": the mark is no part of any file's first line,
// and a file read with it is written back with it.
TEST(CatalogSave, Utf8MarkIsKeptOutOfTheTextAndWrittenBack)
{
    const std::string mark = "\xEF\xBB\xBF";
    CatalogFolder folder;
    folder.Write("List.Tek", mark + "Title,\"Caf\xc3\xa9 List\"\r\nPage,P\r\nTab,M\r\n");
    folder.Write("Disc/M.txt", mark + "Caf\xc3\xa9");
    folder.Write("Prices/M.txt", mark + "\"Bay Surplus\",185.00\r\n");
    catalog::Catalog model = Loaded(folder);
    ASSERT_FALSE(model.loadError) << ErrorText(model.loadError);
    EXPECT_EQ(model.title, "Caf\xc3\xa9 List");
    ASSERT_EQ(model.ModuleCount(), 1);
    EXPECT_EQ(model.At(0).descriptionText, "Caf\xc3\xa9");
    EXPECT_EQ(model.At(0).offers[0], (catalog::PriceRow{"Bay Surplus", "185.00"}));
    ASSERT_TRUE(model.At(0).summary.has_value());

    model.SetDescription(0, "Caf\xc3\xa9!");
    model.AddOffer(0, "Acme", "1");
    model.MarkPricesChanged(0);
    ASSERT_TRUE(model.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Disc/M.txt")), mark + "Caf\xc3\xa9!");
    EXPECT_EQ(Slurp(folder.File("Prices/M.txt")), mark + "\"Bay Surplus\",185.00\r\nAcme,1\r\n");
}

// Component lists as Notepad saves them give the same records in both
// programs: the viewer's model and the setup tool's title.
TEST(ComponentList, MarkedAndUtf16ListsGiveTheirRecords)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf8 with mark", "\xEF\xBB\xBFTitle,Caf\xc3\xa9\r\nTab,M\r\n"},
        {"utf16le", "\xFF\xFET\0i\0t\0l\0e\0,\0C\0" "a\0f\0\xe9\0\r\0\n\0T\0" "a\0" "b\0,\0M\0"s},
        {"utf16be", "\xFE\xFF\0T\0i\0t\0l\0" "e\0,\0" "C\0" "a\0" "f\0\xe9\0\n\0T\0" "a\0" "b\0,\0M"s},
        // A mark before Windows-1252 bytes is still no part of the first line.
        {"mark then 1252", "\xEF\xBB\xBFTitle,Caf\xe9\r\nTab,M\r\n"},
    };
    for (const auto& c : cases) {
        CatalogFolder folder;
        folder.Write("List.Tek", c.bytes);
        const catalog::Catalog model = Loaded(folder);
        EXPECT_FALSE(model.loadError) << c.name << ": " << ErrorText(model.loadError);
        EXPECT_EQ(model.title, "Caf\xc3\xa9") << c.name;
        ASSERT_EQ(model.ModuleCount(), 1) << c.name;
        EXPECT_EQ(model.At(0).name, "M") << c.name;
        EXPECT_EQ(model.At(0).description.path, folder.File("Disc/M.txt")) << c.name;
        // The list's editor takes it apart alike.
        EXPECT_EQ(catalog::ComponentListText(c.bytes).Title(), model.title) << c.name;

        const catalog::ListText list = catalog::DecodeList(c.bytes);
        EXPECT_EQ(catalog::DecodeText(catalog::FirstTitle(list.records), list.encoding), "Caf\xc3\xa9") << c.name;
    }
    // Without a mark the records are the file's bytes, whatever they hold.
    const std::string plain = "Title,Caf\xe9\r\n\xEF\xBB\xBF,x\r\n";
    const catalog::ListText list = catalog::DecodeList(plain);
    EXPECT_EQ(list.records, plain);
    EXPECT_EQ(list.encoding, catalog::TextEncoding::Windows1252);
}

TEST(ComponentList, FirstTitle)
{
    const std::map<std::string, std::string> found {
        {"Title,A\r\nTitle,B", "A"},
        {"Note\r\nPage,P\r\nTitle,\"My Catalog\",x\r\n\r\n", "My Catalog"},
    };
    for (const auto& [bytes, title] : found)
        EXPECT_EQ(catalog::FirstTitle(bytes), title) << bytes;
    const std::map<std::string, std::string> failing {
        {"Page,P\r\n\r\nTitle,A", "List index out of bounds (0)"},
        {"Page,P\r\n", "List index out of bounds (1)"},
        {"Title\r\n", "List index out of bounds (1)"},
    };
    for (const auto& [bytes, message] : failing) {
        try {
            catalog::FirstTitle(bytes);
            ADD_FAILURE() << bytes;
        } catch (const catalog::EStringListError& e) {
            EXPECT_EQ(e.Message(), message) << bytes;
        }
    }
}

TEST(CatalogText, Utf16Length)
{
    EXPECT_EQ(catalog::Utf16Length(""), 0u);
    EXPECT_EQ(catalog::Utf16Length("ab\r\n"), 4u);
    EXPECT_EQ(catalog::Utf16Length("\xc3\xa9\xe2\x82\xac"), 2u);
    EXPECT_EQ(catalog::Utf16Length("\xf0\x9f\x98\x80"), 2u);
}

} // namespace
