// The two facts a viewer needs from a photograph's EXIF block: how the camera
// was held (the orientation tag) and where its small thumbnail lies. Reads
// only the bytes it is given, never past them, and walks a fixed number of
// directory entries, so a damaged or hostile block costs nothing and gives
// "no orientation, no thumbnail".
#pragma once

#include <cstddef>
#include <cstdint>

namespace catalog {

struct ExifFacts {
    // 1..8 as EXIF numbers them; 1 (as stored) when the tag is absent or holds
    // anything else.
    int orientation = 1;
    // The thumbnail's JPEG bytes, from the start of the data read; length 0
    // when there is none that lies wholly within that data.
    std::size_t thumbnailOffset = 0;
    std::size_t thumbnailLength = 0;
    bool operator==(const ExifFacts&) const = default;
};

// From the contents of an APP1 segment (the bytes after its length field),
// which begin "Exif\0\0" and then hold a TIFF structure. Anything else gives
// the defaults.
ExifFacts ReadExifSegment(const std::uint8_t* data, std::size_t size);

// From the first bytes of a JPEG file: walks its markers from the start of
// image up to the frame or scan header, within size bytes (a caller's byte
// budget), and reads the first EXIF APP1 segment found.
ExifFacts ReadExifOfJpeg(const std::uint8_t* data, std::size_t size);

// Orientations 5 to 8 turn the picture by a quarter: its shown width is the
// stored height.
constexpr bool SwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// Writes the width x height pixels of 32 bits at from (rows fromStride bytes
// apart), stored as a camera with the given orientation wrote them, upright
// into to (rows toStride bytes apart; height x width when SwapsSides). An
// orientation outside 1..8 copies as stored.
void TurnPixels(const std::uint8_t* from, int width, int height, std::ptrdiff_t fromStride, int orientation,
                std::uint8_t* to, std::ptrdiff_t toStride);

} // namespace catalog
