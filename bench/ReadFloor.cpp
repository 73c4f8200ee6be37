// The file-reading floor of the viewer's start-up: the files it reads, read
// and split as it reads them, with no window at all. The viewer's start-up is
// measured against this.
//
//   bench_ReadFloor LIST [RUNS]
//
// Runs RUNS times (default 5) in one process and prints key=value lines:
// floor_ms (median), floor_runs (every run), floor_modules, floor_offers.
//
// The page cache is not dropped (a normal user cannot): the catalog is warm,
// as it is for every other measurement of the same catalog.
#include "BenchTools.h"

#include "catalog/CatalogPaths.h"
#include "catalog/CommaText.h"
#include "catalog/Description.h"
#include "catalog/LineFile.h"
#include "catalog/Picture.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

struct FloorCounts {
    int modules = 0;
    int offers = 0;
};

// The viewer's reads in its order: the component list, then per "Tab" record
// the picture header, the description and the price file. Each file is opened
// once, relative to its open folder, and a missing one is told by that open:
// no more calls to the system than any reader of these files needs.
FloorCounts ReadCatalog(const std::string& list)
{
    FloorCounts counts;
    const std::string dir = catalog::CatalogDirOf(list);
    const std::string bytes = catalog::ReadFileBytes(list, catalog::kComponentListBudget);
    const catalog::ModuleFolderPaths folderPaths = catalog::MakeModuleFolderPaths(dir);
    const platform::OpenFolder pictures(folderPaths.pictures);
    const platform::OpenFolder descriptions(folderPaths.descriptions);
    const platform::OpenFolder prices(folderPaths.prices);
    catalog::TextList lines;
    catalog::SplitLines(bytes, lines);
    catalog::TextList fields;
    catalog::TextList priceLines;
    catalog::TextList priceFields;
    platform::FileIdentity identity;
    for (const std::string& line : lines) {
        catalog::SplitFields(line, fields);
        if (fields.Count() < 2 || fields.Get(0) != "Tab")
            continue;
        ++counts.modules;
        const catalog::ModulePaths paths = catalog::MakeModulePaths(dir, fields.Get(1));
        if (!paths.namesFiles)
            continue;
        catalog::ReadPictureHeaderIfPresent(pictures, paths.picture);
        if (const auto text = catalog::ReadFileBytesIfPresent(descriptions, paths.description,
                                                              catalog::kDescriptionBudget, identity))
            catalog::NormalizeLineBreaks(*text);
        if (const auto offers =
                catalog::ReadFileBytesIfPresent(prices, paths.prices, catalog::kPriceFileBudget, identity)) {
            catalog::SplitLines(*offers, priceLines);
            for (const std::string& offer : priceLines) {
                catalog::SplitFields(offer, priceFields);
                counts.offers += priceFields.Count() > 0 ? 1 : 0;
            }
        }
    }
    return counts;
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 5;
    if (argc < 2 || argc > 3 || (argc == 3 && !bench::ParsePositive(argv[2], runs))) {
        std::fprintf(stderr, "usage: %s LIST [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string list = argv[1];
    try {
        std::vector<double> times;
        FloorCounts counts;
        for (int run = 0; run < runs; ++run) {
            const auto start = bench::Clock::now();
            counts = ReadCatalog(list);
            times.push_back(bench::MillisecondsSince(start));
        }
        std::printf("floor_ms=%.2f\nfloor_runs=%s\nfloor_modules=%d\nfloor_offers=%d\n", bench::Median(times),
                    bench::JoinMilliseconds(times).c_str(), counts.modules, counts.offers);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
