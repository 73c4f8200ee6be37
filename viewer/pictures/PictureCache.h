// Decoded pictures shared by all module sheets, bounded by a byte budget so
// flipping through thousands of sheets keeps memory flat. The least recently
// used picture goes first. Used on the UI thread only.
#pragma once

#include <QImage>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

class PictureCache {
public:
    struct Entry {
        std::string path;
        int scale = 0; // libjpeg scale numerator n of n/8
        QImage image;
        QImage fitted; // image scaled for the control that last showed it, or null
    };

    explicit PictureCache(std::size_t budgetBytes);

    // The cache of the running program: 64 MiB.
    static PictureCache& Shared();

    // The picture of path decoded at scale minScale or finer, marked as just
    // used; null when there is none.
    const Entry* Find(const std::string& path, int minScale);

    // Stores (or replaces) the picture of path and evicts the least recently
    // used others until the budget holds. The newest entry always stays, even
    // alone over budget: it is the one being drawn.
    const Entry& Insert(const std::string& path, int scale, QImage image);

    // Keeps fitted, path's picture scaled for a control, beside its decode at
    // scale (in place of an earlier one), marked as just used. Ignored when
    // the cache has no decode of path at that scale.
    void SetFitted(const std::string& path, int scale, QImage fitted);

    // Drops the picture of path, whose file was replaced.
    void Forget(const std::string& path);

    void Clear();
    std::size_t Bytes() const { return bytes_; }
    std::size_t Budget() const { return budget_; }
    std::size_t Count() const { return entries_.size(); }

private:
    void Evict();

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};
