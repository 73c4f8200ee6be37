/*
 * Tests reading JPEG headers, choosing a decode scale, decoding into a buffer the caller supplies,
 * and stretching pixels. Decode passes DecodePictureInto a callback that counts calls and returns
 * rows three pixels wider than asked, prefilled with kPadding, so a write past a row or a wrong
 * stride shows up as changed padding. Decoded pixels are compared with plain libjpeg at the same
 * scale. Empty, missing, non-regular, damaged, oversized or declined pictures must give width 0,
 * mostly without the callback ever being called. A memory budget refuses headers whose decode
 * would cost too much.
 */
#include "catalog/Errors.h"
#include "catalog/Picture.h"

#include "JpegMaker.h"
#include "PeakMemory.h"
#include "PlainJpeg.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

using catalog::PictureSize;
using testsupport::Fixture;
using testsupport::Put;
using testsupport::Slurp;
using testsupport::TempDir;

namespace {

// What the part of a cut picture that never arrived is filled with.
constexpr std::uint32_t kGrey = 0xFFC0C0C0u;
// Fill for the pixels past each row's width; decoding must leave every one of them as it is.
constexpr std::uint32_t kPadding = 0x12345678u;

// A decode into rows padded past the picture's width, so a write beyond a row
// or a wrong stride shows.
struct Decoded {
    catalog::DecodedPicture picture;
    int allocations = 0;
    std::size_t stride = 0; // in pixels
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]; }
    // Scans every row from the picture's width to the stride. With no allocation the stride is 0,
    // the loop never runs, and the check passes.
    bool PaddingIntact() const
    {
        for (std::size_t y = 0; stride > 0 && y < pixels.size() / stride; ++y)
            for (std::size_t x = static_cast<std::size_t>(picture.width); x < stride; ++x)
                if (pixels[y * stride + x] != kPadding)
                    return false;
        return true;
    }
};

Decoded Decode(const std::string& path, int targetWidth, int targetHeight, bool decline = false)
{
    Decoded decoded;
    // The callback receives the decoded size and returns where the rows go and their stride in
    // bytes; an empty PixelBuffer declines the decode.
    decoded.picture = catalog::DecodePictureInto(path, targetWidth, targetHeight, [&](int width, int height) {
        ++decoded.allocations;
        if (decline)
            return catalog::PixelBuffer {};
        // Three padding pixels per row: a 57-pixel-wide decode gets a stride of 60 pixels, which
        // is 240 bytes.
        decoded.stride = static_cast<std::size_t>(width) + 3;
        decoded.pixels.assign(decoded.stride * static_cast<std::size_t>(height), kPadding);
        return catalog::PixelBuffer {reinterpret_cast<std::uint8_t*>(decoded.pixels.data()),
                                     static_cast<std::ptrdiff_t>(decoded.stride * 4)};
    });
    return decoded;
}

// The same file through plain libjpeg at scale n/8: RGB triples.
std::vector<JSAMPLE> PlainRgbDecode(const std::string& path, int scale)
{
    std::vector<JSAMPLE> rgb;
    testsupport::PlainDecode(path, scale, JCS_RGB, rgb);
    return rgb;
}

// A flat picture of one colour, stored in the given colour space.
std::string FlatJpeg(J_COLOR_SPACE input, J_COLOR_SPACE stored, std::vector<JSAMPLE> sample)
{
    constexpr int width = 40;
    std::vector<JSAMPLE> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), sample.begin(), sample.end());
    // All 24 rows share one buffer, since the picture is flat. The callback sets the stored colour
    // space after the input one, so libjpeg converts between them when they differ.
    return testsupport::CompressJpeg(
        width, 24, static_cast<int>(sample.size()), input,
        [stored](jpeg_compress_struct& info) { jpeg_set_colorspace(&info, stored); }, [&](int) { return row.data(); });
}

// Each of the four bytes may be off by at most 2, which lets colour-conversion rounding pass.
bool Near(std::uint32_t pixel, std::uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > 2)
            return false;
    }
    return true;
}

