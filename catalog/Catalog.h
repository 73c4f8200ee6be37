// The catalog as the viewer holds it: the component list's categories and
// modules, and per module its picture's header facts, its description and its
// offers, with what is known of each file (read whole, absent, not read) and
// what it was on disk when read. The windows are views over this model; every
// edit goes through it, and so does saving.
#pragma once

#include "CatalogPaths.h"
#include "OfferList.h"
#include "Picture.h"
#include "PriceSummary.h"
#include "TextEncoding.h"
#include "TextList.h"

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace catalog {

template <class Job, class Result> class ReadAhead;

enum class LoadState {
    Absent,  // there was no such file when the module was loaded
    Whole,   // read whole (for a picture: its header read)
    NotRead, // reading it failed, or loading stopped before it
    Cut,     // read only in part: shown up to where it was cut (see FileText)
};

// One of a module's three files.
struct ModuleFile {
    std::string path;
    LoadState state = LoadState::NotRead; // until found absent or read
    // Why it was not read whole: the message of its failure (empty when
    // loading stopped before the file was reached), or for a Cut file why
    // what is shown is not all of it (FileText::cut).
    std::string reason;
    // The file as read (exists false when it was absent), to tell at saving
    // whether another program changed it since.
    platform::FileIdentity identity;

    // Only a file that was read whole, or did not exist, may be written: the
    // rest of any other file would be lost.
    bool Writable() const { return state == LoadState::Whole || state == LoadState::Absent; }
};

struct Module {
    std::string name; // the "Tab" record's second field, as bytes
    int category = 0; // index into Catalog::categories
    bool namesFiles = true; // false: the name cannot form a file path (see MakeModulePaths)
    ModuleFile picture;
    ModuleFile description;
    ModuleFile prices;

    PictureSize pictureSize; // 0 x 0 without a picture
    std::int32_t aspectRatio = 0; // width * 1000 div height; meaningful while both are above 0

    std::string descriptionText; // UTF-8, line breaks CR LF
    TextEncoding descriptionEncoding = TextEncoding::Utf8; // what it is written in
    OfferList offers;
    TextEncoding pricesEncoding = TextEncoding::Utf8;

    // The Info row's summary; none after a summary that failed (or before the
    // first).
    std::optional<PriceSummary> summary;

    // Set by edits, read by saving, never reset (a cancelled vendor dialog
    // counts as an edit of the prices).
    bool descriptionChanged = false;
    bool pricesChanged = false;

    // The next module that names the same files (an earlier or later "Tab"
    // record of the same name), in a ring through all of them; -1 when no
    // other does. Such modules share their files' text: every edit through
    // the Catalog reaches them all, and saving writes each file once.
    int nextSharer = -1;

    bool HasPicture() const { return picture.state == LoadState::Whole; }
    bool HasPriceCell(int row) const { return offers.FieldCount(static_cast<std::size_t>(row)) >= 2; }
};

struct Category {
    std::string name; // the "Page" record's second field, as bytes
    // Made for modules listed before any "Page" record; its name is empty and
    // the window gives it a caption of its own.
    bool unfiled = false;
    std::vector<int> modules; // indexes into Catalog::modules, in file order
};

struct LoadOptions {
    // The most UTF-16 code units a description may hold: what the window's
    // memo takes. A longer one fails with EInvalidOperation.
    std::size_t descriptionCapacity = std::numeric_limits<std::size_t>::max();
    // Told after every line of the component list how many lines are done
    // and how many it has. Returning false stops loading there as if the list
    // ended (no error): what was read stays.
    std::function<bool(std::size_t done, std::size_t total)> progress;
    // Threads that read the modules' files ahead of the records being taken
    // in, each a module at a time. Waiting on storage is what they share out,
    // not processor time, so there are more than cores: a folder on a
    // network answers many requests at once about as fast as one.
    // With none, every file is read as its record is reached.
    unsigned readers = 32;
    // Called on a reading thread before a module's files are read, with the
    // module's number among those that name files (in file order); lets a
    // test hold one module's reading back.
    std::function<void(std::size_t module)> beforeRead;
};

// At most this many modules are read ahead of the record being taken in.
inline constexpr std::size_t kReadAhead = 64;

// What saving does with a changed file that another program changed (or
// created) on disk since it was read.
enum class ConflictChoice {
    Replace,     // write ours over it
    KeepOther,   // keep theirs; our changes to that file are dropped
    Cancel,      // stop saving here
    WriteBeside, // keep theirs and write ours beside it (see WriteBeside)
};

struct SaveHooks {
    // Asked for every conflict; unset means WriteBeside.
    std::function<ConflictChoice(const Module&, const ModuleFile&)> onConflict;
    // Without it the first failure is thrown and ends the walk; with it every
    // failure is passed on and the walk goes on with the next file.
    std::function<void(const std::exception&)> onFailure;
    // Told the path of every file written beside a conflicting one.
    std::function<void(const std::string& path)> onWrittenBeside;
};

class Catalog {
public:
    std::string file; // the component list's path, as given
    std::string dir;  // its catalog folder (CatalogDirOf); empty while file is
    // Of the component list's record texts (names, titles): Utf8 or
    // Windows1252, a UTF-16 list's records being decoded into UTF-8.
    TextEncoding encoding = TextEncoding::Utf8;
    std::optional<std::string> title; // UTF-8; from the last "Title" record read
    std::vector<Category> categories;
    // Grows without moving what it holds: a list of a hundred thousand
    // modules never holds two copies of them at once.
    std::deque<Module> modules;
    // What stopped loading; null when the whole list was read. Rethrow it to
    // report it.
    std::exception_ptr loadError;
    // Counts the edits: every editing operation below adds one, so a watcher
    // (the recovery journal) tells that something changed without comparing.
    std::uint64_t revision = 0;

    // Reads the component list at path and every module's files, record by
    // record: "Page" begins a category, "Tab" adds a module to the last one
    // and loads its picture header, description and offers (each only if its
    // file exists) and its summary, "Title" sets the title; lines with fewer
    // than two fields and other kinds are passed over. The first error stops
    // loading there: it is kept in loadError, everything before it stays, and
    // the failing module keeps what it loaded before the error; its failing
    // file and those after it are NotRead. Never throws. The files are read
    // ahead on options.readers threads; what is read beyond where loading
    // stops is dropped, so the model is the same as when read one by one.
    void Load(const std::string& path, const LoadOptions& options = {});

    // Editing. Each marks nothing by itself except where it says so; the
    // callers mark the prices changed as the keys do. Each edit, its mark and
    // the summary reach every module that shares the file (Sharers).
    // The price cell of a row with one: vendor and price replaced, the extra
    // fields kept. Throws EStringListError(0) for a row without a price cell.
    void SetOffer(int module, int row, const std::string& vendor, const std::string& price);
    // Appends an offer of exactly a vendor and a price; returns its row.
    int AddOffer(int module, const std::string& vendor, const std::string& price);
    void DeleteOffer(int module, int row);
    // Puts offer back before row (at the end for the row count): what undoing
    // a deletion needs, every field of the row kept.
    void InsertOffer(int module, int row, const PriceRow& offer);
    // Replaces every offer at once, as a recovered price file does.
    void SetOffers(int module, const OfferList& offers);
    void MarkPricesChanged(int module);
    // Replaces the description (UTF-8, line breaks CR LF) and marks it changed.
    void SetDescription(int module, std::string text);
    void MarkDescriptionChanged(int module);

    // Recomputes the module's summary from its offers. Clears it first, so a
    // failure (thrown as SummarizePrices does) leaves none.
    void Summarize(int module);

    // The other modules that name the same files as module, in ring order;
    // none for most.
    std::vector<int> Sharers(int module) const;
    // Gives the sharers of module its file states, identities, encodings and
    // flags, after any of them was set on module alone.
    void SyncSharers(int module);

    // Low price, low vendor, high price, high vendor, as shown in the Info
    // row: the texts as written; empty where there is no such row.
    std::vector<std::string> SummaryCells(int module) const;
    // One of them (0 to 3 in the order above), without copying: the view is
    // good until the module's offers change.
    std::string_view SummaryCell(int module, int cell) const;

    // Writes every changed description and price file in module order, the
    // description of a module before its offers; unchanged and not-writable
    // files are never touched. A file written (or found holding these bytes)
    // has its flag cleared, and so has one whose other version was kept; a
    // file written beside, failed or not reached keeps it. A name that
    // forms no file fails with EFCreateError; otherwise failures are as
    // WriteFileBytes's. A file another program changed since it was read is a
    // conflict: hooks.onConflict decides. Returns false when that said Cancel
    // (the files before it are written). A file that modules share is written
    // once, at the first of them, and what it is now on disk goes to all of
    // them, so its new identity is never taken for another program's change.
    bool SaveChanges(const SaveHooks& hooks = {});

    Module& At(int module) { return modules.at(static_cast<std::size_t>(module)); }
    const Module& At(int module) const { return modules.at(static_cast<std::size_t>(module)); }
    int ModuleCount() const { return static_cast<int>(modules.size()); }

private:
    struct ModuleFolders;
    struct ModuleRead;
    // Reads a module's files, on any thread; loading takes them in with
    // ApplyRead on its own.
    static ModuleRead ReadModule(std::size_t item, const ModulePaths& paths, const LoadOptions& options,
                                 const ModuleFolders& folders);
    // What was read of the next module that names files, and its paths.
    using ModuleReading = std::function<ModuleRead(const std::string& name, ModulePaths& paths)>;
    void AddModule(const std::string& name, const ModuleReading& reading, std::size_t& nextRead);
    static void ApplyRead(Module& module, ModuleRead&& read);
    // Calls apply with the module and with every module sharing its files.
    template <class Apply> void ForSharing(int module, Apply apply);

    // While loading: the last module of each name that names files, in an
    // open-addressing table of module indices (-1 for an empty slot), so a
    // name costs a few bytes rather than a node of its own.
    std::vector<int> lastOfName_;
    std::size_t namesHeld_ = 0;
    // The slot of name in lastOfName_: its last module's, or the empty one it
    // would take.
    int& SlotOfName(const std::string& name);
};

// Where the user's version of a conflicting file goes: beside it as
// "<name>.conflict-<YYYYMMDD-HHMMSS>.txt" (its ".txt" replaced), with the
// local time stamp given; "-2", "-3", ... added while that name is taken.
std::string ConflictPath(const std::string& path, const std::string& stamp);

// Writes bytes beside path under the first free name ConflictPath would give,
// as a new file with path's permission bits: a name that another program
// takes meanwhile is never written over, the next number is tried. Returns
// the path written. Throws EFCreateError for a name that cannot be created,
// EWriteError when the data cannot all be written (nothing stays then).
std::string WriteBeside(const std::string& path, const std::string& stamp, const std::string& bytes);

// The local time now as YYYYMMDD-HHMMSS.
std::string ConflictStamp();

// The bytes saving writes for a description (UTF-8, line breaks CR LF) and
// for offers: in encoding if it holds the text, else in UTF-8, with encoding
// set to what was used. Every price row ends in CR LF.
std::string DescriptionFileBytes(std::string_view text, TextEncoding& encoding);
std::string PriceFileBytes(const OfferList& offers, TextEncoding& encoding);

// UTF-16 code units of a UTF-8 text: what a memo counts.
std::size_t Utf16Length(std::string_view utf8);

} // namespace catalog
