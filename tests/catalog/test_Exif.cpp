#include "catalog/Exif.h"
#include "catalog/Picture.h"

#include "JpegMaker.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using catalog::ExifFacts;
using catalog::PictureSize;
using testsupport::Put;
using testsupport::TempDir;

namespace {

const std::uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

ExifFacts Segment(const std::string& contents)
{
    return catalog::ReadExifSegment(Bytes(contents), contents.size());
}

ExifFacts OfJpeg(const std::string& jpeg)
{
    return catalog::ReadExifOfJpeg(Bytes(jpeg), jpeg.size());
}

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// A picture as a camera stores it, 32 x 16: red, green, blue and white
// quadrants from the top left, in whole blocks with no chroma subsampling so
// each decodes to its own colour.
constexpr std::uint32_t kQuadrants[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

std::string QuadrantJpeg()
{
    constexpr int width = 32;
    constexpr int height = 16;
    std::vector<JSAMPLE> row(width * 3);
    return testsupport::CompressJpeg(
        width, height, 3, JCS_RGB,
        [](jpeg_compress_struct& info) {
            jpeg_set_quality(&info, 95, TRUE);
            info.comp_info[0].h_samp_factor = 1;
            info.comp_info[0].v_samp_factor = 1;
        },
        [&](int y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t colour = kQuadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
                for (int c = 0; c < 3; ++c)
                    row[static_cast<std::size_t>(x * 3 + c)] = static_cast<JSAMPLE>(colour >> (16 - 8 * c));
            }
            return row.data();
        });
}

bool Near(std::uint32_t pixel, std::uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

} // namespace

TEST(Exif, ReadsTheOrientationAndTheThumbnailInEitherByteOrder)
{
    const std::string thumbnail = testsupport::MakeJpeg(8, 8);
    for (const bool bigEndian : {false, true}) {
        const std::string segment = testsupport::ExifSegment(6, thumbnail, bigEndian);
        const ExifFacts facts = Segment(segment);
        EXPECT_EQ(facts.orientation, 6) << bigEndian;
        ASSERT_EQ(facts.thumbnailLength, thumbnail.size()) << bigEndian;
        EXPECT_EQ(segment.substr(facts.thumbnailOffset, facts.thumbnailLength), thumbnail);

        // In a file, the offset counts from the file's start.
        const std::string jpeg = testsupport::WithApp1(testsupport::MakeJpeg(16, 16), segment);
        const ExifFacts inFile = OfJpeg(jpeg);
        EXPECT_EQ(inFile.orientation, 6);
        EXPECT_EQ(jpeg.substr(inFile.thumbnailOffset, inFile.thumbnailLength), thumbnail);
    }
    EXPECT_EQ(Segment(testsupport::ExifSegment(3)), (ExifFacts {3, 0, 0}));
    EXPECT_EQ(OfJpeg(testsupport::MakeJpeg(16, 16)), ExifFacts {});
}

// Every kind of damage gives "as stored, no thumbnail", reading nothing past
// the bytes given (AddressSanitizer watches the copies made to exact size).
TEST(Exif, DamagedBlocksAreIgnored)
{
    const std::string good = testsupport::ExifSegment(6, testsupport::MakeJpeg(8, 8));
    const std::size_t tiff = 6;
    auto patched = [&](std::size_t at, std::string bytes, const std::string& from = {}) {
        std::string segment = from.empty() ? good : from;
        segment.replace(tiff + at, bytes.size(), bytes);
        return segment;
    };
    const struct {
        const char* name;
        std::string segment;
        ExifFacts expected;
    } cases[] = {
        {"no signature", "Exif\0" + good.substr(6), {}},
        {"cut in the signature", good.substr(0, 4), {}},
        {"no byte order", patched(0, "XX"), {}},
        {"wrong magic", patched(2, std::string("\x2B\0", 2)), {}},
        {"first directory past the end", patched(4, std::string("\xFF\xFF\0\0", 4)), {}},
        {"first directory at the header", patched(4, std::string("\0\0\0\0", 4)), {}},
        {"entry count beyond any camera's", patched(8, std::string("\xFF\xFF", 2)), {}},
        {"orientation 0", patched(18, std::string("\0\0", 2), testsupport::ExifSegment(6)), {}},
        {"orientation 9", patched(18, std::string("\x09\0", 2), testsupport::ExifSegment(6)), {}},
        {"orientation as text", patched(12, std::string("\x02\0", 2), testsupport::ExifSegment(6)), {}},
        {"orientation twice counted", patched(14, std::string("\x02\0\0\0", 4), testsupport::ExifSegment(6)), {}},
        {"cut in the first directory", good.substr(0, tiff + 16), {}},
        // The orientation read, the thumbnail's directory unusable.
        {"entry count past the end", patched(8, std::string("\xFF\x01", 2)), {6, 0, 0}},
        {"second directory loops back", patched(22, std::string("\x08\0\0\0", 4)), {6, 0, 0}},
        {"thumbnail past the end", patched(36, std::string("\xF0\xFF\0\0", 4)), {6, 0, 0}},
        {"thumbnail longer than the block", patched(48, std::string("\xF0\xFF\0\0", 4)), {6, 0, 0}},
        {"thumbnail no JPEG", patched(56, "XX"), {6, 0, 0}},
        {"cut in the thumbnail", good.substr(0, good.size() - 1), {6, 0, 0}},
    };
    for (const auto& each : cases) {
        // Exactly as large as the case, so a read past it is a finding.
        const std::vector<std::uint8_t> bytes(each.segment.begin(), each.segment.end());
        EXPECT_EQ(catalog::ReadExifSegment(bytes.data(), bytes.size()), each.expected) << each.name;
    }
}

TEST(Exif, TheWalkToTheBlockStopsAtTheFrameAndAtTheBudget)
{
    const std::string plain = testsupport::MakeJpeg(16, 16);
    const std::string segment = testsupport::ExifSegment(8);
    const std::string jpeg = testsupport::WithApp1(plain, segment);
    EXPECT_EQ(OfJpeg(jpeg).orientation, 8);
    // Cut inside the block: what lies within the budget is still read.
    EXPECT_EQ(catalog::ReadExifOfJpeg(Bytes(jpeg), 6 + 6 + 20).orientation, 8);
    EXPECT_EQ(catalog::ReadExifOfJpeg(Bytes(jpeg), 6 + 6 + 10).orientation, 1);
    // After the frame header an EXIF block is not looked for.
    const std::size_t frame = plain.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    const std::size_t afterFrame = frame + 2
        + (static_cast<std::size_t>(static_cast<std::uint8_t>(plain[frame + 2])) << 8
           | static_cast<std::uint8_t>(plain[frame + 3]));
    const std::string app1 = testsupport::WithApp1("\xFF\xD8", segment).substr(2);
    EXPECT_EQ(OfJpeg(plain.substr(0, afterFrame) + app1 + plain.substr(afterFrame)).orientation, 1);
    // A segment length that leaves no room for itself ends the walk.
    EXPECT_EQ(OfJpeg(std::string("\xFF\xD8\xFF\xE1\0\x01", 6) + segment).orientation, 1);
    EXPECT_EQ(OfJpeg("not a JPEG"), ExifFacts {});
}

// The eight orientations on a picture stored 32 x 16: its header, aspect
// ratio, hint and decoded pixels are all the picture as shown. For each, the
// shown corner of the stored top-left (red) and top-right (green) quadrants;
// those two fix the other two.
TEST(Exif, EveryOrientationIsShownUpright)
{
    const struct {
        int orientation;
        Corner red;
        Corner green;
    } cases[] = {
        {1, TopLeft, TopRight},    {2, TopRight, TopLeft},    {3, BottomRight, BottomLeft}, {4, BottomLeft, BottomRight},
        {5, TopLeft, BottomLeft},  {6, TopRight, BottomRight}, {7, BottomRight, TopRight},  {8, BottomLeft, TopLeft},
    };
    TempDir dir;
    const std::string stored = QuadrantJpeg();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.orientation);
        const std::string path = dir / ("o" + std::to_string(each.orientation) + ".jpg");
        Put(path, testsupport::WithApp1(stored, testsupport::ExifSegment(each.orientation)));
        const bool turned = each.orientation >= 5;
        const PictureSize shown = turned ? PictureSize {16, 32} : PictureSize {32, 16};
        EXPECT_EQ(catalog::ReadPictureHeader(path), shown);
        EXPECT_EQ(catalog::PictureHeaderOf(testsupport::Slurp(path), path), shown);
        EXPECT_EQ(catalog::AspectRatioOf(shown), turned ? 500 : 2000);
        EXPECT_EQ(catalog::PictureHint("p.jpg", catalog::ReadPictureHeader(path), 500),
                  turned ? "p.jpg [16 X 32 : 500]" : "p.jpg [32 X 16 : 500]");

