// Finding text in the catalog: module names, descriptions and vendors,
// without regard to letter case and accents. It searches the catalog model,
// not the widgets, so sheets that were never built are found too; the folded
// texts are kept per module, made on the first search and remade for a module
// after it is marked edited. A search only counts the matches of each module;
// a match is located (its module, row or range of text) when it is gone to,
// so a letter typed against a description of millions of characters costs a
// count, not a list of millions of ranges.
#pragma once

#include "find/Folding.h"

#include "catalog/Catalog.h"

#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct FindMatch {
    enum Kind { Name, Description, Vendor };
    int module = -1;
    Kind kind = Name;
    // Vendor: the price row. Description: the matched range of the text as the
    // memo holds it (one character per line break).
    int row = -1;
    int start = 0;
    int length = 0;

    bool operator==(const FindMatch&) const = default;
};

// The matches of one search, counted per module. Matches are numbered in
// catalog order: per module its name, then each occurrence in its
// description, then each offer whose vendor holds the text.
class FindResult {
public:
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    int ModuleOf(int match) const;
    // The first match at or after module, round the end; -1 when none.
    int FirstFrom(int module) const;
    // The last match up to module, else the last of all; -1 when none.
    int LastUpTo(int module) const;
    // Per module of moduleCount, whether it has a match.
    std::vector<bool> Modules(int moduleCount) const;

private:
    friend class FindIndex;
    // Every MarkStride-th occurrence in a description has its folded
    // position kept, so locating one repeats at most that many searches.
    static constexpr int MarkStride = 256;
    struct Group {
        int module = -1;
        int first = 0; // the number of the module's first match
        bool name = false;
        int descriptions = 0;
        std::vector<int> marks;
        std::vector<int> vendorRows;
        int Count() const { return int(name) + descriptions + static_cast<int>(vendorRows.size()); }
    };
    const Group& GroupOf(int match) const;

    QString query_;
    std::vector<Group> groups_;
    int count_ = 0;
};

class FindIndex {
public:
    explicit FindIndex(const catalog::Catalog& catalog) : catalog_(catalog) {}
    ~FindIndex();
    FindIndex(const FindIndex&) = delete;
    FindIndex& operator=(const FindIndex&) = delete;

    // Folds every module's texts on a worker, from a copy of them taken now,
    // so that the first search over a large catalog need not. Searches made
    // meanwhile fold what the worker has not done yet themselves; a module
    // invalidated meanwhile is folded anew from the catalog when searched.
    void BuildInBackground();
    // Whether the worker has folded every module (or none was started);
    // adopts what it has done so far.
    bool Built();

    // Counts the matches of text; an empty text matches nothing. A text that
    // extends the last one searched looks only at the modules that one found.
    FindResult Find(const QString& text);
    // Where match number match of result is. The module's texts must not
    // have changed since the search.
    FindMatch Locate(const FindResult& result, int match);
    // The number of a located match in result, or -1 when it is not one.
    int NumberOf(const FindResult& result, const FindMatch& match);
    // Every match of text, located, in catalog order.
    std::vector<FindMatch> FindAll(const QString& text);

    // The module's texts changed in the model: fold them again when next
    // searched.
    void Invalidate(int module);

private:
    struct Entry {
        bool built = false;
        QString name;
        FoldedText description;
        std::vector<QString> vendors;
    };
    // A module's texts as the catalog holds them, copied for the worker.
    struct Source {
        std::string name;
        std::string description;
        std::vector<std::string> vendors;
    };
    struct Build {
        catalog::TextEncoding encoding{};
        std::vector<Source> sources;
        std::vector<Entry> entries;
        // entries below done are the worker's no more.
        std::atomic<std::size_t> done{0};
        std::atomic<bool> stop{false};
    };
    static Source SourceOf(const catalog::Module& module);
    static void Fill(Entry& entry, const Source& source, catalog::TextEncoding encoding);
    const Entry& EntryOf(int module);
    // Takes over what the worker finished, except modules changed since it
    // copied them; ends the build once all is taken.
    void Adopt();
    void StopBuild();

    const catalog::Catalog& catalog_;
    std::vector<Entry> entries_;
    std::unique_ptr<Build> build_;
    std::thread worker_;
    std::size_t adopted_ = 0;
    std::vector<bool> changed_; // by module, since the build's copy
    // The last search's text and the modules it found, unless a module's
    // texts changed since.
    FindResult last_;
};