TEST(Picture, HeadersOfEveryKindOfJpegTheLibraryReads)
{
    for (const std::string name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg"})
        EXPECT_EQ(catalog::ReadPictureHeader(Fixture(name)), (PictureSize {227, 149})) << name;
}

// Returns the libjpeg code an EJPEG carries, after checking that its message names that code. It
// returns -1 when no EJPEG is thrown, which fails every caller's check.
int HeaderError(const std::string& path)
{
    try {
        catalog::ReadPictureHeader(path);
    } catch (const catalog::EJPEG& e) {
        EXPECT_EQ(e.Message(), "JPEG error #" + std::to_string(e.Code()));
        return e.Code();
    }
    return -1;
}

TEST(Picture, HeadersTheLibraryCannotReadAreJpegErrors)
{
    TempDir dir;
    const std::string jpeg = Slurp(Fixture("testorig.jpg"));
    Put(dir / "png.jpg", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
    Put(dir / "cut.jpg", jpeg.substr(0, 200));
    Put(dir / "text.jpg", "Title,\"Not a picture\"\r\n");

    // This fixture must fail with code 15; the made-up files need only some positive code.
    EXPECT_EQ(HeaderError(Fixture("monkey12.jpg")), 15);
    EXPECT_GT(HeaderError(dir / "png.jpg"), 0);
    EXPECT_GT(HeaderError(dir / "cut.jpg"), 0);
    EXPECT_GT(HeaderError(dir / "text.jpg"), 0);
}

TEST(Picture, EmptyMissingAndFolderPictures)
{
    TempDir dir;
    Put(dir / "empty.jpg", "");
    // An empty file gives a 0 x 0 size, not an error. A missing file or a folder throws instead,
    // and none of the three decodes or calls the allocator.
    EXPECT_EQ(catalog::ReadPictureHeader(dir / "empty.jpg"), (PictureSize {0, 0}));
    for (const std::string& path : {dir / "empty.jpg", dir / "none.jpg", dir.path()}) {
        const Decoded decoded = Decode(path, 10, 10);
        EXPECT_EQ(decoded.picture.width, 0) << path;
        EXPECT_EQ(decoded.allocations, 0) << path;
    }
    EXPECT_THROW(catalog::ReadPictureHeader(dir / "none.jpg"), catalog::EFOpenError);
    EXPECT_THROW(catalog::ReadPictureHeader(dir.path()), catalog::EFOpenError);
    try {
        catalog::AspectRatioOf({0, 0});
        FAIL();
    } catch (const catalog::EZeroDivide& e) {
        EXPECT_EQ(e.Message(), "Division by zero");
    }
}

// A FIFO would block the reading for ever and a device never ends; both are
// refused unread, the header naming the file and why.
TEST(Picture, PicturesThatAreNoRegularFilesAreRefused)
{
    // Without FIFOs or /dev/zero the test cannot build its cases, so it is skipped.
    if (!testsupport::HasPosixFileKinds)
        GTEST_SKIP() << "no FIFOs or /dev/zero here";
    TempDir dir;
    ASSERT_TRUE(testsupport::MakeFifo(dir / "fifo.jpg"));
    ASSERT_TRUE(testsupport::MakeSymlink("/dev/zero", dir / "zero.jpg"));
    for (const std::string& path : {dir / "fifo.jpg", dir / "zero.jpg"}) {
        try {
            catalog::ReadPictureHeader(path);
            ADD_FAILURE() << path;
        } catch (const catalog::EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path + ": not a regular file");
        }
        const Decoded decoded = Decode(path, 10, 10);
        EXPECT_EQ(decoded.picture.width, 0) << path;
        EXPECT_EQ(decoded.allocations, 0) << path;
    }
}

TEST(Picture, AspectRatioAndHint)
{
    // Width times 1000 divided by height, truncated: 640 x 480 gives 1333, 2000 x 1999 gives 1000,
    // and 1 x 1001 gives 0.
    EXPECT_EQ(catalog::AspectRatioOf({640, 480}), 1333);
    EXPECT_EQ(catalog::AspectRatioOf({480, 640}), 750);
    EXPECT_EQ(catalog::AspectRatioOf({1, 1001}), 0);
    EXPECT_EQ(catalog::AspectRatioOf({500, 500}), 1000);
    EXPECT_EQ(catalog::AspectRatioOf({2000, 1999}), 1000);
    EXPECT_EQ(catalog::AspectRatioOf({65535, 1}), 65535000);
    EXPECT_EQ(catalog::PictureHint("/cat/Pictures/Scope.jpg", {1024, 768}, 1333),
              "/cat/Pictures/Scope.jpg [1024 X 768 : 1333]");
}

TEST(Picture, ScaleIsTheSmallestThatCoversTheControl)
{
    const PictureSize photo {1600, 1200};
    // The result is the least n for which n/8 of the photo covers both sides. 1600 x 1200 at 1/8
    // is 200 x 150, so 201 x 150 needs 2, and 400 x 100 needs 2 for its width. Any size larger
    // than the photo stops at 8, and 0 x 0 takes 1.
    EXPECT_EQ(catalog::ScaleNumeratorFor(photo, 200, 150), 1);
    EXPECT_EQ(catalog::ScaleNumeratorFor(photo, 201, 150), 2);
    EXPECT_EQ(catalog::ScaleNumeratorFor(photo, 400, 100), 2);
    EXPECT_EQ(catalog::ScaleNumeratorFor(photo, 1599, 1199), 8);
    EXPECT_EQ(catalog::ScaleNumeratorFor(photo, 4000, 3000), 8);
    EXPECT_EQ(catalog::ScaleNumeratorFor(photo, 0, 0), 1);
}

TEST(Picture, DecodesAtTheCoveringScale)
{
    for (const std::string name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg"}) {
        // At 2/8, 227 x 149 becomes 57 x 38, rounded up, which just covers the target.
        const Decoded decoded = Decode(Fixture(name), 57, 38);
        EXPECT_EQ(decoded.picture.scaleNumerator, 2) << name;
        EXPECT_EQ(decoded.picture.width, 57);
        EXPECT_EQ(decoded.picture.height, 38);
        EXPECT_TRUE(decoded.picture.complete);
        EXPECT_EQ(decoded.allocations, 1);
        EXPECT_TRUE(decoded.PaddingIntact()) << name;
        // Each of the 38 rows holds 57 pixels plus 3 padding.
        ASSERT_EQ(decoded.pixels.size(), 60u * 38u);
        // 0xFFRRGGBB, channel for channel what libjpeg decodes as RGB.
        const std::vector<JSAMPLE> rgb = PlainRgbDecode(Fixture(name), 2);
        int off = 0;
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 57; ++x) {
                const JSAMPLE* p = rgb.data() + (static_cast<std::size_t>(y) * 57 + static_cast<std::size_t>(x)) * 3;
                // Counting mismatches lets one check cover all 2166 pixels.
                off += decoded.At(x, y) != (0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2]);
            }
        EXPECT_EQ(off, 0) << name;
    }
    // A target larger than the picture decodes at full scale and is not enlarged.
    const Decoded full = Decode(Fixture("testorig.jpg"), 1000, 1000);
    EXPECT_EQ(full.picture.width, 227);
    EXPECT_EQ(full.picture.height, 149);
    EXPECT_EQ(full.picture.scaleNumerator, 8);
    EXPECT_TRUE(full.PaddingIntact());
}

