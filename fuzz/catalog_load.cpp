// Loading a whole catalog from a folder: the input is a component list and,
// after each "\n--\n", a description, a price list and a picture given to
// every module it names. Loading never throws; what it keeps is consistent
// (categories and modules point at each other, only the module loading
// stopped in is incomplete, and it says why), everything a window shows is
// valid UTF-8, and an unedited description encodes back to its file's text.
#include "Check.h"

#include "catalog/Catalog.h"
#include "catalog/CatalogPaths.h"
#include "catalog/ComponentList.h"
#include "catalog/Description.h"
#include "catalog/Errors.h"
#include "catalog/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using catalog::LoadState;

// Writing the files costs more than loading them; a few modules show it all.
constexpr std::size_t kMostModulesGivenFiles = 4;
// Longer names make file names the file system refuses; those modules simply
// have no files.
constexpr std::size_t kLongestNameGivenFiles = 200;

bool Settled(const catalog::ModuleFile& file)
{
    // A file cut at a NUL was read; it is shown in part and never written.
    // One whose module's name can be no file name here is never read at all.
    return file.state == LoadState::Whole || file.state == LoadState::Cut || file.state == LoadState::Absent
        || (file.state == LoadState::NotRead && file.reason == catalog::kNameFitsNoFile);
}

void CheckComplete(const catalog::Module& module)
{
    FUZZ_CHECK(Settled(module.picture) && Settled(module.description) && Settled(module.prices));
    FUZZ_CHECK(module.summary.has_value());
}

// The module loading stopped in: the file that failed says why, the files
// after it were not read; or every file was read and its summary failed.
void CheckStopped(const catalog::Module& module, const std::string& message)
{
    const catalog::ModuleFile* files[] = {&module.picture, &module.description, &module.prices};
    std::size_t failed = 0;
    while (failed < 3 && Settled(*files[failed]))
        ++failed;
    if (failed == 3) {
        FUZZ_CHECK(!module.summary.has_value());
        return;
    }
    FUZZ_CHECK(files[failed]->state == LoadState::NotRead && files[failed]->reason == message);
    for (std::size_t later = failed + 1; later < 3; ++later)
        FUZZ_CHECK(files[later]->state == LoadState::NotRead && files[later]->reason.empty());
    FUZZ_CHECK(!module.summary.has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> parts =
        fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data), size), 4);

    const std::string dir = fuzz::FreshCatalogFolder();
    const std::string list = dir + "/List.Tek";
    fuzz::WriteFile(list, parts[0]);

    std::set<std::string> given;
    catalog::ForEachRecord(catalog::DecodeList(std::string(parts[0])).records, [&](const catalog::TextList& fields) {
        if (fields.Count() >= 2 && fields.Get(0) == "Tab" && catalog::NamesFile(fields.Get(1))
            && fields.Get(1).size() <= kLongestNameGivenFiles)
            given.insert(fields.Get(1));
        return given.size() < kMostModulesGivenFiles;
    });
    for (const std::string& name : given) {
        const catalog::ModulePaths paths = catalog::MakeModulePaths(dir, name);
        if (parts.size() > 1)
            fuzz::WriteFile(paths.description, parts[1]);
        if (parts.size() > 2)
            fuzz::WriteFile(paths.prices, parts[2]);
        if (parts.size() > 3)
            fuzz::WriteFile(paths.picture, parts[3]);
    }

    catalog::Catalog model;
    model.Load(list);

    std::string message;
    if (model.loadError) {
        try {
            std::rethrow_exception(model.loadError);
        } catch (const catalog::Exception& failure) {
            message = failure.what();
        }
    }

    // Categories list every module once, in order, and each module its category.
    int next = 0;
    for (std::size_t c = 0; c < model.categories.size(); ++c) {
        FUZZ_CHECK(!model.categories[c].unfiled || (c == 0 && model.categories[c].name.empty()));
        for (int m : model.categories[c].modules) {
            FUZZ_CHECK(m == next++);
            FUZZ_CHECK(model.At(m).category == static_cast<int>(c));
        }
    }
    FUZZ_CHECK(next == model.ModuleCount());

    for (int m = 0; m < model.ModuleCount(); ++m) {
        const catalog::Module& module = model.At(m);
        if (model.loadError && m == model.ModuleCount() - 1)
            CheckStopped(module, message);
        else
            CheckComplete(module);

        FUZZ_CHECK(catalog::IsValidUtf8(module.descriptionText));
        for (const catalog::PriceRow& row : module.offers) {
            FUZZ_CHECK(row.Count() >= 1);
            for (const std::string& field : row)
                FUZZ_CHECK(catalog::IsValidUtf8(field));
        }
        // UTF-16 is decoded before its line breaks are made CR LF, so only the
        // byte encodings compare with the file's bytes directly.
        if (module.description.state == LoadState::Whole && module.descriptionEncoding != catalog::TextEncoding::Utf16Le
            && module.descriptionEncoding != catalog::TextEncoding::Utf16Be) {
            std::string written;
            FUZZ_CHECK(catalog::EncodeText(module.descriptionText, module.descriptionEncoding, written));
            FUZZ_CHECK(written == catalog::NormalizeLineBreaks(std::string(parts[1])));
        }
        if (module.HasPicture())
            FUZZ_CHECK(module.aspectRatio == catalog::AspectRatioOf(module.pictureSize));
    }
    if (model.title)
        FUZZ_CHECK(catalog::IsValidUtf8(*model.title));
    return 0;
}
