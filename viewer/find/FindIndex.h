// Finding text in the catalog: module names, descriptions and vendors,
// without regard to letter case and accents. It searches the catalog model,
// not the widgets, so sheets that were never built are found too; the folded
// texts are kept per module, made on the first search and remade for a module
// after it is marked edited.
#pragma once

#include "catalog/Catalog.h"

#include <QString>

#include <vector>

// A text folded for searching (decomposed, combining marks dropped, case
// folded), with where each of its characters came from in the original.
struct FoldedText {
    QString text;
    // Per character of text, its character's index in the original; empty
    // when each character stayed where it was (most texts), to save memory.
    std::vector<int> source;
    int sourceLength = 0;

    // The range of the original that the folded range [start, start + length)
    // came from, marks dropped after its last character included.
    int SourceStart(int start) const { return source.empty() ? start : source[static_cast<std::size_t>(start)]; }
    int SourceEnd(int start, int length) const;
};

FoldedText Fold(const QString& text);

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

class FindIndex {
public:
    explicit FindIndex(const catalog::Catalog& catalog) : catalog_(catalog) {}

    // Every match of text in catalog order: per module its name, then each
    // occurrence in its description, then each offer whose vendor holds it.
    // An empty text matches nothing.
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
};