TEST(Picture, StretchMixesTheNearestPixelsAndRepeatsTheEdges)
{
    // Grey levels as whole pixels (every channel alike, alpha kept at FF), in
    // rows wider than the picture so that a stride mistake shows.
    const auto grey = [](std::uint32_t level) { return 0xFF000000u | level * 0x010101u; };
    struct Case {
        int width, height;
        std::vector<std::uint32_t> from; // levels, row by row
        int toWidth, toHeight;
        std::vector<std::uint32_t> to;
    };
    // The results are truncated: a quarter of 255 gives 63, three quarters gives 191, and the
    // average of 0, 255, 255 and 0 gives 127.
    const Case cases[] = {
        // Centres at -1/4, 1/4, 3/4 and 5/4 of a source pixel: the edges repeat.
        {2, 1, {0, 255}, 4, 1, {0, 63, 191, 255}},
        {1, 2, {0, 255}, 1, 4, {0, 63, 191, 255}},
        {2, 2, {0, 255, 255, 0}, 4, 2, {0, 63, 191, 255, 255, 191, 63, 0}},
        // Halved: each centre halfway between two.
        {4, 1, {0, 100, 200, 40}, 2, 1, {50, 120}},
        {2, 2, {0, 255, 255, 0}, 1, 1, {127}},
        // The same size copies; one pixel fills everything.
        {3, 1, {9, 99, 250}, 3, 1, {9, 99, 250}},
        {1, 1, {77}, 3, 2, {77, 77, 77, 77, 77, 77}},
    };
    for (const Case& c : cases) {
        const int fromStride = c.width + 2;
        // Source and target rows carry 2 and 3 padding pixels; strides are passed in bytes.
        const int toStride = c.toWidth + 3;
        std::vector<std::uint32_t> from(static_cast<std::size_t>(fromStride * c.height), kPadding);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                from[static_cast<std::size_t>(y * fromStride + x)] =
                    grey(c.from[static_cast<std::size_t>(y * c.width + x)]);
        std::vector<std::uint32_t> to(static_cast<std::size_t>(toStride * c.toHeight), kPadding);
        catalog::StretchPixels(reinterpret_cast<const std::uint8_t*>(from.data()), c.width, c.height, fromStride * 4,
                               {reinterpret_cast<std::uint8_t*>(to.data()), toStride * 4}, c.toWidth, c.toHeight);
        for (int y = 0; y < c.toHeight; ++y)
            for (int x = 0; x < toStride; ++x) {
                // Past toWidth every pixel must still be kPadding, so the stretch writes only
                // within each target row.
                const std::uint32_t want = x < c.toWidth
                    ? grey(c.to[static_cast<std::size_t>(y * c.toWidth + x)])
                    : kPadding;
                EXPECT_EQ(to[static_cast<std::size_t>(y * toStride + x)], want)
                    << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << " at " << x << ","
                    << y;
            }
    }
}

