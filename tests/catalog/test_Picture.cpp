#include "catalog/Errors.h"
#include "catalog/Picture.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using catalog::PictureSize;
using testsupport::Fixture;
using testsupport::Put;
using testsupport::Slurp;
using testsupport::TempDir;

namespace {

TEST(Picture, HeadersOfEveryKindOfJpegTheLibraryReads)
{
    for (const std::string name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg"})
        EXPECT_EQ(catalog::ReadPictureHeader(Fixture(name)), (PictureSize {227, 149})) << name;
}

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

    EXPECT_EQ(HeaderError(Fixture("monkey12.jpg")), 15);
    EXPECT_GT(HeaderError(dir / "png.jpg"), 0);
    EXPECT_GT(HeaderError(dir / "cut.jpg"), 0);
    EXPECT_GT(HeaderError(dir / "text.jpg"), 0);
}

TEST(Picture, EmptyMissingAndFolderPictures)
{
    TempDir dir;
    Put(dir / "empty.jpg", "");
    EXPECT_EQ(catalog::ReadPictureHeader(dir / "empty.jpg"), (PictureSize {0, 0}));
    EXPECT_EQ(catalog::DecodePicture(dir / "empty.jpg", 10, 10).width, 0);
    EXPECT_THROW(catalog::ReadPictureHeader(dir / "none.jpg"), catalog::EFOpenError);
    EXPECT_THROW(catalog::ReadPictureHeader(dir.path()), catalog::EFOpenError);
    try {
        catalog::AspectRatioOf({0, 0});
        FAIL();
    } catch (const catalog::EZeroDivide& e) {
        EXPECT_EQ(e.Message(), "Division by zero");
    }
}

TEST(Picture, AspectRatioAndHint)
{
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
        const auto picture = catalog::DecodePicture(Fixture(name), 57, 38);
        EXPECT_EQ(picture.scaleNumerator, 2) << name;
        EXPECT_EQ(picture.width, 57);
        EXPECT_EQ(picture.height, 38);
        EXPECT_TRUE(picture.complete);
        ASSERT_EQ(picture.pixels.size(), 57u * 38u);
        EXPECT_EQ(picture.pixels[0] >> 24, 0xFFu);
    }
    const auto full = catalog::DecodePicture(Fixture("testorig.jpg"), 1000, 1000);
    EXPECT_EQ(full.width, 227);
    EXPECT_EQ(full.height, 149);
}

TEST(Picture, DamagedDataDecodesWhatItCan)
{
    TempDir dir;
    const std::string jpeg = Slurp(Fixture("testorig.jpg"));
    std::string scrambled = jpeg;
    for (std::size_t i = 1000; i < scrambled.size() - 2; i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    Put(dir / "scrambled.jpg", scrambled);
    Put(dir / "cut.jpg", jpeg.substr(0, jpeg.size() / 2));

    const auto cut = catalog::DecodePicture(dir / "cut.jpg", 227, 149);
    EXPECT_EQ(cut.width, 227);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.pixels.back(), 0xFFC0C0C0u) << "the part that never arrived is grey";

    const auto bad = catalog::DecodePicture(dir / "scrambled.jpg", 227, 149);
    EXPECT_EQ(catalog::ReadPictureHeader(dir / "scrambled.jpg"), (PictureSize {227, 149}));
    EXPECT_LE(bad.width, 227);
    EXPECT_EQ(catalog::DecodePicture(Fixture("monkey12.jpg"), 10, 10).width, 0);
}

} // namespace
