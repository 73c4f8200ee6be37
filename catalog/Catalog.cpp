#include "Catalog.h"

#include "CatalogCheck.h"
#include "CommaText.h"
#include "ComponentList.h"
#include "Description.h"
#include "Errors.h"
#include "LineFile.h"
#include "Number.h"
#include "ReadAhead.h"

#include "platform/Paths.h"

#include <algorithm>
#include <ctime>

namespace catalog {

// Held open while a catalog loads, so each folder's path is looked up once.
// Read from every reading thread at once; nothing in it changes meanwhile.
struct Catalog::ModuleFolders {
    platform::OpenFolder pictures;
    platform::OpenFolder descriptions;
    platform::OpenFolder prices;
};

// What was read of one module's three files, before the model takes it. Each
// file is nothing when absent, its content, or the error its reading gave;
// after an error the later files are not read, as loading stops there.
struct Catalog::ModuleRead {
    std::exception_ptr pictureError;
    std::optional<PictureSize> picture;

    std::exception_ptr descriptionError;
    std::optional<FileText> description; // its text with line breaks made CR LF
    bool descriptionTooLong = false;
    platform::FileIdentity descriptionIdentity;

    std::exception_ptr pricesError; // of the reading, or of a line without fields
    std::optional<FileText> prices;  // its text is empty: the lines are in offers
    OfferList offers;
    platform::FileIdentity pricesIdentity;
};

namespace {

// Each read below reads its file if there is one: a missing file is nothing.
// Every file is opened once, its absence told by the open itself. They run
// on the reading threads and touch nothing but what they are given.
std::optional<FileText> ReadDescription(const std::string& path, const platform::OpenFolder& folder,
                                        std::size_t capacity, bool& tooLong, platform::FileIdentity& identity)
{
    std::optional<std::string> bytes = ReadFileBytesIfPresent(folder, path, kDescriptionBudget, identity);
    if (!bytes)
        return std::nullopt;
    FileText read = DecodeFile(std::move(*bytes));
    read.text = NormalizeLineBreaks(read.text);
    tooLong = Utf16Length(read.text) > capacity;
    return read;
}

// The offers of a price file; a line without fields leaves its (empty) row
// behind and ends the reading with failed.
std::optional<FileText> ReadPrices(const std::string& path, const platform::OpenFolder& folder, OfferList& offers,
                                   platform::FileIdentity& identity, std::exception_ptr& failed)
{
    std::optional<std::string> bytes = ReadFileBytesIfPresent(folder, path, kPriceFileBudget, identity);
    if (!bytes)
        return std::nullopt;
    FileText read = DecodeFile(std::move(*bytes));
    bytes.reset();
    // Sized once for the whole file: growing by doubling would hold the old
    // and the new block at once.
    const auto breaks = static_cast<std::size_t>(
        std::max(std::count(read.text.begin(), read.text.end(), '\n'), std::count(read.text.begin(), read.text.end(), '\r')));
    offers.reserve(read.text.size(), breaks + 1);
    ForEachLine(read.text, [&](std::string_view line) {
        if (offers.push_back_line(line) == 0) {
            offers.push_back(PriceRow{""});
            EStringListError error(0);
            error.SetWhere(static_cast<int>(offers.size()), EmptyOfferLineProblem());
            failed = std::make_exception_ptr(error);
            return false;
        }
        return true;
    });
    read.text = std::string();
    return read;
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

// What was shown of a file that was read: all of it, or only a part, which
// must never be written over the whole.
void MarkRead(ModuleFile& file, const FileText& read, const platform::FileIdentity& identity)
{
    file.identity = identity;
    file.state = read.cut.empty() ? LoadState::Whole : LoadState::Cut;
    file.reason = read.cut;
}

// Where file names are text (Windows), a name's bytes mean what the
// component list's encoding says; elsewhere they are the name itself.
ModulePaths PathsOf(const std::string& dir, TextEncoding encoding, const std::string& name)
{
    if constexpr (platform::FileNamesAreText)
        return MakeModulePaths(dir, DecodeText(name, encoding));
    else
        return MakeModulePaths(dir, name);
}

bool NamesFiles(TextEncoding encoding, const std::string& name)
{
    if constexpr (platform::FileNamesAreText)
        return NamesFile(DecodeText(name, encoding));
    else
        return NamesFile(name);
}

// FitsFileName of the name as NamesFiles takes it.
bool FitsFileNames(TextEncoding encoding, const std::string& name)
{
    if constexpr (platform::FileNamesAreText)
        return FitsFileName(DecodeText(name, encoding));
    else
        return FitsFileName(name);
}

// Only such a module's files are read.
bool ReadsFiles(TextEncoding encoding, const std::string& name)
{
    return NamesFiles(encoding, name) && FitsFileNames(encoding, name);
}

} // namespace

Catalog::ModuleRead Catalog::ReadModule(std::size_t item, const ModulePaths& paths, const LoadOptions& options,
                                        const ModuleFolders& folders)
{
    if (options.beforeRead)
        options.beforeRead(item);
    ModuleRead read;
    try {
        read.picture = ReadPictureHeaderIfPresent(folders.pictures, paths.picture);
    } catch (...) {
        read.pictureError = std::current_exception();
        return read;
    }
    try {
        read.description = ReadDescription(paths.description, folders.descriptions, options.descriptionCapacity,
                                           read.descriptionTooLong, read.descriptionIdentity);
    } catch (...) {
        read.descriptionError = std::current_exception();
        return read;
    }
    if (read.descriptionTooLong)
        return read;
    try {
        read.prices = ReadPrices(paths.prices, folders.prices, read.offers, read.pricesIdentity, read.pricesError);
    } catch (...) {
        read.pricesError = std::current_exception();
    }
    return read;
}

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
        // Every module that names files is read as the next item, in file
        // order: ahead on the readers while the records are taken in one by
        // one below, or here as each is reached. A name met again is read
        // again ahead, but only its first module takes what was read.
        std::optional<ReadAhead<ModulePaths, ModuleRead>> ahead;
        if (options.readers > 0) {
            const auto produce = [&bytes, folderDir = dir, listEncoding = encoding](const auto& push) {
                ForEachRecord(bytes, [&](const TextList& fields) {
                    if (fields.Count() < 2 || fields.Get(0) != "Tab" || !ReadsFiles(listEncoding, fields.Get(1)))
                        return true;
                    return push(PathsOf(folderDir, listEncoding, fields.Get(1)));
                });
            };
            ahead.emplace(options.readers, kReadAhead, produce, [&](std::size_t item, const ModulePaths& paths) {
                return ReadModule(item, paths, options, folders);
            });
        }
        std::size_t nextRead = 0;
        const ModuleReading reading = [&](const std::string& name, ModulePaths& paths) {
            const std::size_t item = nextRead++;
            if (!ahead) {
                paths = PathsOf(dir, encoding, name);
                return ReadModule(item, paths, options, folders);
            }
            auto taken = ahead->Take(item);
            paths = std::move(taken.job);
            return std::move(taken.result);
        };
        const auto record = [&](const TextList& fields) {
            if (fields.Count() < 2)
                return true;
            const std::string& kind = fields.Get(0);
            const std::string& value = fields.Get(1);
            if (kind == "Page")
                categories.push_back(Category{value, false, {}});
            else if (kind == "Tab")
                AddModule(value, reading, nextRead);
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

void Catalog::AddModule(const std::string& name, const ModuleReading& reading, std::size_t& nextRead)
{
    if (categories.empty())
        categories.push_back(Category{std::string(), true, {}});
    const int index = ModuleCount();
    categories.back().modules.push_back(index);
    Module& module = modules.emplace_back();
    module.name = name;
    module.category = static_cast<int>(categories.size()) - 1;
    const auto summarize = [&] {
        try {
            Summarize(index);
        } catch (Exception& error) {
            // Each offer is still its file's line: say which one failed.
            WhereSummaryFailed(module.offers, error);
            throw;
        }
    };
    const auto takePaths = [&module](ModulePaths&& paths) {
        module.namesFiles = paths.namesFiles;
        module.picture.path = std::move(paths.picture);
        module.description.path = std::move(paths.description);
        module.prices.path = std::move(paths.prices);
    };
    if (!NamesFiles(encoding, name)) {
        // Such a name forms no path (its paths are only for messages); its
        // files count as missing.
        takePaths(PathsOf(dir, encoding, name));
        for (ModuleFile* file : {&module.picture, &module.description, &module.prices})
            file->state = LoadState::Absent;
        summarize();
        return;
    }
    if (!FitsFileNames(encoding, name)) {
        // No such file can be there, and an edit could never be saved, so
        // the description and prices are shown read-only, saying why.
        takePaths(PathsOf(dir, encoding, name));
        module.picture.state = LoadState::Absent;
        for (ModuleFile* file : {&module.description, &module.prices}) {
            file->state = LoadState::NotRead;
            file->reason = kNameFitsNoFile;
        }
        summarize();
        return;
    }

    int& last = SlotOfName(name);
    if (last >= 0) {
        // The same files again: one text for both, read once. Only the
        // category tells the two apart. What was read ahead for it is passed.
        ++nextRead;
        Module& earlier = At(last);
        const int category = module.category;
        module = earlier;
        module.category = category;
        module.nextSharer = earlier.nextSharer < 0 ? last : earlier.nextSharer;
        earlier.nextSharer = index;
        last = index;
        return;
    }
    last = index;
    ++namesHeld_;
    ModulePaths paths;
    ModuleRead read;
    try {
        read = reading(name, paths);
    } catch (...) {
        takePaths(PathsOf(dir, encoding, name));
        throw;
    }
    takePaths(std::move(paths));
    ApplyRead(module, std::move(read));
    summarize();
}

// Takes what was read into the module in the order the files are loaded,
// throwing the first error met, so the module is left exactly as a load that
// read its files one by one and stopped there: the failing file and those
// after it NotRead, whatever was read of them.
void Catalog::ApplyRead(Module& module, ModuleRead&& read)
{
    ModuleFile* current = &module.picture;
    try {
        if (read.pictureError)
            std::rethrow_exception(read.pictureError);
        if (!read.picture) {
            module.picture.state = LoadState::Absent;
        } else {
            module.pictureSize = *read.picture;
            module.aspectRatio = AspectRatioOf(*read.picture);
            module.picture.state = LoadState::Whole;
        }

        current = &module.description;
        if (read.descriptionError)
            std::rethrow_exception(read.descriptionError);
        if (!read.description) {
            module.description.state = LoadState::Absent;
        } else {
            if (read.descriptionTooLong)
                throw EInvalidOperation();
            module.descriptionText = std::move(read.description->text);
            module.descriptionEncoding = read.description->encoding;
            MarkRead(module.description, *read.description, read.descriptionIdentity);
        }

        current = &module.prices;
        if (!read.prices) {
            if (read.pricesError)
                std::rethrow_exception(read.pricesError);
            module.prices.state = LoadState::Absent;
        } else {
            module.pricesEncoding = read.prices->encoding;
            module.prices.identity = read.pricesIdentity;
            module.offers = std::move(read.offers);
            if (read.pricesError)
                std::rethrow_exception(read.pricesError);
            MarkRead(module.prices, *read.prices, read.pricesIdentity);
        }
    } catch (std::exception& error) {
        current->reason = error.what();
        AttachFile(error, current->path);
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

void Catalog::InsertOffer(int module, int row, const PriceRow& offer)
{
    ++revision;
    ForSharing(module, [&](Module& target) { target.offers.insert(static_cast<std::size_t>(row), offer); });
}

void Catalog::SetOffers(int module, const OfferList& offers)
{
    ++revision;
    ForSharing(module, [&](Module& target) { target.offers = offers; });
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
                changed = false;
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
        // Saved: a later save (the window stays open) writes it only when it
        // is edited again.
        changed = false;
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
            throw EWriteError(candidate);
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
