// A JPEG file decoded by libjpeg alone, row by row: what the tests compare the
// program's decoder with, and what the benchmarks time it against. libjpeg's
// own error handling applies (a damaged file ends the program), which is all
// a test fixture or a timing program needs.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

struct PlainPicture {
    unsigned width = 0;
    unsigned height = 0;
    int components = 0;
};

// Decodes the file at scale n/8 in the given output colour space into pixels
// (rows packed, resized to fit; memory already there is reused).
inline PlainPicture PlainDecode(const std::string& path, int scale, J_COLOR_SPACE space, std::vector<JSAMPLE>& pixels)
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
    info.scale_num = static_cast<unsigned>(scale);
    info.scale_denom = 8;
    info.out_color_space = space;
    jpeg_start_decompress(&info);
    const std::size_t row = static_cast<std::size_t>(info.output_width) * static_cast<std::size_t>(info.output_components);
    pixels.resize(row * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {pixels.data() + row * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    const PlainPicture picture {info.output_width, info.output_height, info.output_components};
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return picture;
}

} // namespace testsupport
