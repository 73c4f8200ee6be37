// JPEG pictures made on the spot for tests and benchmarks, so no committed
// picture has to match a size a test needs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

// A JPEG in memory of height rows of width pixels of components samples in
// the input colour space. configure runs after jpeg_set_defaults (quality,
// stored colour space, progression); row(y) gives row y's samples, asked for
// in order from the top.
inline std::string CompressJpeg(int width, int height, int components, J_COLOR_SPACE input,
                                const std::function<void(jpeg_compress_struct&)>& configure,
                                const std::function<const JSAMPLE*(int y)>& row)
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
    info.input_components = components;
    info.in_color_space = input;
    jpeg_set_defaults(&info);
    configure(info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {const_cast<JSAMPLE*>(row(static_cast<int>(info.next_scanline)))};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return jpeg;
}

// A baseline colour JPEG of width x height: a gradient, so a scaled decode has
// something to show. With noise > 0 every sample is shifted by up to that much
// (a fixed seed), so it compresses and decodes like a photograph.
inline std::string MakeJpeg(int width, int height, int noise = 0)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> shift(-noise, noise);
    std::vector<JSAMPLE> samples(static_cast<std::size_t>(width) * 3);
    return CompressJpeg(
        width, height, 3, JCS_RGB, [](jpeg_compress_struct& info) { jpeg_set_quality(&info, 85, TRUE); },
        [&](int y) {
            for (int x = 0; x < width; ++x) {
                const int base[] = {x * 255 / width, y * 255 / height, 128};
                for (int channel = 0; channel < 3; ++channel)
                    samples[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(channel)] = static_cast<JSAMPLE>(
                        std::clamp(base[channel] + (noise > 0 ? shift(random) : 0), 0, 255));
            }
            return samples.data();
        });
}

// A small progressive JPEG (grey or YCbCr 4:2:0) whose frame header is then
// made to declare width x height: the scans stay those of a tiny picture.
inline std::string ProgressiveJpeg(int components, int width, int height)
{
    const std::vector<JSAMPLE> samples(static_cast<std::size_t>(16 * components), 100);
    std::string jpeg = CompressJpeg(
        16, 16, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB,
        [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); }, [&](int) { return samples.data(); });
    const std::size_t frame = jpeg.find("\xFF\xC2");
    if (frame == std::string::npos)
        return {};
    const char declared[] = {static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                             static_cast<char>(width >> 8), static_cast<char>(width & 0xFF)};
    jpeg.replace(frame + 5, 4, declared, 4);
    return jpeg;
}

} // namespace testsupport
