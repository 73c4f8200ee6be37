#include "Exif.h"

#include <algorithm>
#include <cstring>

namespace catalog {
namespace {

// TIFF data in either byte order, every read checked against the end.
class Tiff {
public:
    Tiff(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Begin()
    {
        if (size_ < 8)
            return false;
        if (data_[0] == 'I' && data_[1] == 'I')
            little_ = true;
        else if (data_[0] == 'M' && data_[1] == 'M')
            little_ = false;
        else
            return false;
        std::uint16_t magic = 0;
        return Read16(2, magic) && magic == 42;
    }

    bool Read16(std::size_t at, std::uint16_t& value) const
    {
        if (at > size_ || size_ - at < 2)
            return false;
        const std::uint8_t* p = data_ + at;
        value = static_cast<std::uint16_t>(little_ ? p[0] | p[1] << 8 : p[0] << 8 | p[1]);
        return true;
    }

    bool Read32(std::size_t at, std::uint32_t& value) const
    {
        if (at > size_ || size_ - at < 4)
            return false;
        const std::uint8_t* p = data_ + at;
        value = little_ ? std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                    | std::uint32_t(p[3]) << 24
                        : std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8
                    | std::uint32_t(p[3]);
        return true;
    }

    std::size_t Size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool little_ = true;
};

constexpr std::uint8_t kSignature[] = {'E', 'x', 'i', 'f', 0, 0};

constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kThumbnailOffset = 0x0201; // JPEGInterchangeFormat
constexpr std::uint16_t kThumbnailLength = 0x0202; // JPEGInterchangeFormatLength
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;

// No camera writes more than a few dozen entries to a directory; a count past
// this is damage, and stops the walk rather than costing time.
constexpr std::uint16_t kMaxEntries = 512;

// A SHORT or LONG value held in an entry's own four bytes.
bool ValueOf(const Tiff& tiff, std::size_t entry, std::uint32_t& value)
{
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    if (!tiff.Read16(entry + 2, type) || !tiff.Read32(entry + 4, count) || count != 1)
        return false;
    if (type == kShort) {
        std::uint16_t shortValue = 0;
        if (!tiff.Read16(entry + 8, shortValue))
            return false;
        value = shortValue;
        return true;
    }
    return type == kLong && tiff.Read32(entry + 8, value);
}

// Calls visit(tag, entry offset) for each entry of the directory at offset;
// the offset of the next directory, or 0.
template <typename Visit>
std::uint32_t WalkDirectory(const Tiff& tiff, std::uint32_t offset, Visit visit)
{
    std::uint16_t count = 0;
    if (offset < 8 || !tiff.Read16(offset, count) || count > kMaxEntries)
        return 0;
    const std::size_t first = std::size_t(offset) + 2;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t tag = 0;
        if (!tiff.Read16(first + i * 12, tag))
            return 0;
        visit(tag, first + i * 12);
    }
    std::uint32_t next = 0;
    if (!tiff.Read32(first + std::size_t(count) * 12, next) || next <= offset)
        return 0; // forward only: a loop of directories ends here
    return next;
}

} // namespace

ExifFacts ReadExifSegment(const std::uint8_t* data, std::size_t size)
{
    ExifFacts facts;
    if (data == nullptr || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return facts;
    const std::size_t start = sizeof kSignature;
    Tiff tiff(data + start, size - start);
    std::uint32_t first = 0;
    if (!tiff.Begin() || !tiff.Read32(4, first))
        return facts;

    // The picture's own directory holds the orientation; the next one
    // describes the thumbnail.
    const std::uint32_t next = WalkDirectory(tiff, first, [&](std::uint16_t tag, std::size_t entry) {
        std::uint32_t value = 0;
        if (tag == kOrientation && ValueOf(tiff, entry, value) && value >= 1 && value <= 8)
            facts.orientation = static_cast<int>(value);
    });
    if (next == 0)
        return facts;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    WalkDirectory(tiff, next, [&](std::uint16_t tag, std::size_t entry) {
        if (tag == kThumbnailOffset)
            ValueOf(tiff, entry, offset);
        else if (tag == kThumbnailLength)
            ValueOf(tiff, entry, length);
    });
    // Wholly inside the segment, and a JPEG from its first two bytes.
    if (offset == 0 || length < 4 || offset >= tiff.Size() || tiff.Size() - offset < length)
        return facts;
    const std::uint8_t* thumbnail = data + start + offset;
    if (thumbnail[0] != 0xFF || thumbnail[1] != 0xD8)
        return facts;
    facts.thumbnailOffset = start + offset;
    facts.thumbnailLength = length;
    return facts;
}

ExifFacts ReadExifOfJpeg(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return {};
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return {};
        std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) { // fill bytes before a marker
            ++at;
            continue;
        }
        // The frame or scan header, or anything that is no segment: the EXIF
        // block comes before these or not at all.
        if ((marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) || marker == 0xDA
            || marker == 0xD9 || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            return {};
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2)
            return {};
        const std::size_t contents = at + 4;
        if (marker == 0xE1) {
            const std::size_t available = std::min(length - 2, size - contents);
            if (available >= sizeof kSignature && std::memcmp(data + contents, kSignature, sizeof kSignature) == 0) {
                ExifFacts facts = ReadExifSegment(data + contents, available);
                if (facts.thumbnailLength != 0)
                    facts.thumbnailOffset += contents;
                return facts;
            }
        }
        at += 2 + length;
    }
    return {};
}

void TurnPixels(const std::uint8_t* from, int width, int height, std::ptrdiff_t fromStride, int orientation,
                std::uint8_t* to, std::ptrdiff_t toStride)
{
    if (from == nullptr || to == nullptr || width <= 0 || height <= 0)
        return;
    if (orientation < 1 || orientation > 8)
        orientation = 1;
    const std::ptrdiff_t w = width;
    const std::ptrdiff_t h = height;
    // Where stored pixel (0, 0) goes and how far one step along a stored row
    // and down a stored column moves in the target, in bytes.
    std::ptrdiff_t origin = 0;
    std::ptrdiff_t across = 4;
    std::ptrdiff_t down = toStride;
    switch (orientation) {
    case 1: break;
    case 2: origin = (w - 1) * 4; across = -4; break;
    case 3: origin = (h - 1) * toStride + (w - 1) * 4; across = -4; down = -toStride; break;
    case 4: origin = (h - 1) * toStride; down = -toStride; break;
    case 5: across = toStride; down = 4; break; // transposed
    case 6: origin = (h - 1) * 4; across = toStride; down = -4; break; // a quarter clockwise
    case 7: origin = (w - 1) * toStride + (h - 1) * 4; across = -toStride; down = -4; break;
    case 8: origin = (w - 1) * toStride; across = -toStride; down = 4; break; // a quarter anticlockwise
    }
    // In tiles, so that a quarter turn's scattered writes stay in the cache.
    constexpr int kTile = 64;
    for (int ty = 0; ty < height; ty += kTile)
        for (int tx = 0; tx < width; tx += kTile) {
            const int yEnd = std::min(height, ty + kTile);
            const int xEnd = std::min(width, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                const std::uint8_t* source = from + y * fromStride + std::ptrdiff_t(tx) * 4;
                std::uint8_t* target = to + origin + y * down + std::ptrdiff_t(tx) * across;
                for (int x = tx; x < xEnd; ++x, source += 4, target += across)
                    std::memcpy(target, source, 4);
            }
        }
}

} // namespace catalog
