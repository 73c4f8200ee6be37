// The catalog's loading alone (no window): the component list and every
// module's files, read one by one as each record is reached or ahead on
// reading threads, as the viewer's start-up reads them.
//
//   bench_ReadAhead LIST READERS [RUNS]
//
// READERS 0 reads one by one. Runs RUNS times (default 5) in one process and
// prints key=value lines: load_ms (median), load_runs (every run),
// load_modules. Nothing is cached between runs but what the storage itself
// caches (a FUSE folder that keeps no cache rereads everything).
#include "BenchTools.h"

#include "catalog/Catalog.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    int readers = 0;
    int runs = 5;
    if (argc < 3 || argc > 4 || (std::string(argv[2]) != "0" && !bench::ParsePositive(argv[2], readers))
        || (argc == 4 && !bench::ParsePositive(argv[3], runs))) {
        std::fprintf(stderr, "usage: %s LIST READERS [RUNS]\n", argv[0]);
        return 2;
    }
    std::vector<double> times;
    int modules = 0;
    for (int run = 0; run < runs; ++run) {
        catalog::LoadOptions options;
        options.readers = static_cast<unsigned>(readers);
        catalog::Catalog model;
        const auto start = bench::Clock::now();
        model.Load(argv[1], options);
        times.push_back(bench::MillisecondsSince(start));
        if (model.loadError) {
            try {
                std::rethrow_exception(model.loadError);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
                return 1;
            }
        }
        modules = model.ModuleCount();
    }
    std::printf("load_ms=%.2f\nload_runs=%s\nload_modules=%d\n", bench::Median(times),
                bench::JoinMilliseconds(times).c_str(), modules);
    return 0;
}