TEST(Picture, GreyscaleAndCmykBecomeRgb)
{
    TempDir dir;
    const struct {
        const char* name;
        J_COLOR_SPACE input;
        J_COLOR_SPACE stored;
        std::vector<JSAMPLE> sample;
        std::uint32_t expected;
    } cases[] = {
        {"grey", JCS_GRAYSCALE, JCS_GRAYSCALE, {100}, 0xFF646464u},
        // Adobe's inverted CMYK: the stored values times K are the RGB.
        {"cmyk", JCS_CMYK, JCS_CMYK, {255, 128, 0, 200}, 0xFFC86400u},
        {"ycck", JCS_CMYK, JCS_YCCK, {255, 128, 0, 200}, 0xFFC86400u},
    };
    for (const auto& c : cases) {
        // Each flat picture decodes at its own 40 x 24 size. Four pixels are checked with Near.
        Put(dir / c.name, FlatJpeg(c.input, c.stored, c.sample));
        const Decoded decoded = Decode(dir / c.name, 40, 24);
        ASSERT_EQ(decoded.picture.width, 40) << c.name;
        EXPECT_TRUE(decoded.picture.complete) << c.name;
        EXPECT_TRUE(decoded.PaddingIntact()) << c.name;
        for (const auto& [x, y] : {std::pair {0, 0}, {39, 0}, {17, 11}, {39, 23}})
            EXPECT_TRUE(Near(decoded.At(x, y), c.expected)) << c.name << std::hex << " " << decoded.At(x, y);
    }
}

