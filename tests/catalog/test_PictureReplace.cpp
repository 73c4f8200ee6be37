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
    EXPECT_EQ(module.pictureSize, (catalog::PictureSize{64, 48}));
    EXPECT_EQ(module.aspectRatio, 1333);
    EXPECT_TRUE(module.picture.identity == platform::IdentityOf(dir / "Pictures/M.jpg"));
}

TEST(PictureReplace, RefusesWithoutWriting)
{
    TempDir dir;
    Put(dir / "new.jpg", testsupport::MakeJpeg(8, 8));
    Put(dir / "text.jpg", "plain text");

    EXPECT_THROW(catalog::ReadNewPicture(dir / "text.jpg"), catalog::EJPEG);
    try {
        catalog::ReadNewPicture(dir / "missing.jpg");
        FAIL();
    } catch (const catalog::EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + (dir / "missing.jpg"));
    }

    catalog::Catalog model = OneModule(dir, "..");
    try {
        catalog::ReplacePicture(model, 0, catalog::ReadNewPicture(dir / "new.jpg"));
        FAIL();
    } catch (const catalog::EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file " + (dir / "Pictures/...jpg"));
    }
    EXPECT_FALSE(model.At(0).HasPicture());
    EXPECT_FALSE(catalog::IsExistingFile(dir / "Pictures/...jpg"));
}
