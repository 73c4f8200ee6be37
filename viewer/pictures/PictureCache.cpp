/*
 * Holds decodes in least-recently-used order. entries_ lists them newest first, and index_ maps
 * each path to its node, so lookups and moves to the front take no search. bytes_ is kept equal to
 * the sum of BytesOf over all entries, and Evict trims from the back.
 */
#include "pictures/PictureCache.h"

namespace {

std::size_t BytesOf(const QImage& image)
{
    return static_cast<std::size_t>(image.sizeInBytes());
}

// A fit the size of its decode shares the decode's pixels.
std::size_t BytesOf(const PictureCache::Entry& entry)
{
    // When sizes match, FitPicture returns the decode itself, so both images share one buffer and
    // it is counted once.
    const bool shared = !entry.fitted.isNull() && entry.fitted.constBits() == entry.image.constBits();
    return BytesOf(entry.image) + (shared ? 0 : BytesOf(entry.fitted));
}

} // namespace

PictureCache::PictureCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

PictureCache& PictureCache::Shared()
{
    // A 4000x3000 RGB32 decode takes 48,000,000 of these 67,108,864 bytes.
    static PictureCache cache(64u * 1024u * 1024u);
    return cache;
}

const PictureCache::Entry* PictureCache::Find(const std::string& path, int minScale)
{
    const auto found = index_.find(path);
    // A coarser entry counts as missing here but stays cached.
    if (found == index_.end() || found->second->scale < minScale)
        return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &entries_.front();
}

const PictureCache::Entry& PictureCache::Insert(const std::string& path, int scale, QImage image)
{
    if (const auto found = index_.find(path); found != index_.end()) {
        // The old entry's bytes come off before the new ones go on.
        bytes_ -= BytesOf(*found->second);
        entries_.erase(found->second);
        index_.erase(found);
    }
    bytes_ += BytesOf(image);
    entries_.push_front(Entry{path, scale, std::move(image), QImage()});
    index_[path] = entries_.begin();
    Evict();
    return entries_.front();
}

void PictureCache::SetFitted(const std::string& path, int scale, QImage fitted)
{
    const auto found = index_.find(path);
    if (found == index_.end() || found->second->scale != scale)
        return;
    Entry& entry = *found->second;
    // The bytes are counted again around the swap, because sharing may change with the new fit.
    bytes_ -= BytesOf(entry);
    entry.fitted = std::move(fitted);
    bytes_ += BytesOf(entry);
    entries_.splice(entries_.begin(), entries_, found->second);
    Evict();
}

void PictureCache::Evict()
{
    // The size test spares the front entry, the one just stored or used, even when it alone is
    // over budget.
    while (bytes_ > budget_ && entries_.size() > 1) {
        const Entry& oldest = entries_.back();
        bytes_ -= BytesOf(oldest);
        index_.erase(oldest.path);
        entries_.pop_back();
    }
}

void PictureCache::Forget(const std::string& path)
{
    const auto found = index_.find(path);
    if (found == index_.end())
        return;
    bytes_ -= BytesOf(*found->second);
    entries_.erase(found->second);
    index_.erase(found);
}

void PictureCache::Clear()
{
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}
