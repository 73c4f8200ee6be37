// Writes a benchmark catalog, so the timing programs and the report script
// share one catalog and time none of its writing.
//
//   bench_Generate FOLDER MODULES PER_CATEGORY [WIDTH HEIGHT]
//
// Prints the component list's path as list=<path>.
#include "BenchTools.h"
#include "CatalogGenerator.h"

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    int modules = 0;
    int perCategory = 0;
    int width = 1600;
    int height = 1200;
    const bool sized = argc == 6;
    if ((argc != 4 && !sized) || !bench::ParsePositive(argv[2], modules) ||
        !bench::ParsePositive(argv[3], perCategory) ||
        (sized && (!bench::ParsePositive(argv[4], width) || !bench::ParsePositive(argv[5], height)))) {
        std::fprintf(stderr, "usage: %s FOLDER MODULES PER_CATEGORY [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    try {
        std::printf("list=%s\n", bench::GenerateCatalog(argv[1], modules, perCategory, width, height).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
