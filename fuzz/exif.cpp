// The EXIF reader: from any bytes, an orientation of 1..8 and a thumbnail
// that lies wholly inside them and starts as a JPEG, or none; found the same
// whether the bytes are a file's start or the segment alone; and turning
// pixels by that orientation moves every pixel exactly once.
#include "Check.h"

#include "catalog/Exif.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void CheckFacts(const catalog::ExifFacts& facts, const std::uint8_t* data, std::size_t size)
{
    FUZZ_CHECK(facts.orientation >= 1 && facts.orientation <= 8);
    if (facts.thumbnailLength == 0) {
        FUZZ_CHECK(facts.thumbnailOffset == 0);
        return;
    }
    FUZZ_CHECK(facts.thumbnailOffset < size && size - facts.thumbnailOffset >= facts.thumbnailLength);
    FUZZ_CHECK(data[facts.thumbnailOffset] == 0xFF && data[facts.thumbnailOffset + 1] == 0xD8);
}

void CheckTurn(int orientation, int width, int height)
{
    std::vector<std::uint32_t> from(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = static_cast<std::uint32_t>(i + 1);
    std::vector<std::uint32_t> to(from.size(), 0);
    const int toWidth = catalog::SwapsSides(orientation) ? height : width;
    catalog::TurnPixels(reinterpret_cast<const std::uint8_t*>(from.data()), width, height, width * 4, orientation,
                        reinterpret_cast<std::uint8_t*>(to.data()), toWidth * 4);
    std::vector<bool> seen(from.size() + 1, false);
    for (const std::uint32_t pixel : to) {
        FUZZ_CHECK(pixel >= 1 && pixel <= from.size() && !seen[pixel]);
        seen[pixel] = true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exact copies, so a read past the end is a finding.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const catalog::ExifFacts ofFile = catalog::ReadExifOfJpeg(bytes.data(), bytes.size());
    CheckFacts(ofFile, bytes.data(), bytes.size());
    const catalog::ExifFacts ofSegment = catalog::ReadExifSegment(bytes.data(), bytes.size());
    CheckFacts(ofSegment, bytes.data(), bytes.size());

    // The same segment inside a file reads alike, its thumbnail moved by the
    // file's bytes before it.
    if (size <= 0xFFFF - 2) {
        std::vector<std::uint8_t> file = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>((size + 2) >> 8),
                                          static_cast<std::uint8_t>((size + 2) & 0xFF)};
        file.insert(file.end(), bytes.begin(), bytes.end());
        const catalog::ExifFacts inFile = catalog::ReadExifOfJpeg(file.data(), file.size());
        if (size >= 6 && std::memcmp(bytes.data(), "Exif\0", 6) == 0) {
            FUZZ_CHECK(inFile.orientation == ofSegment.orientation);
            FUZZ_CHECK(inFile.thumbnailLength == ofSegment.thumbnailLength);
            if (inFile.thumbnailLength != 0)
                FUZZ_CHECK(inFile.thumbnailOffset == ofSegment.thumbnailOffset + 6);
        }
    }

    CheckTurn(ofFile.orientation != 1 ? ofFile.orientation : ofSegment.orientation, 1 + size % 7, 1 + size % 5);
    return 0;
}
