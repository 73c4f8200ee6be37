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

#include "catalog/Picture.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct DecodedSize {
    unsigned width = 0;
    unsigned height = 0;
};

// libjpeg's own error handler: a damaged file ends the program with its
// message, which is all a timing program needs.
DecodedSize Decode(const std::string& path, int scaleNumerator)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + path);
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = static_cast<unsigned>(scaleNumerator);
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t {info.output_width} * 4;
    const auto pixels = std::make_unique_for_overwrite<JSAMPLE[]>(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.get() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    const DecodedSize size {info.output_width, info.output_height};
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return size;
}

} // namespace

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
        DecodedSize size;
        for (int run = 0; run < runs; ++run) {
            const auto start = bench::Clock::now();
            size = Decode(path, scale);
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
