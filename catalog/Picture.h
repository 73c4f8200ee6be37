// JPEG pictures through libjpeg: the frame header at start-up, pixels later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace catalog {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// Width and height from the frame header of the JPEG file at path, reading
// only as far as the header. A file of zero bytes gives 0 x 0. Throws
// EFOpenError when the file cannot be opened and EJPEG("JPEG error #<code>")
// with libjpeg's message code when the header cannot be read (another format,
// a damaged or cut header, 12-bit samples). Warnings are ignored.
PictureSize ReadPictureHeader(const std::string& path);

// Picture width * 1000 div height in 32-bit integers (640 x 480 gives 1333).
// Throws EZeroDivide("Division by zero") when the height is 0.
std::int32_t AspectRatioOf(PictureSize size);

// The picture's hint: "<path> [<w> X <h> : <ratio>]".
std::string PictureHint(const std::string& path, PictureSize size, std::int32_t ratio);

// The smallest libjpeg scale n/8 (n = 1..8) at which the picture still covers
// target in both directions (8 when none does).
int ScaleNumeratorFor(PictureSize picture, int targetWidth, int targetHeight);

// Pixels of a picture decoded at a scale: 0xFFRRGGBB per pixel, row by row
// (the layout of a 32-bit RGB image).
struct DecodedPicture {
    int width = 0;
    int height = 0;
    int scaleNumerator = 8;
    bool complete = false; // false when the data broke off; the rest is grey
    std::vector<std::uint32_t> pixels;
    std::size_t Bytes() const { return pixels.size() * sizeof(std::uint32_t); }
};

// Decodes the JPEG file at path at ScaleNumeratorFor(target). Never throws and
// never crashes on damaged data: what decodes is kept, the rest of the picture
// is grey; a file that cannot be opened or read at all gives width 0.
DecodedPicture DecodePicture(const std::string& path, int targetWidth, int targetHeight);

} // namespace catalog
