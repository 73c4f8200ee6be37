/*
 * Checks how a module's picture gets replaced. ReadNewPicture reads and checks a dropped JPEG into
 * a NewPicture. ReplacePicture then writes its bytes as Pictures/<module name>.jpg beside the
 * catalog list and updates that module's picture fields. The tests cover creating the Pictures
 * folder, source folders with non-ASCII names, and a symbolic link already standing in the
 * module's place. They also cover refusals that must leave both the model and the disk as they
 * were.
 */
#include "catalog/Errors.h"
#include "catalog/PictureReplace.h"

#include "JpegMaker.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using testsupport::Put;
using testsupport::Slurp;
using testsupport::TempDir;

namespace {

// A catalog of one module, "M", with no "Pictures" folder at all.
catalog::Catalog OneModule(const TempDir& dir, const std::string& name = "M")
{
    // The name passed in lands in the list's Tab row; the tests rely on it naming module 0 and so
    // its picture file.
    Put(dir / "List.Tek", "Page,P\r\nTab," + name + "\r\n");
    catalog::Catalog model;
    model.Load(dir / "List.Tek");
    return model;
}

} // namespace

TEST(PictureReplace, MakesThePicturesFolderAndTheModuleFollows)
{
    TempDir dir;
    catalog::Catalog model = OneModule(dir);
    ASSERT_FALSE(model.At(0).HasPicture());
    const std::string jpeg = testsupport::MakeJpeg(64, 48);
    Put(dir / "new.jpg", jpeg);

    catalog::ReplacePicture(model, 0, catalog::ReadNewPicture(dir / "new.jpg"));

    EXPECT_EQ(Slurp(dir / "Pictures/M.jpg"), jpeg);
    const catalog::Module& module = model.At(0);
    EXPECT_TRUE(module.HasPicture());
    // The size comes from the JPEG itself, and the aspect ratio 1333 matches 1000 × 64 / 48.
    EXPECT_EQ(module.pictureSize, (catalog::PictureSize{64, 48}));
    EXPECT_EQ(module.aspectRatio, 1333);
    // The module's picture record now points at the file just written in Pictures, not at the
    // dropped source.
    EXPECT_TRUE(module.picture.identity == platform::IdentityOf(dir / "Pictures/M.jpg"));
}

// A folder name outside ASCII: on Windows the narrow file functions take it
// in the ANSI code page (1252 under Wine's UTF-8 locale too), where the
// UTF-8 name names nothing, and the picture must not become an empty file.
class PictureFromAnyFolder : public testing::TestWithParam<const char*> {};

TEST_P(PictureFromAnyFolder, TakesTheDroppedFilesBytes)
{
    TempDir dir;
    catalog::Catalog model = OneModule(dir);
    const std::string folder = dir / GetParam();
    std::filesystem::create_directory(testsupport::FsPath(folder));
    const std::string jpeg = testsupport::MakeJpeg(40, 30);
    const std::string source = platform::JoinPath(folder, "new.jpg");
    Put(source, jpeg);

    // Reading is checked on its own first: the bytes read through the non-ASCII path must equal
    // what was written, not come back empty.
    const catalog::NewPicture picture = catalog::ReadNewPicture(source);
    EXPECT_EQ(picture.bytes, jpeg);
    EXPECT_EQ(picture.size, (catalog::PictureSize{40, 30}));
    catalog::ReplacePicture(model, 0, picture);
    EXPECT_EQ(Slurp(dir / "Pictures/M.jpg"), jpeg);
}

INSTANTIATE_TEST_SUITE_P(NonAsciiFolders, PictureFromAnyFolder,
                         testing::Values("R\xC3\xA9sum\xC3\xA9", "Stra\xC3\x9F" "e"));

#ifndef _WIN32
// A link in "Pictures" to another module's picture: that picture stays, the
// link becomes the module's own file.
TEST(PictureReplace, ReplacesALinkNotWhatItNames)
{
    TempDir dir;
    catalog::Catalog model = OneModule(dir);
    std::filesystem::create_directory(testsupport::FsPath(dir / "Pictures"));
    const std::string other = testsupport::MakeJpeg(16, 16);
    Put(dir / "Pictures/Other.jpg", other);
    // The link target is relative, so it resolves inside Pictures to Other.jpg.
    std::filesystem::create_symlink("Other.jpg", testsupport::FsPath(dir / "Pictures/M.jpg"));
    const std::string jpeg = testsupport::MakeJpeg(64, 48);
    Put(dir / "new.jpg", jpeg);

    catalog::ReplacePicture(model, 0, catalog::ReadNewPicture(dir / "new.jpg"));

    EXPECT_FALSE(std::filesystem::is_symlink(testsupport::FsPath(dir / "Pictures/M.jpg")));
    EXPECT_EQ(Slurp(dir / "Pictures/M.jpg"), jpeg);
    EXPECT_EQ(Slurp(dir / "Pictures/Other.jpg"), other);
}
#endif

TEST(PictureReplace, RefusesWithoutWriting)
{
    TempDir dir;
    Put(dir / "new.jpg", testsupport::MakeJpeg(8, 8));
    Put(dir / "text.jpg", "plain text");

    // ReadNewPicture refuses before any catalog is involved: non-JPEG content throws EJPEG, and a
    // missing file throws EFOpenError naming the full path.
    EXPECT_THROW(catalog::ReadNewPicture(dir / "text.jpg"), catalog::EJPEG);
    try {
        catalog::ReadNewPicture(dir / "missing.jpg");
        FAIL();
    } catch (const catalog::EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + (dir / "missing.jpg"));
    }

    // A module named ".." makes the target path Pictures/...jpg, and writing there is expected to
    // fail with EFCreateError.
    catalog::Catalog model = OneModule(dir, "..");
    try {
        catalog::ReplacePicture(model, 0, catalog::ReadNewPicture(dir / "new.jpg"));
        FAIL();
    } catch (const catalog::EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file " + (dir / "Pictures/...jpg"));
    }
    // After the failed write the module still has no picture and nothing was left at the target
    // path.
    EXPECT_FALSE(model.At(0).HasPicture());
    EXPECT_FALSE(catalog::IsExistingFile(dir / "Pictures/...jpg"));
}
