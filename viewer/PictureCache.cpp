/*
 * Keeps decoded pictures by path, most recently used first, within a byte budget. A list holds the
 * entries in use order and a map from each path to its list position finds them. Find and Insert
 * both put the entry they return at the front, so eviction always takes from the back, and bytes_
 * tracks the sum of the cached images' sizes.
 */
#include "PictureCache.h"

namespace {

std::size_t BytesOf(const QImage& image)
{
    return static_cast<std::size_t>(image.sizeInBytes());
}

} // namespace

PictureCache::PictureCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

PictureCache& PictureCache::Shared()
{
    static PictureCache cache(64u * 1024u * 1024u);
    return cache;
}

const PictureCache::Entry* PictureCache::Find(const std::string& path, int minScale)
{
    const auto found = index_.find(path);
    // A decode made at a lower scale than asked counts as a miss, so the caller decodes again and
    // replaces it.
    if (found == index_.end() || found->second->scale < minScale)
        return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &entries_.front();
}

const PictureCache::Entry& PictureCache::Insert(const std::string& path, int scale, QImage image)
{
    if (const auto found = index_.find(path); found != index_.end()) {
        bytes_ -= BytesOf(found->second->image);
        entries_.erase(found->second);
        index_.erase(found);
    }
    bytes_ += BytesOf(image);
    entries_.push_front(Entry{path, scale, std::move(image)});
    index_[path] = entries_.begin();
    // At least one entry is always kept: a single picture larger than the whole budget stays
    // cached, alone.
    while (bytes_ > budget_ && entries_.size() > 1) {
        const Entry& oldest = entries_.back();
        bytes_ -= BytesOf(oldest.image);
        index_.erase(oldest.path);
        entries_.pop_back();
    }
    return entries_.front();
}

void PictureCache::Clear()
{
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}