TEST(Picture, DamagedDataDecodesWhatItCan)
{
    TempDir dir;
    const std::string jpeg = Slurp(Fixture("testorig.jpg"));
    std::string scrambled = jpeg;
    // XORs every seventh byte from 1000 on, stopping before the last two bytes. The header stays
    // readable, as the check below shows.
    for (std::size_t i = 1000; i < scrambled.size() - 2; i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    Put(dir / "scrambled.jpg", scrambled);
    // Half the file: the top rows arrive, the rest never does.
    Put(dir / "cut.jpg", jpeg.substr(0, jpeg.size() / 2));

    const Decoded whole = Decode(Fixture("testorig.jpg"), 227, 149);
    const Decoded cut = Decode(dir / "cut.jpg", 227, 149);
    EXPECT_EQ(cut.picture.width, 227);
    EXPECT_FALSE(cut.picture.complete);
    EXPECT_TRUE(cut.PaddingIntact());
    EXPECT_EQ(cut.At(226, 148), kGrey) << "the part that never arrived is grey";
    EXPECT_EQ(cut.At(0, 148), kGrey);
    for (int x = 0; x < 227; ++x)
        ASSERT_EQ(cut.At(x, 0), whole.At(x, 0)) << "what arrived is kept";

    const Decoded bad = Decode(dir / "scrambled.jpg", 227, 149);
    EXPECT_EQ(catalog::ReadPictureHeader(dir / "scrambled.jpg"), (PictureSize {227, 149}));
    // A scrambled scan may decode at any width from 0 up to the header's, but never past it.
    EXPECT_LE(bad.picture.width, 227);
    EXPECT_FALSE(bad.picture.complete);
    EXPECT_TRUE(bad.PaddingIntact());
    // A picture whose header fails also decodes to nothing.
    EXPECT_EQ(Decode(Fixture("monkey12.jpg"), 10, 10).picture.width, 0);
}

TEST(Picture, PicturesThatWouldNotFitInMemoryOrAreDeclinedAreNotDecoded)
{
    TempDir dir;
    // A frame header claiming 65500 x 65500: 4 G pixels at full scale.
    std::string huge = testsupport::MakeJpeg(16, 16);
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // Five bytes past the SOF0 marker, these four bytes hold the frame's height and width.
    huge.replace(frame + 5, 4, "\xFF\xDC\xFF\xDC");
    Put(dir / "huge.jpg", huge);
    EXPECT_EQ(catalog::ReadPictureHeader(dir / "huge.jpg"), (PictureSize {65500, 65500}));
    const Decoded full = Decode(dir / "huge.jpg", 65500, 65500);
    // Refused before the allocator is ever called.
    EXPECT_EQ(full.picture.width, 0);
    EXPECT_EQ(full.allocations, 0);

    const Decoded declined = Decode(Fixture("testorig.jpg"), 57, 38, true);
    // The callback runs once and declines, so nothing is decoded and the picture is not complete.
    EXPECT_EQ(declined.allocations, 1);
    EXPECT_EQ(declined.picture.width, 0);
    EXPECT_FALSE(declined.picture.complete);
}

TEST(Picture, DecodeMemoryHasABudget)
{
    TempDir dir;
    // A few hundred bytes declaring a 65000 x 16000 progressive frame: libjpeg
    // would keep 2 GiB of coefficients for it.
    const std::string bomb = testsupport::ProgressiveJpeg(1, 65000, 16000);
    ASSERT_LT(bomb.size(), 1000u);
    Put(dir / "bomb.jpg", bomb);
    try {
        catalog::ReadPictureHeader(dir / "bomb.jpg");
        ADD_FAILURE() << "the header was accepted";
    } catch (const catalog::EJPEG& e) {
        EXPECT_EQ(e.Code(), JERR_OUT_OF_MEMORY);
        // The message gives both what the frame would need and the 512 MiB limit.
        EXPECT_EQ(e.Message(), "Picture " + (dir / "bomb.jpg") + " needs 1986 MiB to decode, more than 512 MiB");
    }
    // Neither a small nor a full-size target may start the decode, so peak growth stays under 64
    // MiB.
    const testsupport::PeakGrowth growth;
    for (const auto& [width, height] : {std::pair {100, 100}, std::pair {65000, 16000}}) {
        const Decoded decoded = Decode(dir / "bomb.jpg", width, height);
        EXPECT_EQ(decoded.picture.width, 0);
        EXPECT_EQ(decoded.allocations, 0);
    }
    EXPECT_LT(growth.Bytes(), 64 * testsupport::MiB);

    // A large progressive photograph in full colour stays well within it.
    Put(dir / "photo.jpg", testsupport::ProgressiveJpeg(3, 8000, 6000));
    EXPECT_EQ(catalog::ReadPictureHeader(dir / "photo.jpg"), (PictureSize {8000, 6000}));
    // 8000 x 6000 at 1/8 is exactly 1000 x 750, and this decode stays within the budget.
    const Decoded photo = Decode(dir / "photo.jpg", 1000, 750);
    EXPECT_EQ(photo.picture.width, 1000);
    EXPECT_EQ(photo.picture.height, 750);
}

} // namespace
