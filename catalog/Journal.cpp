/*
 * Saves and restores a recovery journal of unsaved description and price edits. TakeSnapshot
 * gathers the changed, writable module files of a catalog, and EncodeSnapshot turns them into file
 * bytes in each file's encoding, adding the kept entries after them. EncodeJournal writes a line
 * format with length-prefixed blobs and a closing FNV-1a check line. ReadJournal and DecodeJournal
 * reverse it and turn every fault into EJournalDamaged. ApplyJournal puts the recovered text back
 * through the catalog's editing operations and returns, as kept, the entries it could not place,
 * ready for the next TakeSnapshot.
 */
#include "Journal.h"

#include "CommaText.h"
#include "Description.h"
#include "Errors.h"
#include "LineFile.h"

#include "platform/Folders.h"
#include "platform/Paths.h"

#include <charconv>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace catalog {
namespace {

// DecodeJournal compares these bytes exactly, the closing LF included, so any other first line is
// refused.
constexpr std::string_view kMagic = "PLUGDEX RECOVERY JOURNAL 1\n";

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV prime; used
// as the journal's check sum and to name journal files.
std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Always 16 lower-case digits, filled from the right with leading zeros kept (255 gives
// "00000000000000ff"), so the "end" line can be compared as a plain string.
std::string Hex(std::uint64_t value)
{
    std::string text(16, '0');
    for (int digit = 15; digit >= 0; --digit, value >>= 4)
        text[static_cast<std::size_t>(digit)] = "0123456789abcdef"[value & 0xF];
    return text;
}

// Any kind other than Description writes "prices"; these words must match the two that
// DecodeJournal accepts.
const char* KindName(JournalFileKind kind)
{
    return kind == JournalFileKind::Description ? "description" : "prices";
}

const char* FolderName(JournalFileKind kind)
{
    return kind == JournalFileKind::Description ? "Disc" : "Prices";
}

// Read both ways: by EncodingName when writing and by DecodeJournal when reading. No name may
// contain a blank, because journal lines are split at blanks.
constexpr std::pair<TextEncoding, std::string_view> kEncodings[] = {
    {TextEncoding::Utf8, "utf-8"},
    {TextEncoding::Windows1252, "windows-1252"},
    {TextEncoding::Utf16Le, "utf-16le"},
    {TextEncoding::Utf16Be, "utf-16be"},
    {TextEncoding::Utf8Bom, "utf-8-bom"},
};

// An encoding missing from the table is written as "utf-8".
std::string_view EncodingName(TextEncoding encoding)
{
    for (const auto& [value, name] : kEncodings)
        if (value == encoding)
            return name;
    return "utf-8";
}

// The module file's path relative to the catalog folder; empty when it is
// not below it as a module's file path is.
std::string RelativePath(const std::string& dir, const std::string& path)
{
    // The separator in the prefix keeps a sibling folder from matching: with dir "/c",
    // "/c/Disc/a.txt" gives "Disc/a.txt", but "/c2/Disc/a.txt" gives "".
    const std::string prefix = dir + HostSeparator;
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : std::string();
}

// True for "<folder of kind><separator><name>.txt" with a name that stays in
// its folder: nothing else is a description or price file of this catalog.
bool IsModuleFilePath(JournalFileKind kind, const std::string& relative)
{
    // For Prices, "Prices/x.txt" passes "x" to NamesFile. The "<=" size test refuses a path with
    // an empty name, such as "Prices/.txt".
    const std::string folder = std::string(FolderName(kind)) + HostSeparator;
    const std::string suffix = ".txt";
    if (relative.size() <= folder.size() + suffix.size() || relative.compare(0, folder.size(), folder) != 0
        || relative.compare(relative.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return NamesFile(relative.substr(folder.size(), relative.size() - folder.size() - suffix.size()));
}

// Reads a journal field by field; every fault is EJournalDamaged.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // The next line without its LF, split at blanks; its first word must be
    // key.
    std::vector<std::string_view> Line(std::string_view key)
    {
        // A last line with no LF counts as truncation, which is why EncodeJournal ends every line
        // with one.
        const std::size_t end = bytes_.find('\n', at_);
        if (end == std::string_view::npos)
            throw EJournalDamaged("it ends before its last line (truncated)");
        const std::string_view line = bytes_.substr(at_, end - at_);
        at_ = end + 1;
        std::vector<std::string_view> words;
        std::size_t start = 0;
        // The "<=" lets a trailing blank give an empty last word and an empty line give one empty
        // word, so words.front() always exists. Doubled blanks give empty words, which then fail
        // the word counts or Number.
        while (start <= line.size()) {
            const std::size_t blank = std::min(line.find(' ', start), line.size());
            words.push_back(line.substr(start, blank - start));
            start = blank + 1;
        }
        if (words.front() != key)
            throw EJournalDamaged("a \"" + std::string(key) + "\" line is missing or misplaced");
        return words;
    }

    std::uint64_t Number(std::string_view text, std::uint64_t limit = UINT64_MAX)
    {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars reads decimal digits only. An empty text, a sign, trailing characters or a
        // value over limit all count as damage.
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > limit)
            throw EJournalDamaged("a number is malformed or over its budget");
        return value;
    }

    // A "<key> <n>" line, then n bytes and an LF.
    std::string Blob(std::string_view key, std::size_t budget)
    {
        const auto words = Line(key);
        if (words.size() != 2)
            throw EJournalDamaged("a \"" + std::string(key) + "\" line is malformed");
        const std::uint64_t size = Number(words[1]);
        if (size > budget)
            throw EJournalDamaged("a file in it is over its size budget");
        // size is at most budget here, and the LF after the bytes must fit as well.
        if (bytes_.size() - at_ < size + 1)
            throw EJournalDamaged("it ends inside a file's bytes (truncated)");
        // The LF must sit exactly after size bytes, so a wrong length cannot shift the lines that
        // follow.
        if (bytes_[at_ + size] != '\n')
            throw EJournalDamaged("a file's bytes are not the length given");
        std::string blob(bytes_.substr(at_, size));
        at_ += size + 1;
        return blob;
    }

    // The offset is counted from the end of the magic line, because the Reader is given the bytes
    // after it.
    std::size_t At() const { return at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// The text of one file as the model holds it, parsed as loading does.
OfferList ParseOffers(const std::string& text)
{
    OfferList offers;
    ForEachLine(text, [&](std::string_view row) {
        // A row that saved as an empty line stays a row of one empty field.
        if (offers.push_back_line(row) == 0)
            offers.push_back(PriceRow{""});
        return true;
    });
    return offers;
}

} // namespace

std::string AbsolutePath(const std::string& path)
{
    // Windows: a drive letter followed by a separator, or a "\\" UNC prefix; "C:foo" counts as
    // relative. Elsewhere: a leading '/'. A relative path is joined to the current folder.
    const bool absolute = HostPathStyle == PathStyle::Windows
        ? (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
            || path.rfind("\\\\", 0) == 0
        : !path.empty() && path.front() == '/';
    return absolute ? path : platform::JoinPath(platform::CurrentFolder(), path);
}

std::string JournalFileName(const std::string& absoluteListPath)
{
    // The name is a hash of the exact path string, so a list file always maps to the same journal,
    // and two spellings of one path map to two journals.
    return Hex(Fnv1a(absoluteListPath)) + ".journal";
}

JournalSnapshot TakeSnapshot(const Catalog& catalog, const std::string& catalogFile, std::vector<JournalEntry> kept)
{
    JournalSnapshot snapshot;
    snapshot.catalogFile = catalogFile;
    // A module listed more than once shares its files: each is taken once.
    std::unordered_set<std::string> shared;
    for (const Module& module : catalog.modules) {
        if (!module.namesFiles)
            continue;
        // Only listings with nextSharer set are tracked, keyed by their prices path, so only the
        // first listing of a shared module is taken.
        if (module.nextSharer >= 0 && !shared.insert(module.prices.path).second)
            continue;
        // A description entry carries the text and empty offers, and a price entry the reverse;
        // EncodeSnapshot reads the part that matches the kind.
        if (module.descriptionChanged && module.description.Writable())
            snapshot.files.push_back({JournalFileKind::Description, RelativePath(catalog.dir, module.description.path),
                                      module.description.identity, module.descriptionEncoding,
                                      module.descriptionText, {}});
        if (module.pricesChanged && module.prices.Writable())
            snapshot.files.push_back({JournalFileKind::Prices, RelativePath(catalog.dir, module.prices.path),
                                      module.prices.identity, module.pricesEncoding, {}, module.offers});
    }
    // Entries that an earlier ApplyJournal could not place; they are written again so they are not
    // lost.
    snapshot.kept = std::move(kept);
    return snapshot;
}

Journal EncodeSnapshot(const JournalSnapshot& snapshot, std::int64_t savedAt)
{
    Journal journal;
    journal.catalogFile = snapshot.catalogFile;
    journal.savedAt = savedAt;
    for (const JournalSnapshot::File& file : snapshot.files) {
        JournalEntry entry{file.kind, file.path, file.identity, file.encoding, {}};
        entry.bytes = file.kind == JournalFileKind::Description
            ? DescriptionFileBytes(file.description, entry.encoding)
            : PriceFileBytes(file.offers, entry.encoding);
        journal.entries.push_back(std::move(entry));
    }
    // Kept entries are written with their bytes as read, after the fresh ones.
    journal.entries.insert(journal.entries.end(), snapshot.kept.begin(), snapshot.kept.end());
    return journal;
}

std::string EncodeJournal(const Journal& journal)
{
    // The reserve is only an estimate; each entry adds slack for its "file" line and the headers
    // of its two blobs.
    std::size_t size = kMagic.size() + journal.catalogFile.size() + 128;
    for (const JournalEntry& entry : journal.entries)
        size += entry.path.size() + entry.bytes.size() + 160;
    std::string out;
    out.reserve(size);
    out += kMagic;
    const auto blob = [&out](const char* key, const std::string& bytes) {
        out += key;
        out += ' ';
        out += std::to_string(bytes.size());
        out += '\n';
        out += bytes;
        out += '\n';
    };
    blob("catalog", journal.catalogFile);
    // A negative time is written as 0, because DecodeJournal reads it as an unsigned number.
    out += "saved " + std::to_string(journal.savedAt < 0 ? 0 : journal.savedAt) + "\n";
    out += "files " + std::to_string(journal.entries.size()) + "\n";
    for (const JournalEntry& entry : journal.entries) {
        const platform::FileIdentity& id = entry.identity;
        out += "file ";
        out += KindName(entry.kind);
        out += ' ';
        out += EncodingName(entry.encoding);
        // Eight words in all: "file", kind, encoding, exists, device, inode, size and modified
        // time. DecodeJournal requires exactly eight.
        out += ' ' + std::to_string(id.exists ? 1 : 0) + ' ' + std::to_string(id.device) + ' '
            + std::to_string(id.inode) + ' ' + std::to_string(static_cast<unsigned long long>(id.size)) + ' '
            + std::to_string(static_cast<unsigned long long>(id.modifiedNs)) + '\n';
        blob("path", entry.path);
        blob("bytes", entry.bytes);
    }
    // The hash covers everything written before this line, the magic included; DecodeJournal
    // checks the same range.
    out += "end " + Hex(Fnv1a(out)) + "\n";
    return out;
}

Journal DecodeJournal(std::string_view bytes)
{
    // Checked before any parsing, so an oversized input costs nothing to refuse.
    if (bytes.size() > kJournalBudget)
        throw EJournalDamaged("it is over its size budget");
    if (bytes.substr(0, kMagic.size()) != kMagic)
        throw EJournalDamaged("it does not start as a journal of this program does");
    Reader reader(bytes.substr(kMagic.size()));
    Journal journal;
    // 1u << 16 caps the catalog path at 65536 bytes.
    journal.catalogFile = reader.Blob("catalog", 1u << 16);
    {
        const auto words = reader.Line("saved");
        if (words.size() != 2)
            throw EJournalDamaged("its \"saved\" line is malformed");
        // The INT64_MAX limit makes the cast to a signed value exact.
        journal.savedAt = static_cast<std::int64_t>(reader.Number(words[1], INT64_MAX));
    }
    std::size_t count = 0;
    {
        const auto words = reader.Line("files");
        if (words.size() != 2)
            throw EJournalDamaged("its \"files\" line is malformed");
        // The count is capped before the loop, and each entry must still supply its own lines.
        count = static_cast<std::size_t>(reader.Number(words[1], kJournalEntryLimit));
    }
    for (std::size_t index = 0; index < count; ++index) {
        const auto words = reader.Line("file");
        if (words.size() != 8)
            throw EJournalDamaged("a \"file\" line is malformed");
        JournalEntry entry;
        if (words[1] == "description")
            entry.kind = JournalFileKind::Description;
        else if (words[1] == "prices")
            entry.kind = JournalFileKind::Prices;
        else
            throw EJournalDamaged("a file is of an unknown kind");
        bool known = false;
        for (const auto& [value, name] : kEncodings)
            if (words[2] == name) {
                entry.encoding = value;
                known = true;
            }
        if (!known)
            throw EJournalDamaged("a file is in an unknown encoding");
        // The exists field must be 0 or 1; anything larger is refused by the limit.
        entry.identity.exists = reader.Number(words[3], 1) == 1;
        entry.identity.device = reader.Number(words[4]);
        entry.identity.inode = reader.Number(words[5]);
        entry.identity.size = static_cast<long long>(reader.Number(words[6], INT64_MAX));
        entry.identity.modifiedNs = static_cast<long long>(reader.Number(words[7], INT64_MAX));
        entry.path = reader.Blob("path", 1u << 16);
        // A path is refused unless it names a .txt file directly inside the folder of its kind, so
        // recovered bytes cannot aim at any other file.
        if (!IsModuleFilePath(entry.kind, entry.path))
            throw EJournalDamaged("a path in it is outside the catalog folder");
        entry.bytes = reader.Blob("bytes", entry.kind == JournalFileKind::Description ? kDescriptionBudget
                                                                                       : kPriceFileBudget);
        journal.entries.push_back(std::move(entry));
    }
    // The same range that EncodeJournal hashed: the magic plus all the lines the reader consumed
    // before "end".
    const std::size_t hashed = kMagic.size() + reader.At();
    const auto words = reader.Line("end");
    if (words.size() != 2 || words[1] != Hex(Fnv1a(bytes.substr(0, hashed))))
        throw EJournalDamaged("its check sum does not match its contents");
    // Bytes left after the end line make the whole journal damaged.
    if (kMagic.size() + reader.At() != bytes.size())
        throw EJournalDamaged("it goes on after its end");
    return journal;
}

Journal ReadJournal(const std::string& path)
{
    std::string bytes;
    try {
        // A refused file, too large or not regular, is reported as a damaged journal; other open
        // errors pass through unchanged.
        bytes = ReadFileBytes(path, kJournalBudget);
    } catch (const EFOpenRefused&) {
        throw EJournalDamaged("it is over its size budget or not a regular file");
    }
    return DecodeJournal(bytes);
}

void WriteJournal(const std::string& path, const Journal& journal)
{
    WritePrivateFileBytes(path, EncodeJournal(journal));
}

RecoveryOutcome ApplyJournal(Catalog& catalog, const Journal& journal, const std::function<void(int module)>& beforeEdit)
{
    // Rebuilds the absolute path, the reverse of RelativePath.
    const auto fullPath = [&catalog](const JournalEntry& entry) { return catalog.dir + HostSeparator + entry.path; };
    // Each entry's module, found in one walk over the modules.
    std::unordered_map<std::string, int> owner;
    // -1 marks a path with no module yet; only the first listing that names the path claims it.
    for (const JournalEntry& entry : journal.entries)
        owner.emplace(fullPath(entry), -1);
    for (int index = 0; index < catalog.ModuleCount(); ++index) {
        const Module& module = catalog.At(index);
        if (!module.namesFiles)
            continue;
        for (const std::string* path : {&module.description.path, &module.prices.path})
            if (const auto it = owner.find(*path); it != owner.end() && it->second < 0)
                it->second = index;
    }

    RecoveryOutcome outcome;
    std::set<int> edited;
    for (const JournalEntry& entry : journal.entries) {
        const bool description = entry.kind == JournalFileKind::Description;
        const std::string path = fullPath(entry);
        // at() always finds the path, because every entry's path was added above.
        const int found = owner.at(path);
        Module* module = found < 0 ? nullptr : &catalog.At(found);
        ModuleFile* file = module == nullptr ? nullptr : description ? &module->description : &module->prices;
        // A file not read whole shows only part of itself; the rest would be
        // lost if the recovered text were saved over it.
        if (file == nullptr || file->path != path || !file->Writable()) {
            outcome.kept.push_back(entry);
            continue;
        }
        // beforeEdit runs once for each module, before its first recovered change.
        const bool first = edited.insert(found).second;
        if (first && beforeEdit)
            beforeEdit(found);
        const std::string text = DecodeText(entry.bytes, entry.encoding);
        // Through the editing operations, so every listing of the module
        // holds the recovered text, not only the first.
        if (description) {
            catalog.SetDescription(found, NormalizeLineBreaks(text));
            module->descriptionEncoding = entry.encoding;
        } else {
            catalog.SetOffers(found, ParseOffers(text));
            module->pricesEncoding = entry.encoding;
            // The prices are marked changed explicitly after SetOffers.
            catalog.MarkPricesChanged(found);
        }
        // The identity recorded in the entry replaces the module file's own.
        file->identity = entry.identity;
        catalog.SyncSharers(found);
        // recovered holds full paths; modules holds each module once, in the order of its first
        // edit.
        outcome.recovered.push_back(path);
        if (first)
            outcome.modules.push_back(found);
    }
    return outcome;
}

} // namespace catalog
