// Pixel memory of pictures that have gone, kept for the next ones: pages
// fresh from the system cost more to fault in than the decode that fills them.
// Images hand their block back from whatever thread drops them last.
#pragma once

#include <QImage>
#include <QMutex>

#include <cstddef>
#include <vector>

class PixelBlocks {
public:
    // Never destroyed: an image may outlive every static, and give back its
    // block after them.
    static PixelBlocks& Instance();

    // A Format_RGB32 image whose pixels are not initialised; null when there
    // is no memory for it.
    QImage Image(int width, int height);

    // Readies a block of each recently wanted size that has none kept, its
    // pages touched once: on some systems faulting fresh pages in costs as
    // much as the decode that fills them, so the next picture should not.
    void WarmUp();

private:
    struct alignas(64) Block {
        std::size_t capacity;
        uchar* Pixels() { return reinterpret_cast<uchar*>(this + 1); }
    };

    // Kept at most; a decode and a fit of a photograph for a large control
    // together are about 6 MiB.
    static constexpr std::size_t kKeptBytes = 16u * 1024u * 1024u;

    Block* Take(std::size_t bytes);
    // Large enough and not wasteful.
    static bool Suits(const Block& block, std::size_t bytes);
    static Block* Allocate(std::size_t bytes);
    static void Release(void* info);
    static void Free(Block* block);

    QMutex mutex_;
    std::vector<Block*> kept_; // oldest first
    std::size_t keptBytes_ = 0;
    std::vector<std::size_t> recent_; // sizes lately taken, newest first
};
