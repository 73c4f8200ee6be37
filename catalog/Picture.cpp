#include "Picture.h"

#include "Errors.h"
#include "Exif.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace catalog {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it
// jumps back to the caller's setjmp. Warnings and trace messages are dropped.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool dataEnded = false; // the data broke off: from here on libjpeg invents rows
};

void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Counts warnings as the library's own handler does, without printing them.
void IgnoreMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)
        reinterpret_cast<ErrorManager*>(info->err)->dataEnded = true;
}
void IgnoreOutput(j_common_ptr) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading, as every catalog reader does; null with
// why in result otherwise.
File OpenPicture(const std::string& path, long long& size, platform::ReadResult& result)
{
    platform::FileIdentity identity;
    const int fd = platform::OpenRegularFile(path, result, &identity);
    if (fd < 0)
        return nullptr;
    size = identity.size;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return File(file);
}

// libjpeg's input from a file descriptor, with the same errors at the end of
// the data as its stdio source, but in reads of up to 64 KiB instead of 4:
// a header (with an EXIF block of tens of kilobytes before it) then comes from
// one read of the file's first bytes, and only a frame header further in
// costs more. On a network folder every read is a round trip.
constexpr std::size_t kHeaderReadBytes = 64 * 1024;

struct DescriptorSource {
    jpeg_source_mgr pub;
    int fd;
    bool startOfFile;
    std::vector<JOCTET> buffer;
};

void InitDescriptorSource(j_decompress_ptr info)
{
    reinterpret_cast<DescriptorSource*>(info->src)->startOfFile = true;
}

boolean FillFromDescriptor(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<DescriptorSource*>(info->src);
    long n = 0;
    do
        n = static_cast<long>(::read(source->fd, source->buffer.data(), source->buffer.size()));
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // An end of image in place of the missing data, as libjpeg's own sources do.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        n = 2;
    }
    source->pub.next_input_byte = source->buffer.data();
    source->pub.bytes_in_buffer = static_cast<std::size_t>(n);
    source->startOfFile = false;
    return TRUE;
}

