// The recovery journal: its round trip through the model in every encoding a
// file may have, the conflict a file changed since gives at saving, the
// entries recovery cannot apply, and damaged journals, which are never read
// as good ones.
#include "catalog/Catalog.h"
#include "catalog/Errors.h"
#include "catalog/Journal.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using catalog::Journal;
using catalog::JournalEntry;
using catalog::JournalFileKind;
using testsupport::Put;
using testsupport::Slurp;

// A catalog folder with one module per name.
class CatalogFolder {
public:
    explicit CatalogFolder(const std::vector<std::string>& modules)
    {
        for (const char* folder : {"Pictures", "Disc", "Prices"})
            testsupport::MakeFolder(dir / folder);
        std::string list = "Page,Plug-ins\r\n";
        for (const std::string& module : modules)
            list += "Tab," + module + "\r\n";
        Put(List(), list);
    }
    std::string List() const { return dir / "List.Tek"; }
    std::string File(const std::string& relative) const { return dir / relative; }
    catalog::Catalog Load() const
    {
        catalog::Catalog model;
        model.Load(List());
        if (model.loadError)
            std::rethrow_exception(model.loadError);
        return model;
    }

    testsupport::TempDir dir;
};

Journal JournalOf(const catalog::Catalog& model)
{
    return catalog::EncodeSnapshot(catalog::TakeSnapshot(model, catalog::AbsolutePath(model.file)), 1700000000);
}

struct RoundTripCase {
    const char* name;
    std::string description; // the file's bytes; empty: no file
    std::string prices;
    std::string typed; // UTF-8, appended to the description
};

