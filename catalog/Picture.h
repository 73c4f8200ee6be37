// JPEG pictures through libjpeg: the frame header at start-up, pixels later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class OpenFolder;
}

namespace catalog {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The most memory libjpeg may take to decode one picture, beside the pixels
// it writes: enough for an 8000 x 6000 progressive photograph in full colour
// (under 300 MiB of coefficients), while a few hundred bytes declaring a
// 65000 x 16000 progressive frame (2 GiB) are refused. Up to two pictures are
// decoded at a time.
inline constexpr unsigned long long PictureDecodeBudget = 512ULL * 1024 * 1024;

// Width and height from the frame header of the JPEG file at path, reading
// only as far as the header, as the picture is shown: a camera's EXIF
// orientation of 5 to 8 (a quarter turn) swaps them. A file of zero bytes gives 0 x 0. Throws
// EFOpenError when the file cannot be opened, EFOpenRefused when it is not a
// regular file (opened without blocking, so a FIFO cannot hang the reading),
// EJPEG("JPEG error #<code>") with libjpeg's message code and the file
// attached when the header cannot be read (another format, a damaged or cut
// header, 12-bit samples), and EPictureTooLarge when decoding it even at the
// smallest scale would take more than PictureDecodeBudget. Warnings are
// ignored.
PictureSize ReadPictureHeader(const std::string& path);

// ReadPictureHeader for a file that may be missing, opened as
// platform::OpenFileIfPresent opens it (relative to folder where it is in
// it): nothing where the path names no file (nothing, a folder, a dangling
// link); the same errors otherwise.
std::optional<PictureSize> ReadPictureHeaderIfPresent(const platform::OpenFolder& folder, const std::string& path);
// The same for a JPEG file already read whole into bytes; path is only named
// in the errors. Empty bytes give 0 x 0.
PictureSize PictureHeaderOf(const std::string& bytes, const std::string& path);

// Picture width * 1000 div height in 32-bit integers (640 x 480 gives 1333).
// Throws EZeroDivide("Division by zero") when the height is 0.
std::int32_t AspectRatioOf(PictureSize size);

// The picture's hint: "<path> [<w> X <h> : <ratio>]".
std::string PictureHint(const std::string& path, PictureSize size, std::int32_t ratio);

// The smallest libjpeg scale n/8 (n = 1..8) at which the picture still covers
// target in both directions (8 when none does).
int ScaleNumeratorFor(PictureSize picture, int targetWidth, int targetHeight);

// Where a decode writes its pixels: the first row's address and the distance
// in bytes from one row to the next (at least 4 * width; rows 4-byte aligned).
struct PixelBuffer {
    std::uint8_t* first = nullptr;
    std::ptrdiff_t stride = 0;
};

// Called once the decoded size is known, before any pixel is written. A
// buffer with a null address declines the picture.
using PixelAllocator = std::function<PixelBuffer(int width, int height)>;

// What a decode gave: the size and scale of the pixels written, and whether
// the data lasted to the end.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    int scaleNumerator = 8;
    bool complete = false; // false when the data broke off; the rest is grey
};

// Decodes the JPEG file at path at ScaleNumeratorFor(target) into the buffer
// allocate gives, upright as its EXIF orientation says (target, width and
// height are all as shown): 32 bits a pixel, 0xFFRRGGBB in the machine's byte order (the
// layout of a QImage::Format_RGB32). Never throws and never crashes on damaged
// data: what decodes is kept, the rows past where the data broke off are grey.
// A file that cannot be opened or read at all (or is not a regular file,
// checked as ReadPictureHeader does), a picture of more than 64 M pixels at
// that scale or one needing more than PictureDecodeBudget, or a declined
// buffer gives width 0 and leaves the buffer unwritten (allocate is not called
// but for the last).
DecodedPicture DecodePictureInto(const std::string& path, int targetWidth, int targetHeight,
                                 const PixelAllocator& allocate);

// Decodes the thumbnail in the EXIF block of the JPEG file at path, reading
// only the file's first 128 KiB, whole (scale 8/8) and upright as the
// picture's orientation says, into the buffer allocate gives, as
// DecodePictureInto does. Gives width 0 (allocate not called, or its buffer
// not to be used) when there is no thumbnail, it is damaged or cut, or it is
// larger than 1024 x 1024 pixels. Never throws.
DecodedPicture DecodeThumbnailInto(const std::string& path, const PixelAllocator& allocate);

// Stretches width x height pixels of 32 bits at from (rows fromStride bytes
// apart) to the toWidth x toHeight pixels at to, each channel filtered
// bilinearly: every target pixel's centre is sampled where it falls in the
// source, between the four nearest source pixels, and the edges are
// repeated beyond the border. Any channel order does; alpha, if there is
// one, must be premultiplied. Single-threaded on purpose: it runs on a
// picture worker beside the window's thread.
void StretchPixels(const std::uint8_t* from, int width, int height, std::ptrdiff_t fromStride, PixelBuffer to,
                   int toWidth, int toHeight);

} // namespace catalog