        std::vector<std::uint32_t> pixels;
        int stride = 0;
        const catalog::DecodedPicture decoded
            = catalog::DecodePictureInto(path, shown.width, shown.height, [&](int width, int height) {
                  stride = width + 5; // rows padded: the stride is honoured
                  pixels.assign(static_cast<std::size_t>(stride * height), 0);
                  return catalog::PixelBuffer {reinterpret_cast<std::uint8_t*>(pixels.data()),
                                               static_cast<std::ptrdiff_t>(stride) * 4};
              });
        ASSERT_EQ(decoded.width, shown.width);
        ASSERT_EQ(decoded.height, shown.height);
        EXPECT_TRUE(decoded.complete);
        auto at = [&](Corner corner) {
            const int x = corner == TopLeft || corner == BottomLeft ? shown.width / 4 : shown.width * 3 / 4;
            const int y = corner == TopLeft || corner == TopRight ? shown.height / 4 : shown.height * 3 / 4;
            return pixels[static_cast<std::size_t>(y * stride + x)];
        };
        EXPECT_TRUE(Near(at(each.red), kQuadrants[0])) << std::hex << at(each.red);
        EXPECT_TRUE(Near(at(each.green), kQuadrants[1])) << std::hex << at(each.green);
        // Stored bottom left (blue) lies opposite stored top right, white opposite red.
        const Corner opposite[] = {BottomRight, BottomLeft, TopRight, TopLeft};
        EXPECT_TRUE(Near(at(opposite[each.green]), kQuadrants[2])) << std::hex << at(opposite[each.green]);
        EXPECT_TRUE(Near(at(opposite[each.red]), kQuadrants[3])) << std::hex << at(opposite[each.red]);
    }
}

