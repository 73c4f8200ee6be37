// The baseline for the viewer's first picture: a plain libjpeg decode of the
// same file at the scale the viewer picks for the same target size.
//
//   bench_Decode JPEG TARGET_W TARGET_H [RUNS]
//
// Decodes RUNS times (default 5), each from opening the file to the last
// scanline, and prints key=value lines: decode_ms (median), decode_first_ms
// (the first run: fresh memory, as for a process's first picture),
// decode_scale (n of n/8), decode_size (<w>x<h> decoded), decode_runs (every
// run).
#include "BenchTools.h"
#include "PlainJpeg.h"

#include "catalog/Picture.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <jpeglib.h>

int main(int argc, char* argv[])
{
    int targetWidth = 0;
    int targetHeight = 0;
    int runs = 5;
    if (argc < 4 || argc > 5 || !bench::ParsePositive(argv[2], targetWidth) ||
        !bench::ParsePositive(argv[3], targetHeight) || (argc == 5 && !bench::ParsePositive(argv[4], runs))) {
        std::fprintf(stderr, "usage: %s JPEG TARGET_W TARGET_H [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    try {
        const int scale = catalog::ScaleNumeratorFor(catalog::ReadPictureHeader(path), targetWidth, targetHeight);
        std::vector<double> times;
        testsupport::PlainPicture size;
        // One buffer for every run: the first faults its memory in, the
        // others decode into memory used before.
        std::vector<JSAMPLE> pixels;
        for (int run = 0; run < runs; ++run) {
            const auto start = bench::Clock::now();
            size = testsupport::PlainDecode(path, scale, JCS_EXT_BGRX, pixels);
            times.push_back(bench::MillisecondsSince(start));
        }
        std::printf("decode_ms=%.2f\ndecode_first_ms=%.2f\ndecode_scale=%d\ndecode_size=%ux%u\ndecode_runs=%s\n",
                    bench::Median(times), times.front(), scale, size.width, size.height,
                    bench::JoinMilliseconds(times).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