void SkipInDescriptor(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& source = *info->src;
    if (count <= 0)
        return;
    while (count > static_cast<long>(source.bytes_in_buffer)) {
        count -= static_cast<long>(source.bytes_in_buffer);
        FillFromDescriptor(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermDescriptorSource(j_decompress_ptr) {}

// size is the file's: a smaller file is read whole in one go, and no more
// is held than it has (at least the two bytes of a made-up end of image).
void UseDescriptor(jpeg_decompress_struct& info, DescriptorSource& source, int fd, long long size)
{
    source.buffer.resize(static_cast<std::size_t>(std::clamp<long long>(size, 2, kHeaderReadBytes)));
    source.pub.init_source = InitDescriptorSource;
    source.pub.fill_input_buffer = FillFromDescriptor;
    source.pub.skip_input_data = SkipInDescriptor;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = TermDescriptorSource;
    source.pub.bytes_in_buffer = 0;
    source.pub.next_input_byte = nullptr;
    source.fd = fd;
    info.src = &source.pub;
}

struct DescriptorCloser {
    int fd;
    ~DescriptorCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void InitErrors(jpeg_decompress_struct& info, ErrorManager& errors)
{
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = IgnoreMessage;
    errors.pub.output_message = IgnoreOutput;
}

// Asks libjpeg to keep the APP1 segments it reads with the header: one of
// them may be the EXIF block. Each is at most 64 KiB, by the format.
void KeepExif(jpeg_decompress_struct& info)
{
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
}

// The EXIF orientation among the segments KeepExif kept; 1 without one.
int OrientationOf(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6
            || std::memcmp(marker->data, "Exif\0", 6) != 0)
            continue;
        return ReadExifSegment(marker->data, marker->data_length).orientation;
    }
    return 1;
}

// Pictures are decoded into memory; beyond this many pixels a picture is not
// decoded at all rather than exhausting memory (a 1/8 scale of a 65500 x 65500
// frame would still be 64 million pixels).
constexpr long long kMaxDecodedPixels = 64LL * 1024 * 1024;

constexpr std::uint32_t kGrey = 0xFFC0C0C0u;

// What libjpeg needs beyond the caller's pixels once the header is read: a
// picture of several scans (progressive ones) keeps every DCT coefficient of
// the frame, whatever the output scale, so a 400-byte file can declare
// gigabytes; a single-scan one keeps only a few rows of blocks. Both keep
// some rows of samples at the output width.
unsigned long long DecodeMemoryOf(jpeg_decompress_struct& info)
{
    unsigned long long bytes = 0;
    const bool wholeFrame = jpeg_has_multiple_scans(&info) || info.buffered_image;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto h = static_cast<unsigned long long>(component.h_samp_factor);
        const auto v = static_cast<unsigned long long>(component.v_samp_factor);
        const unsigned long long widthInBlocks = (component.width_in_blocks + h - 1) / h * h;
        const unsigned long long heightInBlocks = (component.height_in_blocks + v - 1) / v * v;
        const unsigned long long rowOfBlocks = widthInBlocks * DCTSIZE2 * sizeof(JCOEF);
        bytes += wholeFrame ? rowOfBlocks * heightInBlocks : rowOfBlocks * v;
        // Context rows of samples for the inverse DCT and the upsampling.
        bytes += widthInBlocks * DCTSIZE * v * DCTSIZE * 3;
    }
    const auto outputWidth = static_cast<unsigned long long>(std::max(info.output_width, info.image_width / 8));
    bytes += outputWidth * 4 * static_cast<unsigned long long>(info.max_v_samp_factor) * DCTSIZE * 2;
    return bytes;
}

// A thumbnail lies in the EXIF block, which comes first in the file and holds
// at most 64 KiB; these bytes leave room for a JFIF segment before it.
constexpr long long kExifSearchBytes = 128 * 1024;
// What EXIF thumbnails measure at most (phones write 160 x 120 to 512 x 384);
// anything larger in the block is no thumbnail to draw at once.
constexpr long long kMaxThumbnailPixels = 1024 * 1024;

// Files up to this size are read whole before decoding; larger ones, which no
// photograph is, as the decode goes.
constexpr long long kReadWholeBytes = 64 * 1024 * 1024;

// libjpeg's 4-byte layout that reads as 0xFFRRGGBB in the machine's byte order.
// The alpha variants, because the X byte of the "RGBX" ones is left undefined.
constexpr J_COLOR_SPACE kNativeRgb32 = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

void Store(JSAMPLE* pixel, std::uint32_t value)
{
    std::memcpy(pixel, &value, sizeof value);
}

std::uint32_t Rgb(unsigned r, unsigned g, unsigned b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Adobe writes CMYK inverted and libjpeg hands it over as stored; each pixel is
// as wide as its RGB32 replacement, so a row converts in place.
void CmykToRgb32(JSAMPROW row, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, row += 4) {
        const unsigned k = row[3];
        Store(row, Rgb(row[0] * k / 255, row[1] * k / 255, row[2] * k / 255));
    }
}

struct Decoding {
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    DecodedPicture picture;
    std::vector<JSAMPROW> rows; // into the caller's buffer, one per output row
    int orientation = 0; // 0: as the file's own EXIF block says
    long long maxPixels = kMaxDecodedPixels;
    // A turned picture's pixels as stored, turned into the caller's buffer
    // once decoded.
    std::vector<std::uint8_t> stored;
};

void GreyFrom(Decoding& d, std::size_t first)
{
    for (std::size_t y = first; y < d.rows.size(); ++y)
        for (int x = 0; x < d.picture.width; ++x)
            Store(d.rows[y] + static_cast<std::size_t>(x) * 4, kGrey);
}

// Decodes into the buffer allocate gives. Every local lives in d, so nothing
// here is left stale by a jump back from libjpeg.
// Where the compressed data comes from: the file read whole, or the file
// itself when it was too large to read in one go.
struct Source {
    std::FILE* file = nullptr;
    const std::vector<unsigned char>* bytes = nullptr;
};

void Decode(Decoding& d, const Source& source, int targetWidth, int targetHeight, const PixelAllocator& allocate)
{
    jpeg_decompress_struct& info = d.info;
    if (setjmp(d.errors.jump)) {
        // Rows read before the failure stay; the one being read and the rest are grey.
        if (!d.rows.empty())
            GreyFrom(d, info.output_scanline);
        d.picture.complete = false;
        return;
    }
    jpeg_create_decompress(&info);
    // The estimate above is checked first; this is libjpeg's own guard for
    // what it missed. libjpeg-turbo has no backing store, so going over fails
    // the decode instead of paging to a temporary file.
    info.mem->max_memory_to_use = static_cast<long>(PictureDecodeBudget);
    if (source.bytes != nullptr)
        jpeg_mem_src(&info, source.bytes->data(), static_cast<unsigned long>(source.bytes->size()));
    else
        jpeg_stdio_src(&info, source.file);
    KeepExif(info);
    jpeg_read_header(&info, TRUE);
    if (d.orientation == 0)
        d.orientation = OrientationOf(info);
    // The target is upright; the scale is chosen for the picture as stored.
    const bool turned = SwapsSides(d.orientation);
    d.picture.scaleNumerator
        = ScaleNumeratorFor({static_cast<int>(info.image_width), static_cast<int>(info.image_height)},
                            turned ? targetHeight : targetWidth, turned ? targetWidth : targetHeight);
    info.scale_num = static_cast<unsigned>(d.picture.scaleNumerator);
    info.scale_denom = 8;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kNativeRgb32;
    jpeg_calc_output_dimensions(&info);
    if (static_cast<long long>(info.output_width) * info.output_height > d.maxPixels)
        return;
    if (DecodeMemoryOf(info) > PictureDecodeBudget)
        return;

    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    PixelBuffer buffer;
    try {
        if (d.orientation == 1) {
            buffer = allocate(width, height);
        } else {
            d.stored.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
            buffer = {d.stored.data(), static_cast<std::ptrdiff_t>(width) * 4};
        }
    } catch (...) {
        return;
    }
    if (buffer.first == nullptr || buffer.stride < static_cast<std::ptrdiff_t>(width) * 4)
        return;
    d.picture.width = width;
    d.picture.height = height;
    d.rows.resize(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < d.rows.size(); ++y)
        d.rows[y] = buffer.first + static_cast<std::ptrdiff_t>(y) * buffer.stride;

    // As many rows a call as libjpeg will give (at least rec_outbuf_height),
    // each straight into its place.
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION read = jpeg_read_scanlines(&info, d.rows.data() + first, info.output_height - first);
        // Past the end of the data libjpeg invents rows; leave them grey instead.
        if (read == 0 || d.errors.dataEnded) {
            GreyFrom(d, first);
            break;
        }
        if (cmyk)
            for (JDIMENSION y = first; y < first + read; ++y)
                CmykToRgb32(d.rows[y], info.output_width);
    }
    d.picture.complete = info.output_scanline == info.output_height && !d.errors.dataEnded
        && d.errors.pub.num_warnings == 0;
    if (d.picture.complete)
        jpeg_finish_decompress(&info);
}