void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.name;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Recovering a journal into a freshly loaded catalog gives the model the
// editing one had, and saving it writes the very bytes the journal holds,
// which are what saving the edited one would have written.
TEST_P(RoundTrip, RecoveredBytesAreWhatSavingWrites)
{
    const RoundTripCase& c = GetParam();
    CatalogFolder folder({"A"});
    if (!c.description.empty())
        Put(folder.File("Disc/A.txt"), c.description);
    if (!c.prices.empty())
        Put(folder.File("Prices/A.txt"), c.prices);

    catalog::Catalog edited = folder.Load();
    edited.SetDescription(0, edited.At(0).descriptionText + c.typed);
    edited.AddOffer(0, "Acme \xE2\x80\x93 Ltd", "12,50");
    edited.MarkPricesChanged(0);
    const Journal journal = JournalOf(edited);
    ASSERT_EQ(journal.entries.size(), 2u);

    const std::string bytes = catalog::EncodeJournal(journal);
    const Journal decoded = catalog::DecodeJournal(bytes);
    EXPECT_EQ(decoded, journal);

    catalog::Catalog recovered = folder.Load();
    const catalog::RecoveryOutcome outcome = catalog::ApplyJournal(recovered, decoded);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_EQ(outcome.recovered, (std::vector<std::string>{folder.File("Disc/A.txt"), folder.File("Prices/A.txt")}));
    EXPECT_EQ(recovered.At(0).descriptionText, edited.At(0).descriptionText);
    EXPECT_EQ(recovered.At(0).offers, edited.At(0).offers);
    EXPECT_TRUE(recovered.At(0).descriptionChanged && recovered.At(0).pricesChanged);
    ASSERT_TRUE(recovered.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Disc/A.txt")), journal.entries[0].bytes);
    EXPECT_EQ(Slurp(folder.File("Prices/A.txt")), journal.entries[1].bytes);

    ASSERT_TRUE(edited.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Disc/A.txt")), journal.entries[0].bytes);
    EXPECT_EQ(Slurp(folder.File("Prices/A.txt")), journal.entries[1].bytes);
}

std::string Utf16Le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (const char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

std::string Utf16Be(const std::string& ascii)
{
    std::string out = "\xFE\xFF";
    for (const char c : ascii)
        out += std::string{'\0', c};
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, RoundTrip,
    ::testing::Values(
        RoundTripCase{"NewFiles", "", "", "typed \xC3\xA9"},
        RoundTripCase{"Utf8", "caf\xC3\xA9\r\nline", "Tek,\"1.234,00\",extra\r\n", "\xE2\x82\xAC"},
        RoundTripCase{"Windows1252", "caf\xE9 \x80\r\n", "M\xFCller,5\r\n", " \xC3\xBC"},
        RoundTripCase{"Windows1252BecomesUtf8", "caf\xE9", "M\xFCller,5\r\n", " \xE2\x98\x83"},
        RoundTripCase{"Utf16Le", Utf16Le("memo\r\nline"), Utf16Le("Acme,5\r\n"), " \xE2\x98\x83"},
        RoundTripCase{"Utf16Be", Utf16Be("memo"), Utf16Be("Acme,5\r\n\"Quoted, Inc\",7,\r\n"), "!"},
        RoundTripCase{"Utf8Mark", "\xEF\xBB\xBFmemo", "\xEF\xBB\xBF\"Bay Surplus\",185.00\r\n", "\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only what saving would write goes in: changed files that were read whole or
// did not exist, in saving's order.
TEST(Journal, HoldsOnlyWhatSavingWouldWrite)
{
    CatalogFolder folder({"A", "B", "C"});
    Put(folder.File("Disc/C.txt"), std::string("cut\0here", 8));
    catalog::Catalog model = folder.Load();
    EXPECT_TRUE(catalog::TakeSnapshot(model, "x").Empty());
    model.SetDescription(2, "cannot be saved");
    model.MarkPricesChanged(1);
    const Journal journal = JournalOf(model);
    ASSERT_EQ(journal.entries.size(), 1u);
    EXPECT_EQ(journal.entries[0].kind, JournalFileKind::Prices);
    EXPECT_EQ(journal.entries[0].path, std::string("Prices") + platform::HostSeparator + "B.txt");
    EXPECT_EQ(journal.catalogFile, catalog::AbsolutePath(folder.List()));
}

// A file another program changed after the entry was taken is a conflict
// when the recovered text is saved, exactly as for an edit made in the window.
TEST(Journal, AFileChangedSinceIsAConflictAtSaving)
{
    CatalogFolder folder({"A"});
    Put(folder.File("Disc/A.txt"), "old");
    catalog::Catalog edited = folder.Load();
    edited.SetDescription(0, "ours");
    const Journal journal = JournalOf(edited);

    Put(folder.File("Disc/A.txt"), "theirs, longer");
    catalog::Catalog recovered = folder.Load();
    catalog::ApplyJournal(recovered, journal);
    int conflicts = 0;
    catalog::SaveHooks hooks;
    hooks.onConflict = [&](const catalog::Module&, const catalog::ModuleFile&) {
        ++conflicts;
        return catalog::ConflictChoice::KeepOther;
    };
    ASSERT_TRUE(recovered.SaveChanges(hooks));
    EXPECT_EQ(conflicts, 1);
    EXPECT_EQ(Slurp(folder.File("Disc/A.txt")), "theirs, longer");
}

// A module listed twice shares its files: recovery reaches both listings,
// offers, encoding and identity alike, as an edit in the window does.
TEST(Journal, RecoveryReachesEveryListingOfAModule)
{
    CatalogFolder folder({"A", "B", "A"});
    Put(folder.File("Prices/A.txt"), "Acme,5\r\nBolt,7\r\n");
    Put(folder.File("Disc/A.txt"), "old");
    catalog::Catalog edited = folder.Load();
    edited.DeleteOffer(0, 0);
    edited.MarkPricesChanged(0);
    edited.SetDescription(2, "new");
    const Journal journal = JournalOf(edited);
    EXPECT_EQ(journal.entries.size(), 2u); // each shared file once

    Put(folder.File("Prices/A.txt"), "Acme,5\r\nBolt,7\r\nCord,9\r\n");
    catalog::Catalog recovered = folder.Load();
    catalog::ApplyJournal(recovered, journal);
    for (const int module : {0, 2}) {
        const catalog::Module& data = recovered.At(module);
        EXPECT_EQ(data.offers.size(), 1u) << module;
        EXPECT_EQ(data.descriptionText, "new") << module;
        EXPECT_TRUE(data.pricesChanged && data.descriptionChanged) << module;
        EXPECT_EQ(data.prices.identity, edited.At(0).prices.identity) << module;
    }
    // Editing the second listing works on the rows both hold.
    recovered.DeleteOffer(2, 0);
    EXPECT_TRUE(recovered.At(0).offers.empty());
    int conflicts = 0;
    catalog::SaveHooks hooks;
    hooks.onConflict = [&](const catalog::Module&, const catalog::ModuleFile&) {
        ++conflicts;
        return catalog::ConflictChoice::Replace;
    };
    ASSERT_TRUE(recovered.SaveChanges(hooks));
    EXPECT_EQ(conflicts, 1); // the price file changed since; asked once, not per listing
    EXPECT_EQ(Slurp(folder.File("Prices/A.txt")), "");
}

// A file that is not read whole now, or that no module has any more, keeps
// its recovered text in the journal and is never written.
TEST(Journal, EntriesThatCannotBeAppliedAreKept)
{
    CatalogFolder folder({"A", "B"});
    catalog::Catalog edited = folder.Load();
    edited.SetDescription(0, "for a cut file");
    edited.SetDescription(1, "for a module no longer listed");
    const Journal journal = JournalOf(edited);

    const std::string cut("cut\0off", 7);
    Put(folder.File("Disc/A.txt"), cut);
    Put(folder.List(), "Page,P\r\nTab,A\r\n");
    catalog::Catalog recovered = folder.Load();
    const catalog::RecoveryOutcome outcome = catalog::ApplyJournal(recovered, journal);
    EXPECT_TRUE(outcome.recovered.empty());
    EXPECT_EQ(outcome.kept, journal.entries);
    ASSERT_TRUE(recovered.SaveChanges());
    EXPECT_EQ(Slurp(folder.File("Disc/A.txt")), cut);
    EXPECT_FALSE(std::filesystem::exists(testsupport::FsPath(folder.File("Disc/B.txt"))));
}

Journal Sample()
{
    Journal journal;
    journal.catalogFile = "/cat/List.Tek";
    journal.savedAt = 1700000000;
    const std::string sep(1, platform::HostSeparator);
    journal.entries.push_back({JournalFileKind::Description, "Disc" + sep + "7A13.txt", {true, 1, 2, 3, 4},
                               catalog::TextEncoding::Utf16Le, std::string("\xFF\xFEh\0i\0", 6)});
    journal.entries.push_back(
        {JournalFileKind::Prices, "Prices" + sep + "7A13.txt", {}, catalog::TextEncoding::Utf8, "Acme,5\r\n"});
    return journal;
}

// Every prefix of a journal is damaged: a write cut short never passes for a
// journal that holds fewer edits.
TEST(JournalDamage, EveryTruncationIsRefused)
{
    const std::string whole = catalog::EncodeJournal(Sample());
    EXPECT_EQ(catalog::DecodeJournal(whole), Sample());
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_THROW(catalog::DecodeJournal(whole.substr(0, size)), catalog::EJournalDamaged) << size;
}

struct DamageCase {
    const char* name;
    std::function<std::string()> bytes;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class JournalDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(JournalDamage, IsRefused)
{
    EXPECT_THROW(catalog::DecodeJournal(GetParam().bytes()), catalog::EJournalDamaged);
}

std::string WithPath(JournalFileKind kind, const std::string& path)
{
    Journal journal = Sample();
    journal.entries[0].kind = kind;
    journal.entries[0].path = path;
    return catalog::EncodeJournal(journal);
}

std::string Replaced(const std::string& from, const std::string& to)
{
    std::string bytes = catalog::EncodeJournal(Sample());
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
}

const std::string kSep(1, platform::HostSeparator);

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalDamage,
    ::testing::Values(
        DamageCase{"Empty", [] { return std::string(); }},
        DamageCase{"BadHeader", [] { return Replaced("JOURNAL 1", "JOURNAL 2"); }},
        DamageCase{"ForeignFile", [] { return std::string("PK\x03\x04 not a journal at all\n"); }},
        DamageCase{"FlippedByte", [] { return Replaced("Acme", "Acne"); }},
        DamageCase{"WrongLength", [] { return Replaced("bytes 8\n", "bytes 7\n"); }},
        DamageCase{"MoreAfterTheEnd", [] { return catalog::EncodeJournal(Sample()) + "x"; }},
        DamageCase{"UnknownEncoding", [] { return Replaced("utf-16le", "utf-32le"); }},
        DamageCase{"PathLeavingTheFolder", [] { return WithPath(JournalFileKind::Description, "Disc" + kSep + ".." + kSep + ".." + kSep + "x.txt"); }},
        DamageCase{"PathAbove", [] { return WithPath(JournalFileKind::Description, ".." + kSep + "x.txt"); }},
        DamageCase{"AbsolutePath", [] { return WithPath(JournalFileKind::Description, kSep + "etc" + kSep + "x.txt"); }},
        DamageCase{"PathOfTheOtherKind", [] { return WithPath(JournalFileKind::Prices, "Disc" + kSep + "A.txt"); }},
        DamageCase{"NotATextFile", [] { return WithPath(JournalFileKind::Description, "Disc" + kSep + "A.jpg"); }},
        DamageCase{"EntryOverItsBudget", [] { return Replaced("bytes 8\n", "bytes 99999999999\n"); }},
        DamageCase{"TooManyFiles", [] { return Replaced("files 2\n", "files 99999999\n"); }},
        DamageCase{"OverTheJournalBudget",
                   [] { return std::string(catalog::kJournalBudget + 1, 'x'); }}),
    [](const auto& info) { return std::string(info.param.name); });

// One file per catalog, named by its absolute path; the file is its user's
// alone, whatever the umask.
TEST(JournalFile, NameAndMode)
{
    EXPECT_EQ(catalog::JournalFileName("/a/List.Tek"), catalog::JournalFileName("/a/List.Tek"));
    EXPECT_NE(catalog::JournalFileName("/a/List.Tek"), catalog::JournalFileName("/b/List.Tek"));
    EXPECT_EQ(catalog::JournalFileName("/a/List.Tek").size(), 16u + std::string(".journal").size());

    testsupport::TempDir dir;
    const std::string path = dir / catalog::JournalFileName("/a/List.Tek");
    Put(path, "old");
    catalog::WriteJournal(path, Sample());
    EXPECT_EQ(catalog::ReadJournal(path), Sample());
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
#endif
}

} // namespace
