// JPEG pictures made on the spot for tests and benchmarks, so no committed
// picture has to match a size a test needs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

// A baseline colour JPEG of width x height: a gradient, so a scaled decode has
// something to show. With noise > 0 every sample is shifted by up to that much
// (a fixed seed), so it compresses and decodes like a photograph.
inline std::string MakeJpeg(int width, int height, int noise = 0)
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> shift(-noise, noise);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int base[] = {x * 255 / width, y * 255 / height, 128};
            for (int channel = 0; channel < 3; ++channel)
                row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(channel)] = static_cast<JSAMPLE>(
                    std::clamp(base[channel] + (noise > 0 ? shift(random) : 0), 0, 255));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return jpeg;
}

} // namespace testsupport
