// The bundled sample catalog is what a new user sees first: it must load
// without a single error and show every kind of record and file it promises.
#include "catalog/CatalogPaths.h"
#include "catalog/CommaText.h"
#include "catalog/Description.h"
#include "catalog/LineFile.h"
#include "catalog/Number.h"
#include "catalog/Picture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(SampleCatalog, EveryModuleLoadsAndSummarizes)
{
    const std::string list = std::string(PLUGDEX_SAMPLE_CATALOG) + "/Plug-ins.Tek";
    catalog::TextList lines;
    catalog::ReadLineFile(list, lines);
    int pages = 0;
    int modules = 0;
    int withoutFiles = 0;
    std::string title;
    for (const std::string& line : lines) {
        catalog::TextList fields;
        catalog::SplitFields(line, fields);
        if (fields.Count() < 2)
            continue;
        if (fields.Get(0) == "Title")
            title = fields.Get(1);
        pages += fields.Get(0) == "Page";
        if (fields.Get(0) != "Tab")
            continue;
        ++modules;
        const auto paths = catalog::MakeModulePaths(catalog::CatalogDirOf(list), fields.Get(1));
        int files = 0;
        if (catalog::ModuleFileExists(paths, paths.picture)) {
            ++files;
            const auto size = catalog::ReadPictureHeader(paths.picture);
            EXPECT_GT(catalog::AspectRatioOf(size), 0);
        }
        if (catalog::ModuleFileExists(paths, paths.description)) {
            ++files;
            EXPECT_FALSE(catalog::ReadDescriptionFile(paths.description).empty());
        }
        if (catalog::ModuleFileExists(paths, paths.prices)) {
            ++files;
            catalog::TextList rows;
            catalog::ReadLineFile(paths.prices, rows);
            std::vector<std::optional<std::string>> cells;
            for (const std::string& row : rows) {
                catalog::TextList offer;
                catalog::SplitFields(row, offer);
                cells.push_back(offer.Get(1));
            }
            const auto summary = catalog::SummarizePrices(cells);
            EXPECT_GE(summary.lowRow, 0) << fields.Get(1);
        }
        withoutFiles += files == 0;
    }
    EXPECT_EQ(title, "Tektronix 7000 Plug-ins");
    EXPECT_GE(pages, 3);
    EXPECT_GE(modules, 8);
    EXPECT_EQ(withoutFiles, 1);
}

} // namespace
