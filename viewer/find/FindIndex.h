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
    const Entry& EntryOf(int module);

    const catalog::Catalog& catalog_;
    std::vector<Entry> entries_;
    // The last search's text and the modules it found, unless a module's
    // texts changed since.
    FindResult last_;
};
