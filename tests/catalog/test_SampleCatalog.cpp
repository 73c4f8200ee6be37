// The bundled sample catalog is what a new user sees first: it must load
// without a single error and show every kind of record and file it promises.
#include "catalog/Catalog.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <exception>

namespace {

TEST(SampleCatalog, EveryModuleLoadsAndSummarizes)
{
    catalog::Catalog model;
    model.Load(testsupport::BuildTreePath(PLUGDEX_SAMPLE_CATALOG "/Plug-ins.Tek"));
    ASSERT_FALSE(model.loadError);
    int withoutFiles = 0;
    for (const catalog::Module& module : model.modules) {
        int files = 0;
        for (const catalog::ModuleFile* file : {&module.picture, &module.description, &module.prices}) {
            EXPECT_NE(file->state, catalog::LoadState::NotRead) << file->path;
            files += file->state == catalog::LoadState::Whole;
        }
        if (module.HasPicture()) {
            EXPECT_GT(module.aspectRatio, 0) << module.name;
        }
        if (module.description.state == catalog::LoadState::Whole) {
            EXPECT_FALSE(module.descriptionText.empty()) << module.name;
        }
        if (module.prices.state == catalog::LoadState::Whole) {
            ASSERT_TRUE(module.summary.has_value());
            EXPECT_GE(module.summary->lowRow, 0) << module.name;
        }
        withoutFiles += files == 0;
    }
    EXPECT_EQ(model.title, "Tektronix 7000 Plug-ins");
    EXPECT_GE(model.categories.size(), 3u);
    EXPECT_GE(model.ModuleCount(), 8);
    EXPECT_EQ(withoutFiles, 1);
}

} // namespace
