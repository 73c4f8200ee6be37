// The save walk: a catalog loaded and saved without an edit writes nothing;
// its descriptions and offers edited through the model, saved and loaded
// again, read back as edited (an offer's trailing empty field aside, which
// is written as a closing comma only). The input is a description, then after
// "\n--\n" a price file, both of module M, then the edit: a new description,
// and after "\n--\n" an offer's vendor. Module N has no files, so its edits
// make new ones.
#include "Check.h"

#include "catalog/Catalog.h"
#include "catalog/Description.h"
#include "catalog/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Every file below dir: its bytes and when it was last written.
using Snapshot = std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>;

Snapshot Take(const std::string& dir)
{
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes;
        FUZZ_CHECK(platform::ReadWholeFile(entry.path().string(), bytes, 1 << 24) == platform::ReadResult::Ok);
        files[entry.path().string()] = {std::move(bytes), entry.last_write_time()};
    }
    return files;
}

// What a user could type: UTF-8 (other bytes read as Windows-1252), no NUL.
std::string Typed(std::string_view bytes)
{
    std::string text = catalog::IsValidUtf8(bytes) ? std::string(bytes)
                                                   : catalog::DecodeText(bytes, catalog::TextEncoding::Windows1252);
    std::erase(text, '\0');
    return text;
}

catalog::PriceRow AfterRoundTrip(catalog::PriceRow row)
{
    if (row.Count() > 1 && row.Get(row.Count() - 1).empty())
        row.Delete(row.Count() - 1);
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string_view> parts =
        fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    parts.resize(4);

    const std::string dir = fuzz::FreshCatalogFolder();
    const std::string list = dir + "/List.Tek";
    fuzz::WriteFile(list, "Title,T\r\nPage,P\r\nTab,M\r\nTab,N\r\n");
    fuzz::WriteFile(dir + "/Disc/M.txt", parts[0]);
    fuzz::WriteFile(dir + "/Prices/M.txt", parts[1]);

    catalog::Catalog model;
    model.Load(list);
    const Snapshot before = Take(dir);
    FUZZ_CHECK(model.SaveChanges());
    FUZZ_CHECK(Take(dir) == before);
    if (model.loadError)
        return 0;
    FUZZ_CHECK(model.ModuleCount() == 2);

    // The price is digits, so the summary of the edited list cannot fail.
    std::string price;
    for (const char c : parts[2])
        if (c >= '0' && c <= '9' && price.size() < 9)
            price += c;
    const std::string description = "Edited " + catalog::NormalizeLineBreaks(Typed(parts[2]));
    std::string vendor = Typed(parts[3]);
    std::erase_if(vendor, [](char c) { return c == '\r' || c == '\n'; }); // the vendor dialog takes no line break
    for (int m = 0; m < model.ModuleCount(); ++m) {
        if (model.At(m).description.Writable())
            model.SetDescription(m, description);
        if (model.At(m).prices.Writable()) {
            model.AddOffer(m, vendor, price.empty() ? "0" : price);
            model.MarkPricesChanged(m);
        }
    }
    FUZZ_CHECK(model.SaveChanges());

    catalog::Catalog again;
    again.Load(list);
    FUZZ_CHECK(!again.loadError);
    FUZZ_CHECK(again.ModuleCount() == 2);
    for (int m = 0; m < model.ModuleCount(); ++m) {
        const catalog::Module& edited = model.At(m);
        const catalog::Module& read = again.At(m);
        if (edited.description.Writable())
            FUZZ_CHECK(read.descriptionText == edited.descriptionText);
        if (edited.prices.Writable()) {
            FUZZ_CHECK(read.offers.size() == edited.offers.size());
            for (std::size_t row = 0; row < edited.offers.size(); ++row)
                FUZZ_CHECK(read.offers[row] == AfterRoundTrip(edited.offers[row]));
        }
    }
    return 0;
}
