// The recovery journal: the unsaved edits of one catalog, kept in the user's
// state folder (platform::RecoveryFolder) while any file is changed, so that
// a crash loses at most the last moments of typing. Each changed description
// and price file is kept as the exact bytes saving would write now (made by
// DescriptionFileBytes and PriceFileBytes, the encoders of saving), so
// recovering writes what a normal close would have written.
//
// Place: one file per catalog, "<16 hex digits>.journal", the digits the
// 64-bit FNV-1a hash of the component list's absolute path bytes; beside it
// the lock of the window that keeps it ("<name>.lock"), and a journal that
// could not be applied moves aside to "<name>.damaged".
//
// Format, version 1: lines of ASCII ending in LF, each blob given by its
// length and followed by an LF of its own:
//   PLUGDEX RECOVERY JOURNAL 1
//   catalog <n>         then the component list's absolute path, n bytes
//   saved <seconds>     when it was taken, seconds since 1970 (UTC)
//   files <count>
// and per file:
//   file <description|prices> <utf-8|windows-1252|utf-16le|utf-16be> <exists 0|1> <device> <inode> <size> <mtime ns>
//   path <n>            then the file's path relative to the catalog folder:
//                       "Disc" or "Prices", a separator, a file name ending
//                       in ".txt" (host separator)
//   bytes <n>           then the file's contents as saving would write them
// and last:
//   end <16 hex digits> the FNV-1a hash of every byte before this line
// The file's identity is what it was on disk when it was read (or last
// written), so recovery tells whether another program changed it since. A
// journal is written whole to a temporary file then renamed, so a reader
// sees the old one or the new one; anything else (a bad first line, a
// truncated or misplaced field, a wrong hash, a path outside the catalog
// folder, a file over its budget) is damaged and never applied.
#pragma once

#include "Catalog.h"
#include "OfferList.h"
#include "TextEncoding.h"

#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

enum class JournalFileKind { Description, Prices };

struct JournalEntry {
    JournalFileKind kind = JournalFileKind::Description;
    std::string path; // relative to the catalog folder (see above)
    platform::FileIdentity identity;
    TextEncoding encoding = TextEncoding::Utf8;
    std::string bytes; // what saving writes
    bool operator==(const JournalEntry&) const = default;
};

struct Journal {
    std::string catalogFile; // the component list's absolute path
    std::int64_t savedAt = 0; // seconds since 1970, UTC
    std::vector<JournalEntry> entries;
    bool operator==(const Journal&) const = default;
};

// The most a journal file may hold, and the most files it may name; each
// entry's bytes stay within its kind's read budget (kDescriptionBudget,
// kPriceFileBudget), as the file itself would have to.
inline constexpr std::size_t kJournalBudget = 256u << 20;
inline constexpr std::size_t kJournalEntryLimit = 1u << 20;

// Why a journal is not applied.
class EJournalDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// path as an absolute path: joined to the current folder unless it already
// is one.
std::string AbsolutePath(const std::string& path);

// "<16 hex digits>.journal" for the component list at the absolute path.
std::string JournalFileName(const std::string& absoluteListPath);

// The edits of a catalog as the window holds them, copied on the UI thread
// (the copies are cheap: a text, an offer list's block) so the encoding can
// happen on another. Kept entries (see RecoveryOutcome) go along unchanged.
struct JournalSnapshot {
    struct File {
        JournalFileKind kind;
        std::string path; // relative
        platform::FileIdentity identity;
        TextEncoding encoding;
        std::string description; // for a description
        OfferList offers;        // for prices
    };
    std::string catalogFile;
    std::vector<File> files;
    std::vector<JournalEntry> kept;
    bool Empty() const { return files.empty() && kept.empty(); }
};

// Every changed description and price file of the catalog that saving would
// write (changed and writable, its module naming files), in saving's order,
// and kept after them. catalogFile is the component list's absolute path.
JournalSnapshot TakeSnapshot(const Catalog& catalog, const std::string& catalogFile,
                             std::vector<JournalEntry> kept = {});

// The journal of a snapshot, its bytes made by saving's encoders.
Journal EncodeSnapshot(const JournalSnapshot& snapshot, std::int64_t savedAt);

// A journal's file bytes, and back. DecodeJournal throws EJournalDamaged with
// the reason on anything but a whole, well-formed journal within the budgets.
std::string EncodeJournal(const Journal& journal);
Journal DecodeJournal(std::string_view bytes);

// Reads and decodes the journal file at path: EJournalDamaged when it is
// damaged or over kJournalBudget, EFOpenError when it cannot be read.
Journal ReadJournal(const std::string& path);

// Writes the journal at path atomically, readable by its user alone. Throws
// EFCreateError or EWriteError as WriteFileBytes does.
void WriteJournal(const std::string& path, const Journal& journal);

// What recovering did: the files whose saved text went into the model as an
// edit, and those it could not take (the file is now unreadable or was not
// read whole, or no listed module has it), which stay in the journal.
struct RecoveryOutcome {
    std::vector<std::string> recovered; // full paths
    std::vector<JournalEntry> kept;
    std::vector<int> modules; // the modules edited, each once
};

// Puts each entry's text into the catalog as an edit, marked changed, with
// the identity the entry carries, so saving sees a conflict when another
// program changed the file since the entry was taken. The journal must be
// this catalog's (see DecodeJournal; the caller compares catalogFile). A
// file shared by modules of one name reaches all of them. beforeEdit, when
// given, is told each module once, before its first change.
RecoveryOutcome ApplyJournal(Catalog& catalog, const Journal& journal,
                             const std::function<void(int module)>& beforeEdit = {});

} // namespace catalog