// Ends a decode: a turned picture's stored pixels turned upright into the
// buffer allocate gives.
DecodedPicture Upright(Decoding& decoding, const PixelAllocator& allocate)
{
    jpeg_destroy_decompress(&decoding.info);
    DecodedPicture picture = decoding.picture;
    if (decoding.orientation == 1 || picture.width == 0)
        return picture;
    const int storedWidth = picture.width;
    const int storedHeight = picture.height;
    if (SwapsSides(decoding.orientation))
        std::swap(picture.width, picture.height);
    PixelBuffer buffer;
    try {
        buffer = allocate(picture.width, picture.height);
    } catch (...) {
        return {};
    }
    if (buffer.first == nullptr || buffer.stride < static_cast<std::ptrdiff_t>(picture.width) * 4)
        return {};
    TurnPixels(decoding.stored.data(), storedWidth, storedHeight, static_cast<std::ptrdiff_t>(storedWidth) * 4,
               decoding.orientation, buffer.first, buffer.stride);
    return picture;
}

} // namespace

namespace {

// The header through attach, which sets libjpeg's source to the data; path
// names the file in the errors.
template <typename AttachSource>
PictureSize HeaderOf(const std::string& path, AttachSource attach)
{
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    InitErrors(info, errors);
    if (setjmp(errors.jump)) {
        const int code = errors.pub.msg_code;
        jpeg_destroy_decompress(&info);
        EJPEG error(code);
        error.SetFile(path);
        throw error;
    }
    jpeg_create_decompress(&info);
    attach(info);
    KeepExif(info);
    jpeg_read_header(&info, TRUE);
    const int orientation = OrientationOf(info);
    // Samples of another precision than the library's are refused only when
    // decoding starts; the picture could never be shown, so refuse it here.
    jpeg_calc_output_dimensions(&info);
    PictureSize result {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    if (SwapsSides(orientation))
        std::swap(result.width, result.height);
    // Refused here, where the user hears of it, rather than failing silently
    // each time the sheet is drawn. The smallest scale needs the least.
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    const unsigned long long needed = DecodeMemoryOf(info);
    jpeg_destroy_decompress(&info);
    if (needed > PictureDecodeBudget)
        throw EPictureTooLarge(path, needed, PictureDecodeBudget);
    return result;
}

// The header of the JPEG file open at fd (size bytes), as ReadPictureHeader
// reads it.
PictureSize ReadHeaderOf(int fd, long long size, const std::string& path)
{
    if (size == 0)
        return {};
    DescriptorSource source {};
    return HeaderOf(path, [&](jpeg_decompress_struct& info) { UseDescriptor(info, source, fd, size); });
}

// Throws the error of a picture that could not be opened.
[[noreturn]] void ThrowOpenError(platform::ReadResult opened, const std::string& path)
{
    if (opened == platform::ReadResult::NotRegular)
        throw EFOpenRefused::NotRegular(path);
    throw EFOpenError(path);
}

} // namespace

PictureSize ReadPictureHeader(const std::string& path)
{
    platform::ReadResult opened = platform::ReadResult::CannotOpen;
    platform::FileIdentity identity;
    const DescriptorCloser file {platform::OpenRegularFile(path, opened, &identity)};
    if (file.fd < 0)
        ThrowOpenError(opened, path);
    return ReadHeaderOf(file.fd, identity.size, path);
}

std::optional<PictureSize> ReadPictureHeaderIfPresent(const platform::OpenFolder& folder, const std::string& path)
{
    platform::ReadResult opened = platform::ReadResult::Absent;
    platform::FileIdentity identity;
    const DescriptorCloser file {platform::OpenFileIfPresent(folder, path, opened, &identity)};
    if (opened == platform::ReadResult::Absent)
        return std::nullopt;
    if (file.fd < 0)
        ThrowOpenError(opened, path);
    return ReadHeaderOf(file.fd, identity.size, path);
}

PictureSize PictureHeaderOf(const std::string& bytes, const std::string& path)
{
    if (bytes.empty())
        return {};
    return HeaderOf(path, [&](jpeg_decompress_struct& info) {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
    });
}

std::int32_t AspectRatioOf(PictureSize size)
{
    if (size.height == 0)
        throw EZeroDivide();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(size.width) * 1000 / size.height);
}

