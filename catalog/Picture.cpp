#include "Picture.h"

#include "Errors.h"

#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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
};

void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Counts warnings as the library's own handler does, without printing them.
void IgnoreMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}
void IgnoreOutput(j_common_ptr) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading; null for a folder or what can't be opened.
File OpenPicture(const std::string& path, off_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    size = st.st_size;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return File(file);
}

void InitErrors(jpeg_decompress_struct& info, ErrorManager& errors)
{
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = IgnoreMessage;
    errors.pub.output_message = IgnoreOutput;
}

// Pictures are decoded into memory; beyond this many pixels a picture is not
// decoded at all rather than exhausting memory (a 1/8 scale of a 65500 x 65500
// frame would still be 64 million pixels).
constexpr long long kMaxDecodedPixels = 64LL * 1024 * 1024;

constexpr std::uint32_t kGrey = 0xFFC0C0C0u;

std::uint32_t Rgb(unsigned r, unsigned g, unsigned b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Reads scanlines into picture; returns normally or by a jump from libjpeg.
void ReadRows(jpeg_decompress_struct& info, DecodedPicture& picture, std::vector<JSAMPLE>& row)
{
    const int components = info.output_components;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    const bool grey = info.out_color_space == JCS_GRAYSCALE;
    while (info.output_scanline < info.output_height) {
        const std::size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        // Past the end of the data libjpeg invents rows; leave them grey instead.
        const int code = info.err->msg_code;
        if (info.err->num_warnings > 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
            break;
        std::uint32_t* out = picture.pixels.data() + y * static_cast<std::size_t>(picture.width);
        for (int x = 0; x < picture.width; ++x) {
            const JSAMPLE* p = row.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(components);
            if (grey) {
                out[x] = Rgb(p[0], p[0], p[0]);
            } else if (cmyk) {
                // Adobe writes CMYK inverted; libjpeg hands it over as stored.
                const unsigned k = p[3];
                out[x] = Rgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            } else {
                out[x] = Rgb(p[0], p[1], p[2]);
            }
        }
    }
}

} // namespace

PictureSize ReadPictureHeader(const std::string& path)
{
    off_t size = 0;
    File file = OpenPicture(path, size);
    if (!file)
        throw EFOpenError(path);
    if (size == 0)
        return {};

    jpeg_decompress_struct info {};
    ErrorManager errors {};
    InitErrors(info, errors);
    if (setjmp(errors.jump)) {
        const int code = errors.pub.msg_code;
        jpeg_destroy_decompress(&info);
        throw EJPEG(code);
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // Samples of another precision than the library's are refused only when
    // decoding starts; the picture could never be shown, so refuse it here.
    jpeg_calc_output_dimensions(&info);
    const PictureSize result {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    jpeg_destroy_decompress(&info);
    return result;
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

DecodedPicture DecodePicture(const std::string& path, int targetWidth, int targetHeight)
{
    DecodedPicture picture;
    off_t size = 0;
    File file = OpenPicture(path, size);
    if (!file || size == 0)
        return picture;

    jpeg_decompress_struct info {};
    ErrorManager errors {};
    InitErrors(info, errors);
    std::vector<JSAMPLE> row;
    if (setjmp(errors.jump)) {
        // Whatever was decoded before the failure stays; the rest is grey.
        jpeg_destroy_decompress(&info);
        picture.complete = false;
        return picture;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);

    picture.scaleNumerator = ScaleNumeratorFor(
        {static_cast<int>(info.image_width), static_cast<int>(info.image_height)}, targetWidth, targetHeight);
    info.scale_num = static_cast<unsigned>(picture.scaleNumerator);
    info.scale_denom = 8;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    else if (info.jpeg_color_space == JCS_GRAYSCALE)
        info.out_color_space = JCS_GRAYSCALE;
    else
        info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    if (static_cast<long long>(info.output_width) * info.output_height > kMaxDecodedPixels) {
        jpeg_destroy_decompress(&info);
        return picture;
    }

    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), kGrey);
    row.resize(static_cast<std::size_t>(info.output_width) * static_cast<std::size_t>(info.output_components));
    ReadRows(info, picture, row);
    picture.complete = info.output_scanline == info.output_height && errors.pub.num_warnings == 0;
    if (picture.complete)
        jpeg_finish_decompress(&info);
    else
        jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

} // namespace catalog
