/*
 * Reuses the pixel memory of RGB32 images from one picture to the next. Image takes the smallest
 * kept block that fits, or a fresh one, and wraps it in a QImage. When the last copy of that image
 * goes, Qt's cleanup hook hands the block to Release. Release appends it to the kept list,
 * dropping the oldest while the total would pass kKeptBytes. WarmUp readies blocks of the two
 * latest sizes. One mutex guards the kept list, its byte count and the recent sizes.
 */
#include "pictures/PixelBlocks.h"

#include <QMutexLocker>

#include <algorithm>
#include <new>

PixelBlocks& PixelBlocks::Instance()
{
    static PixelBlocks* blocks = new PixelBlocks;
    return *blocks;
}

QImage PixelBlocks::Image(int width, int height)
{
    // Counted in size_t, since width times height times 4 for a large picture could overflow int.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    Block* block = Take(bytes);
    if (block == nullptr)
        return {};
    {
        QMutexLocker lock(&mutex_);
        // The sizes the next pictures most likely want: a decode's and a fit's.
        if (std::find(recent_.begin(), recent_.end(), bytes) == recent_.end()) {
            recent_.insert(recent_.begin(), bytes);
            if (recent_.size() > 2)
                recent_.pop_back();
        }
    }
    return QImage(block->Pixels(), width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGB32,
                  &PixelBlocks::Release, block);
}

void PixelBlocks::WarmUp()
{
    std::vector<std::size_t> wanted;
    {
        QMutexLocker lock(&mutex_);
        // Only what fits under the budget is readied, so Release keeps these blocks without
        // evicting others.
        std::size_t room = kKeptBytes - keptBytes_;
        for (const std::size_t bytes : recent_) {
            const bool kept = std::any_of(kept_.begin(), kept_.end(), [bytes](const Block* block) {
                return Suits(*block, bytes);
            });
            if (!kept && bytes <= room) {
                wanted.push_back(bytes);
                room -= bytes;
            }
        }
    }
    for (const std::size_t bytes : wanted) {
        Block* block = Allocate(bytes);
        if (block == nullptr)
            return;
        volatile uchar* pixels = block->Pixels();
        // One write per 4096-byte page faults every page in; the volatile pointer keeps the writes
        // from being left out.
        for (std::size_t offset = 0; offset < bytes; offset += 4096)
            pixels[offset] = 0;
        Release(block);
    }
}

PixelBlocks::Block* PixelBlocks::Take(std::size_t bytes)
{
    {
        QMutexLocker lock(&mutex_);
        // The smallest kept block that is large enough and not wasteful.
        auto best = kept_.end();
        // For 3,000,000 bytes wanted, blocks of 2,900,000 (too small) and 4,600,000 (over
        // 4,500,000) do not suit; of two that do, the smaller is taken.
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (Suits(**it, bytes) && (best == kept_.end() || (*it)->capacity < (*best)->capacity))
                best = it;
        if (best != kept_.end()) {
            Block* block = *best;
            keptBytes_ -= block->capacity;
            kept_.erase(best);
            return block;
        }
    }
    return Allocate(bytes);
}

bool PixelBlocks::Suits(const Block& block, std::size_t bytes)
{
    return block.capacity >= bytes && block.capacity <= bytes + bytes / 2;
}

PixelBlocks::Block* PixelBlocks::Allocate(std::size_t bytes)
{
    // Header and pixels come from one allocation. alignas(64) makes the header 64 bytes, so the
    // pixels that follow are 64-byte aligned. The call returns null, not an exception, when memory
    // runs out.
    void* memory = ::operator new(sizeof(Block) + bytes, std::align_val_t {alignof(Block)}, std::nothrow);
    if (memory == nullptr)
        return nullptr;
    return new (memory) Block {bytes};
}

void PixelBlocks::Release(void* info)
{
    auto* block = static_cast<Block*>(info);
    PixelBlocks& blocks = Instance();
    {
        QMutexLocker lock(&blocks.mutex_);
        // A block larger than the whole budget is not kept but freed.
        if (block->capacity <= kKeptBytes) {
            // Make room by dropping the oldest.
            while (!blocks.kept_.empty() && blocks.keptBytes_ + block->capacity > kKeptBytes) {
                Block* oldest = blocks.kept_.front();
                blocks.kept_.erase(blocks.kept_.begin());
                blocks.keptBytes_ -= oldest->capacity;
                Free(oldest);
            }
            blocks.kept_.push_back(block);
            blocks.keptBytes_ += block->capacity;
            return;
        }
    }
    Free(block);
}

void PixelBlocks::Free(Block* block)
{
    ::operator delete(block, std::align_val_t {alignof(Block)});
}