std::string PictureHint(const std::string& path, PictureSize size, std::int32_t ratio)
{
    return path + " [" + std::to_string(size.width) + " X " + std::to_string(size.height) + " : "
        + std::to_string(ratio) + "]";
}

int ScaleNumeratorFor(PictureSize picture, int targetWidth, int targetHeight)
{
    for (int n = 1; n < 8; ++n) {
        // libjpeg's scaled size: the full size times n/8, rounded up.
        const long long w = (static_cast<long long>(picture.width) * n + 7) / 8;
        const long long h = (static_cast<long long>(picture.height) * n + 7) / 8;
        if (w >= targetWidth && h >= targetHeight)
            return n;
    }
    return 8;
}

DecodedPicture DecodePictureInto(const std::string& path, int targetWidth, int targetHeight,
                                 const PixelAllocator& allocate)
{
    long long size = 0;
    platform::ReadResult opened = platform::ReadResult::CannotOpen;
    File file = OpenPicture(path, size, opened);
    if (!file || size == 0)
        return {};
    // Read whole, the file costs one system call instead of one per 4 KiB.
    std::vector<unsigned char> bytes;
    Source source {file.get(), nullptr};
    if (size <= kReadWholeBytes) {
        bytes.resize(static_cast<std::size_t>(size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
        if (bytes.empty())
            return {};
        source.bytes = &bytes;
    }
    Decoding decoding;
    InitErrors(decoding.info, decoding.errors);
    Decode(decoding, source, targetWidth, targetHeight, allocate);
    return Upright(decoding, allocate);
}

DecodedPicture DecodeThumbnailInto(const std::string& path, const PixelAllocator& allocate)
{
    platform::ReadResult opened = platform::ReadResult::CannotOpen;
    platform::FileIdentity identity;
    const DescriptorCloser file {platform::OpenRegularFile(path, opened, &identity)};
    if (file.fd < 0)
        return {};
    std::vector<unsigned char> start(static_cast<std::size_t>(std::min<long long>(identity.size, kExifSearchBytes)));
    std::size_t got = 0;
    while (got < start.size()) {
        const long n = static_cast<long>(::read(file.fd, start.data() + got, start.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    const ExifFacts facts = ReadExifOfJpeg(start.data(), got);
    if (facts.thumbnailLength == 0)
        return {};
    const std::vector<unsigned char> thumbnail(start.begin() + static_cast<std::ptrdiff_t>(facts.thumbnailOffset),
                                               start.begin()
                                                   + static_cast<std::ptrdiff_t>(facts.thumbnailOffset
                                                                                 + facts.thumbnailLength));
    Decoding decoding;
    decoding.orientation = facts.orientation; // the picture's, which its thumbnail shares
    decoding.maxPixels = kMaxThumbnailPixels;
    InitErrors(decoding.info, decoding.errors);
    Decode(decoding, Source {nullptr, &thumbnail}, 1 << 16, 1 << 16, allocate);
    DecodedPicture picture = Upright(decoding, allocate);
    // Only a whole thumbnail: it stands for the picture until that arrives.
    return picture.complete ? picture : DecodedPicture {};
}

namespace {

// Where one target pixel's centre falls along an axis: the source pixels on
// either side of it and the second one's share out of 256.
struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
};

std::vector<Tap> TapsFor(int from, int to)
{
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    for (std::size_t i = 0; i < taps.size(); ++i) {
        // (i + 1/2) * from / to - 1/2, in 65536ths of a source pixel.
        const long long at = (static_cast<long long>(2 * i + 1) * from * 65536) / (2LL * to) - 32768;
        if (at <= 0)
            continue; // before the first centre: the first pixel alone
        Tap& tap = taps[i];
        tap.first = std::min(static_cast<int>(at >> 16), from - 1);
        tap.second = std::min(tap.first + 1, from - 1);
        tap.weight = static_cast<std::uint32_t>((at >> 8) & 0xFF);
    }
    return taps;
}

// a and b mixed, b by weight / 256, two channels at a time: each sum stays
// under 65536 in its half of the word.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
    const std::uint32_t odd = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return even | odd;
}

} // namespace

void StretchPixels(const std::uint8_t* from, int width, int height, std::ptrdiff_t fromStride, PixelBuffer to,
                   int toWidth, int toHeight)
{
    if (from == nullptr || to.first == nullptr || width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0)
        return;
    const std::vector<Tap> across = TapsFor(width, toWidth);
    const std::vector<Tap> down = TapsFor(height, toHeight);
    // Each target row mixes its two source rows first, then along the row.
    std::vector<std::uint32_t> mixed(static_cast<std::size_t>(width));
    const std::size_t rowBytes = mixed.size() * 4;
    for (int y = 0; y < toHeight; ++y) {
        const Tap& vertical = down[static_cast<std::size_t>(y)];
        const std::uint8_t* above = from + vertical.first * fromStride;
        const auto* source = reinterpret_cast<const std::uint32_t*>(above);
        if (vertical.weight != 0) {
            // Byte by byte, which the compiler turns into 16-bit vector arithmetic.
            const std::uint8_t* below = from + vertical.second * fromStride;
            auto* out = reinterpret_cast<std::uint8_t*>(mixed.data());
            const unsigned weight = vertical.weight;
            const unsigned keep = 256 - weight;
            for (std::size_t i = 0; i < rowBytes; ++i)
                out[i] = static_cast<std::uint8_t>((above[i] * keep + below[i] * weight) >> 8);
            source = mixed.data();
        }
        auto* target = reinterpret_cast<std::uint32_t*>(to.first + y * to.stride);
        for (std::size_t x = 0; x < across.size(); ++x) {
            const Tap& tap = across[x];
            target[x] = Mix(source[tap.first], source[tap.second], tap.weight);
        }
    }
}

} // namespace catalog
