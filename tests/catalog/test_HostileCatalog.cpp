// Catalogs made to hurt: what reading them may cost is bounded. Memory is the
// growth of the process's peak while reading (each test runs in a process of
// its own); a hang is caught by the suite's time limit.
#include "catalog/Catalog.h"
#include "catalog/ComponentList.h"
#include "catalog/Errors.h"

#include "PeakMemory.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using catalog::LoadState;
using testsupport::MiB;
using testsupport::Put;

// Below the size budget a list or price file may have.
constexpr std::size_t kFileBytes = 15 * MiB;

class HostileFolder {
public:
    HostileFolder()
    {
        for (const char* folder : {"Pictures", "Disc", "Prices"})
            testsupport::MakeFolder(dir / folder);
    }
    std::string List() const { return dir / "List.Tek"; }
    testsupport::TempDir dir;
};

// Peak memory growth while loading the folder's list.
long long LoadGrowth(const HostileFolder& folder, catalog::Catalog& model)
{
    const testsupport::PeakGrowth growth;
    model.Load(folder.List());
    return growth.Bytes();
}

TEST(HostileCatalog, ALineOfMillionsOfFieldsCostsLittleMoreThanItsBytes)
{
    HostileFolder folder;
    // Two lines of millions of commas, together just within the list's budget.
    Put(folder.List(), "Page,P\r\n" + std::string(kFileBytes * 3 / 4, ',') + "\r\nTab,\"Last\""
                           + std::string(kFileBytes / 5, ','));
    catalog::Catalog model;
    EXPECT_LT(LoadGrowth(folder, model), 3 * static_cast<long long>(kFileBytes));
    ASSERT_FALSE(model.loadError);
    ASSERT_EQ(model.ModuleCount(), 1);
    EXPECT_EQ(model.At(0).name, "Last");
}

TEST(HostileCatalog, AModuleNameOfMegabytesNamesNoFileItCanReach)
{
    HostileFolder folder;
    const std::string name(kFileBytes / 2, 'n');
    Put(folder.List(), "Page,P\r\nTab," + name + "\r\n");
    catalog::Catalog model;
    // The list, the name and its three paths.
    EXPECT_LT(LoadGrowth(folder, model), 6 * static_cast<long long>(kFileBytes));
    ASSERT_FALSE(model.loadError);
    ASSERT_EQ(model.ModuleCount(), 1);
    EXPECT_EQ(model.At(0).name.size(), name.size());
    // No file can have that name: shown read-only, never written.
    EXPECT_EQ(model.At(0).description.state, LoadState::NotRead);
    EXPECT_EQ(model.At(0).prices.state, LoadState::NotRead);
}

// A price file of a million lines: stored lean, its offers take about what
// the file does.
TEST(HostileCatalog, AMillionOffersCostAModestMultipleOfTheirFile)
{
    HostileFolder folder;
    Put(folder.List(), "Page,P\r\nTab,M\r\n");
    std::string prices;
    prices.reserve(kFileBytes);
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "V" + ....
    for (int line = 0; prices.size() + 32 < kFileBytes; ++line) {
        prices += 'V';
        prices += std::to_string(line % 1000) + "," + std::to_string(line % 997) + ".5\r\n";
    }
    Put(folder.dir / "Prices/M.txt", prices);
    catalog::Catalog model;
    EXPECT_LT(LoadGrowth(folder, model), 4 * static_cast<long long>(prices.size()));
    ASSERT_FALSE(model.loadError);
    const catalog::Module& m = model.At(0);
    EXPECT_GT(m.offers.size(), 1000000u);
    EXPECT_EQ(m.offers[0], (catalog::PriceRow {"V0", "0.5"}));
    EXPECT_EQ(model.SummaryCells(0), (std::vector<std::string> {"0.5", "V0", "996.5", "V996"}));
}

// One price line of millions of commas: its fields never become a text each,
// not when the line is read, nor when it is written back.
TEST(HostileCatalog, APriceLineOfMillionsOfFieldsCostsASmallMultipleOfItsBytes)
{
    HostileFolder folder;
    Put(folder.List(), "Page,P\r\nTab,M\r\n");
    const std::size_t commas = kFileBytes - 16;
    const std::string file = folder.dir / "Prices/M.txt";
    Put(file, "Acme,5" + std::string(commas, ',') + "\r\n");
    const auto bound = 4 * static_cast<long long>(kFileBytes);
    catalog::Catalog model;
    EXPECT_LT(LoadGrowth(folder, model), bound);
    ASSERT_FALSE(model.loadError);
    ASSERT_EQ(model.At(0).offers.size(), 1u);
    // After the price, each comma but the first ends an empty field.
    EXPECT_EQ(model.At(0).offers.FieldCount(0), static_cast<int>(2 + commas - 1));
    EXPECT_EQ(model.SummaryCells(0), (std::vector<std::string> {"5", "Acme", "5", "Acme"}));

    model.MarkPricesChanged(0);
    const testsupport::PeakGrowth growth;
    ASSERT_TRUE(model.SaveChanges());
    EXPECT_LT(growth.Bytes(), bound);
    // The trailing empty field is written as a closing comma only.
    EXPECT_EQ(testsupport::Slurp(file), "Acme,5" + std::string(commas - 1, ',') + "\r\n");
}

// The title is read in one pass however far down it is.
TEST(HostileCatalog, ATitleAfter200000LinesIsFound)
{
    HostileFolder folder;
    std::string list;
    for (int line = 0; line < 200000; ++line)
        list += "Note,line " + std::to_string(line) + "\r\n";
    list += "Title,\"Far Down\"\r\n";
    EXPECT_EQ(catalog::FirstTitle(list), "Far Down");
    Put(folder.List(), list);
    catalog::Catalog model;
    model.Load(folder.List());
    EXPECT_EQ(model.title, "Far Down");
}

TEST(HostileCatalog, AHundredThousandModulesLoad)
{
    HostileFolder folder;
    std::string list = "Page,P\r\n";
    for (int module = 0; module < 100000; ++module)
        list += "Tab,M" + std::to_string(module) + "\r\n";
    Put(folder.List(), list);
    Put(folder.dir / "Prices/M99999.txt", "Last,1\r\n");
    catalog::Catalog model;
    // Paths and load states of modules without files: under two kilobytes
    // each, even with the sanitizers' own bookkeeping.
    EXPECT_LT(LoadGrowth(folder, model), 100000LL * 2048);
    ASSERT_FALSE(model.loadError);
    ASSERT_EQ(model.ModuleCount(), 100000);
    EXPECT_EQ(model.At(99999).offers[0], (catalog::PriceRow {"Last", "1"}));
}

} // namespace