// The scale covers the target as shown: a quarter-turned 64 x 32 photo for a
// 16 x 32 control needs only half its pixels.
TEST(Exif, ATurnedPictureIsDecodedAtTheScaleItsShownSizeNeeds)
{
    TempDir dir;
    Put(dir / "turned.jpg", testsupport::WithApp1(testsupport::MakeJpeg(64, 32), testsupport::ExifSegment(6)));
    std::vector<std::uint32_t> pixels;
    const catalog::DecodedPicture decoded
        = catalog::DecodePictureInto(dir / "turned.jpg", 16, 32, [&](int width, int height) {
              pixels.assign(static_cast<std::size_t>(width * height), 0);
              return catalog::PixelBuffer {reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4};
          });
    EXPECT_EQ(decoded.scaleNumerator, 4);
    EXPECT_EQ(decoded.width, 16);
    EXPECT_EQ(decoded.height, 32);
}

namespace {

// A flat two-coloured thumbnail, stored 32 x 16: red on the left, blue on the right.
std::string HalvesJpeg()
{
    constexpr int width = 32;
    constexpr int height = 16;
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[static_cast<std::size_t>(x * 3)] = x < width / 2 ? 255 : 0;
        row[static_cast<std::size_t>(x * 3 + 2)] = x < width / 2 ? 0 : 255;
    }
    return testsupport::CompressJpeg(
        width, height, 3, JCS_RGB, [](jpeg_compress_struct& info) { jpeg_set_quality(&info, 95, TRUE); },
        [&](int) { return row.data(); });
}

catalog::DecodedPicture Thumbnail(const std::string& path, std::vector<std::uint32_t>& pixels)
{
    return catalog::DecodeThumbnailInto(path, [&](int width, int height) {
        pixels.assign(static_cast<std::size_t>(width * height), 0);
        return catalog::PixelBuffer {reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4};
    });
}

} // namespace

TEST(Exif, TheThumbnailDecodesUprightAndWholeOrNotAtAll)
{
    TempDir dir;
    const std::string photo = testsupport::MakeJpeg(64, 48);
    const std::string thumbnail = HalvesJpeg();
    Put(dir / "turned.jpg", testsupport::WithApp1(photo, testsupport::ExifSegment(6, thumbnail)));
    std::vector<std::uint32_t> pixels;
    const catalog::DecodedPicture turned = Thumbnail(dir / "turned.jpg", pixels);
    ASSERT_EQ(turned.width, 16);
    ASSERT_EQ(turned.height, 32);
    EXPECT_TRUE(turned.complete);
    // Turned a quarter clockwise: the stored left (red) on top.
    EXPECT_TRUE(Near(pixels[static_cast<std::size_t>(4 * 16 + 8)], 0xFFFF0000u)) << std::hex << pixels[4 * 16 + 8];
    EXPECT_TRUE(Near(pixels[static_cast<std::size_t>(28 * 16 + 8)], 0xFF0000FFu)) << std::hex << pixels[28 * 16 + 8];

    // None to be had: no EXIF block, no thumbnail in it, thumbnail data
    // damaged past its header, or one too large to be a thumbnail.
    const std::vector<JSAMPLE> grey(1100 * 3, 128);
    const std::string large = testsupport::CompressJpeg(
        1100, 1000, 3, JCS_RGB, [](jpeg_compress_struct&) {}, [&](int) { return grey.data(); });
    ASSERT_LT(large.size(), 60000u); // fits in an EXIF block
    std::string damaged = thumbnail;
    damaged.resize(damaged.size() * 2 / 3);
    damaged += "\xFF\xD9";
    const struct {
        const char* name;
        std::string bytes;
    } none[] = {
        {"plain", photo},
        {"orientation only", testsupport::WithApp1(photo, testsupport::ExifSegment(6))},
        {"damaged", testsupport::WithApp1(photo, testsupport::ExifSegment(1, damaged))},
        {"too large", testsupport::WithApp1(photo, testsupport::ExifSegment(1, large))},
        {"empty", ""},
    };
    for (const auto& each : none) {
        Put(dir / "none.jpg", each.bytes);
        EXPECT_EQ(Thumbnail(dir / "none.jpg", pixels).width, 0) << each.name;
    }
    EXPECT_EQ(Thumbnail(dir / "missing.jpg", pixels).width, 0);
}
