#include "Catalog.h"

#include "CatalogCheck.h"
#include "CommaText.h"
#include "ComponentList.h"
#include "Description.h"
#include "Errors.h"
#include "LineFile.h"
#include "Number.h"

#include "platform/Paths.h"

#include <algorithm>
#include <ctime>

namespace catalog {
namespace {

// Each load below reads its file if there is one: a missing file leaves it
// Absent. Every file is opened once, its absence told by the open itself.
void LoadPicture(Module& module, const platform::OpenFolder& folder)
{
    const std::optional<PictureSize> read = ReadPictureHeaderIfPresent(folder, module.picture.path);
    if (!read) {
        module.picture.state = LoadState::Absent;
        return;
    }
    const PictureSize size = *read;
    module.pictureSize = size;
    module.aspectRatio = AspectRatioOf(size);
    module.picture.state = LoadState::Whole;
}

// What was shown of a file that was read: all of it, or only a part, which
// must never be written over the whole.
void MarkRead(ModuleFile& file, const FileText& read, const platform::FileIdentity& identity)
{
    file.identity = identity;
    file.state = read.cut.empty() ? LoadState::Whole : LoadState::Cut;
    file.reason = read.cut;
}

void LoadDescription(Module& module, const LoadOptions& options, const platform::OpenFolder& folder)
{
    platform::FileIdentity identity;
    std::optional<std::string> bytes = ReadFileBytesIfPresent(folder, module.description.path, kDescriptionBudget, identity);
    if (!bytes) {
        module.description.state = LoadState::Absent;
        return;
    }
    const FileText read = DecodeFile(*bytes);
    std::string text = NormalizeLineBreaks(read.text);
    if (Utf16Length(text) > options.descriptionCapacity)
        throw EInvalidOperation();
    module.descriptionText = std::move(text);
    module.descriptionEncoding = read.encoding;
    MarkRead(module.description, read, identity);
}

void LoadPrices(Module& module, const platform::OpenFolder& folder)
{
    platform::FileIdentity identity;
    std::optional<std::string> bytes = ReadFileBytesIfPresent(folder, module.prices.path, kPriceFileBudget, identity);
    if (!bytes) {
        module.prices.state = LoadState::Absent;
        return;
    }
    const FileText read = DecodeFile(std::move(*bytes));
    bytes.reset();
    module.pricesEncoding = read.encoding;
    module.prices.identity = identity;
    // Sized once for the whole file: growing by doubling would hold the old
    // and the new block at once.
    const auto breaks = static_cast<std::size_t>(
        std::max(std::count(read.text.begin(), read.text.end(), '\n'), std::count(read.text.begin(), read.text.end(), '\r')));
    module.offers.reserve(read.text.size(), breaks + 1);
    ForEachLine(read.text, [&](std::string_view line) {
        // A line without fields still leaves its (empty) row behind.
        if (module.offers.push_back_line(line) == 0) {
            module.offers.push_back(PriceRow{""});
            EStringListError error(0);
            error.SetWhere(static_cast<int>(module.offers.size()), EmptyOfferLineProblem());
            throw error;
        }
        return true;
    });
    MarkRead(module.prices, read, identity);
}

// Finds the first offer the summary cannot read and tells error its line.
void WhereSummaryFailed(const OfferList& offers, Exception& error)
{
    for (std::size_t row = 0; row < offers.size(); ++row) {
        const int line = static_cast<int>(row) + 1;
        if (offers.FieldCount(row) < 2) {
            error.SetWhere(line, NoPriceProblem(std::string(offers.Field(row, 0))));
            return;
        }
        const std::string price(offers.Field(row, 1));
        try {
            PriceValue(price);
        } catch (const EConvertError&) {
            error.SetWhere(line, NotANumberProblem(price));
            return;
        } catch (const EOverflow&) {
            error.SetWhere(line, TooLargePriceProblem(price));
            return;
        }
    }
}

} // namespace

// Held open while a catalog loads, so each folder's path is looked up once.
struct Catalog::ModuleFolders {
    platform::OpenFolder pictures;
    platform::OpenFolder descriptions;
    platform::OpenFolder prices;
};

void Catalog::Load(const std::string& path, const LoadOptions& options)
{
    *this = Catalog();
    file = path;
    if (!file.empty())
        dir = CatalogDirOf(file);
    try {
        ListText list = DecodeList(ReadFileBytes(file, kComponentListBudget));
        encoding = list.encoding;
        const std::string bytes = std::move(list.records);
        const ModuleFolderPaths folderPaths = MakeModuleFolderPaths(dir);
        const ModuleFolders folders {platform::OpenFolder(folderPaths.pictures),
                                     platform::OpenFolder(folderPaths.descriptions),
                                     platform::OpenFolder(folderPaths.prices)};
        const auto record = [&](const TextList& fields) {
            if (fields.Count() < 2)
                return true;
            const std::string& kind = fields.Get(0);
            const std::string& value = fields.Get(1);
            if (kind == "Page")
                categories.push_back(Category{value, false, {}});
            else if (kind == "Tab")
                AddModule(value, options, folders);
            else if (kind == "Title")
                title = DecodeText(value, encoding);
            return true;
        };
        const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'))
            + (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
        std::size_t done = 0;
        ForEachRecord(bytes, [&](const TextList& fields) {
            record(fields);
            return !options.progress || options.progress(++done, lines);
        });
    } catch (...) {
        loadError = std::current_exception();
    }
    lastOfName_ = {};
    namesHeld_ = 0;
}

int& Catalog::SlotOfName(const std::string& name)
{
    // At most half full, so a probe ends soon; the size stays a power of two.
    if ((namesHeld_ + 1) * 2 > lastOfName_.size()) {
        std::vector<int> held(std::max<std::size_t>(64, lastOfName_.size() * 2), -1);
        held.swap(lastOfName_);
        for (const int index : held)
            if (index >= 0)
                SlotOfName(At(index).name) = index;
    }
    const std::size_t mask = lastOfName_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(name) & mask;; slot = (slot + 1) & mask) {
        int& held = lastOfName_[slot];
        if (held < 0 || At(held).name == name)
            return held;
    }
}

void Catalog::AddModule(const std::string& name, const LoadOptions& options, const ModuleFolders& folders)
{
    if (categories.empty())
        categories.push_back(Category{std::string(), true, {}});
    const int index = ModuleCount();
    categories.back().modules.push_back(index);
    Module& module = modules.emplace_back();
    module.name = name;
    module.category = static_cast<int>(categories.size()) - 1;
    // Where file names are text (Windows), the name's bytes mean what the
    // component list's encoding says; elsewhere they are the name itself.
    ModulePaths paths = MakeModulePaths(dir, platform::FileNamesAreText ? DecodeText(name, encoding) : name);
    module.namesFiles = paths.namesFiles;
    module.picture.path = std::move(paths.picture);
    module.description.path = std::move(paths.description);
    module.prices.path = std::move(paths.prices);

    if (module.namesFiles) {
        int& last = SlotOfName(name);
        if (last < 0) {
            last = index;
            ++namesHeld_;
        } else {
            // The same files again: one text for both, read once. Only the
            // category tells the two apart.
            Module& earlier = At(last);
            const int category = module.category;
            module = earlier;
            module.category = category;
            module.nextSharer = earlier.nextSharer < 0 ? last : earlier.nextSharer;
            earlier.nextSharer = index;
            last = index;
            return;
        }
    }

    ModuleFile* current = &module.picture;
    try {
        if (module.namesFiles) {
            LoadPicture(module, folders.pictures);
            current = &module.description;
            LoadDescription(module, options, folders.descriptions);
            current = &module.prices;
            LoadPrices(module, folders.prices);
        } else {
            // Such a name forms no path; its files count as missing.
            for (ModuleFile* file : {&module.picture, &module.description, &module.prices})
                file->state = LoadState::Absent;
        }
        current = nullptr;
        try {
            Summarize(index);
        } catch (Exception& error) {
            // Each offer is still its file's line: say which one failed.
            WhereSummaryFailed(module.offers, error);
            throw;
        }
    } catch (std::exception& error) {
        if (current != nullptr) {
            current->reason = error.what();
            AttachFile(error, current->path);
        }
        throw;
    }
}

template <class Apply> void Catalog::ForSharing(int module, Apply apply)
{
    apply(At(module));
    for (int other = At(module).nextSharer; other >= 0 && other != module; other = At(other).nextSharer)
        apply(At(other));
}

std::vector<int> Catalog::Sharers(int module) const
{
    std::vector<int> sharers;
    for (int other = At(module).nextSharer; other >= 0 && other != module; other = At(other).nextSharer)
        sharers.push_back(other);
    return sharers;
}

void Catalog::SyncSharers(int module)
{
    const Module& source = At(module);
    for (const int other : Sharers(module)) {
        Module& target = At(other);
        target.description = source.description;
        target.prices = source.prices;
        target.descriptionEncoding = source.descriptionEncoding;
        target.pricesEncoding = source.pricesEncoding;
        target.descriptionChanged = source.descriptionChanged;
        target.pricesChanged = source.pricesChanged;
    }
}

void Catalog::SetOffer(int module, int row, const std::string& vendor, const std::string& price)
{
    ++revision;
    const PriceRow offer = At(module).offers.at(static_cast<std::size_t>(row));
    if (offer.Count() < 2) {
        EStringListError error(0);
        error.SetFile(At(module).prices.path);
        throw error;
    }
    TextList fields{vendor, price};
    for (int field = 2; field < offer.Count(); ++field)
        fields.Add(offer.Get(field));
    ForSharing(module, [&](Module& target) { target.offers.Set(static_cast<std::size_t>(row), fields); });
}

int Catalog::AddOffer(int module, const std::string& vendor, const std::string& price)
{
    ++revision;
    ForSharing(module, [&](Module& target) { target.offers.push_back(PriceRow{vendor, price}); });
    return static_cast<int>(At(module).offers.size()) - 1;
}

void Catalog::DeleteOffer(int module, int row)
{
    ++revision;
    ForSharing(module, [&](Module& target) { target.offers.erase(static_cast<std::size_t>(row)); });
}

void Catalog::MarkPricesChanged(int module)
{
    ++revision;
    ForSharing(module, [](Module& target) { target.pricesChanged = true; });
}

void Catalog::SetDescription(int module, std::string text)
{
    ++revision;
    ForSharing(module, [&](Module& target) {
        if (&target != &At(module))
            target.descriptionText = text;
        target.descriptionChanged = true;
    });
    At(module).descriptionText = std::move(text);
}

void Catalog::MarkDescriptionChanged(int module)
{
    ++revision;
    ForSharing(module, [](Module& target) { target.descriptionChanged = true; });
}

void Catalog::Summarize(int module)
{
    ForSharing(module, [](Module& target) { target.summary.reset(); });
    Module& source = At(module);
    const OfferList& offers = source.offers;
    try {
        const PriceSummary summary = SummarizePrices(offers.size(), [&offers](std::size_t row) {
            return offers.FieldCount(row) < 2 ? std::nullopt : std::optional(offers.Field(row, 1));
        });
        ForSharing(module, [&](Module& target) { target.summary = summary; });
    } catch (std::exception& error) {
        AttachFile(error, source.prices.path);
        throw;
    }
}

std::vector<std::string> Catalog::SummaryCells(int module) const
{
    std::vector<std::string> cells;
    cells.reserve(4);
    for (int cell = 0; cell < 4; ++cell)
        cells.emplace_back(SummaryCell(module, cell));
    return cells;
}

std::string_view Catalog::SummaryCell(int module, int cell) const
{
    const Module& target = At(module);
    if (!target.summary || cell < 0 || cell > 3)
        return {};
    const int row = cell < 2 ? target.summary->lowRow : target.summary->highRow;
    // Each pair is the price (field 1), then its vendor (field 0).
    return row < 0 ? std::string_view() : target.offers.Field(static_cast<std::size_t>(row), cell % 2 == 0 ? 1 : 0);
}

namespace {

std::string DescriptionBytes(Module& module, TextEncoding& encoding)
{
    encoding = module.descriptionEncoding;
    return DescriptionFileBytes(module.descriptionText, encoding);
}

std::string PriceBytes(Module& module, TextEncoding& encoding)
{
    encoding = module.pricesEncoding;
    return PriceFileBytes(module.offers, encoding);
}

} // namespace

bool Catalog::SaveChanges(const SaveHooks& hooks)
{
    bool cancelled = false;
    // Writes one file, or settles its conflict; a Cancel stops the walk.
    const auto save = [&](Module& module, ModuleFile& file, bool& changed, TextEncoding& fileEncoding,
                          std::string (*bytesOf)(Module&, TextEncoding&)) {
        if (!module.namesFiles)
            throw EFCreateError(file.path);
        TextEncoding encoding = fileEncoding;
        const std::string bytes = bytesOf(module, encoding);
        if (platform::IdentityOf(file.path) != file.identity) {
            // A save cut short (a crash between its renames, recovered from
            // the journal) left our own bytes there: nothing to ask or write.
            std::string onDisk;
            platform::FileIdentity identity;
            if (platform::ReadWholeFile(file.path, onDisk, bytes.size(), &identity) == platform::ReadResult::Ok
                && onDisk == bytes) {
                fileEncoding = encoding;
                file.identity = identity;
                file.state = LoadState::Whole;
                return;
            }
            const ConflictChoice choice =
                hooks.onConflict ? hooks.onConflict(module, file) : ConflictChoice::WriteBeside;
            switch (choice) {
            case ConflictChoice::Cancel:
                cancelled = true;
                return;
            case ConflictChoice::KeepOther:
                changed = false;
                return;
            case ConflictChoice::WriteBeside: {
                const std::string beside = WriteBeside(file.path, ConflictStamp(), bytes);
                if (hooks.onWrittenBeside)
                    hooks.onWrittenBeside(beside);
                return;
            }
            case ConflictChoice::Replace:
                break;
            }
        }
        WriteFileBytes(file.path, bytes);
        fileEncoding = encoding;
        file.identity = platform::IdentityOf(file.path);
        file.state = LoadState::Whole;
    };
    const auto attempt = [&](auto&& write) {
        if (!hooks.onFailure) {
            write();
            return;
        }
        try {
            write();
        } catch (const std::exception& error) {
            hooks.onFailure(error);
        }
    };
    for (int index = 0; index < ModuleCount(); ++index) {
        Module& module = At(index);
        const std::vector<int> sharers = module.nextSharer < 0 ? std::vector<int>() : Sharers(index);
        // The first of the modules that share files writes them for all.
        if (std::any_of(sharers.begin(), sharers.end(), [index](int other) { return other < index; }))
            continue;
        try {
            if (module.descriptionChanged && module.description.Writable())
                attempt([&] {
                    save(module, module.description, module.descriptionChanged, module.descriptionEncoding,
                         DescriptionBytes);
                });
            if (!cancelled && module.pricesChanged && module.prices.Writable())
                attempt([&] { save(module, module.prices, module.pricesChanged, module.pricesEncoding, PriceBytes); });
        } catch (...) {
            // What was written before the failure is known to all of them.
            if (!sharers.empty())
                SyncSharers(index);
            throw;
        }
        if (!sharers.empty())
            SyncSharers(index);
        if (cancelled)
            return false;
    }
    return true;
}

std::string DescriptionFileBytes(std::string_view text, TextEncoding& encoding)
{
    return EncodeTextKeeping(text, encoding);
}

// One encoding for the whole price file: the one it was read in, unless a
// typed character needs UTF-8.
std::string PriceFileBytes(const OfferList& offers, TextEncoding& encoding)
{
    // Field by field, as JoinFields joins them: a row of millions of fields
    // never becomes a text per field.
    std::string text;
    for (std::size_t row = 0; row < offers.size(); ++row) {
        if (offers.FieldCount(row) == 1 && offers.Field(row, 0).empty()) {
            text += "\"\"";
        } else {
            bool first = true;
            offers.ForEachField(row, [&](std::string_view field) {
                if (!first)
                    text += ',';
                first = false;
                AppendField(text, field);
            });
        }
        text += "\r\n";
    }
    return EncodeTextKeeping(text, encoding);
}

namespace {

// The conflict name of path with the given number; the first has none.
std::string ConflictName(const std::string& path, const std::string& stamp, int number)
{
    const std::string suffix = ".txt";
    std::string stem = path;
    if (stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
    stem += ".conflict-" + stamp;
    return number < 2 ? stem + suffix : stem + "-" + std::to_string(number) + suffix;
}

} // namespace

std::string ConflictPath(const std::string& path, const std::string& stamp)
{
    int number = 1;
    while (platform::NamesAnything(ConflictName(path, stamp, number)))
        ++number;
    return ConflictName(path, stamp, number);
}

std::string WriteBeside(const std::string& path, const std::string& stamp, const std::string& bytes)
{
    for (int number = 1;; ++number) {
        const std::string candidate = ConflictName(path, stamp, number);
        switch (platform::CreateNewFile(candidate, bytes, path)) {
        case platform::CreateResult::Ok:
            return candidate;
        case platform::CreateResult::Exists:
            continue; // taken, perhaps just now by another program
        case platform::CreateResult::CannotCreate:
            throw EFCreateError(candidate);
        case platform::CreateResult::WriteFailed:
            throw EWriteError();
        }
    }
}

std::string ConflictStamp()
{
    const std::time_t now = std::time(nullptr);
    char text[32];
    // Called on one thread only, so the shared result of localtime is safe.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::localtime(&now));
    return text;
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            ++units; // a lead byte or ASCII starts a character
        if (byte >= 0xF0)
            ++units; // beyond the BMP: a surrogate pair
    }
    return units;
}

} // namespace catalog
