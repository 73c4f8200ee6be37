// JPEG pictures made on the spot for tests and benchmarks, so no committed
// picture has to match a size a test needs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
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

// The contents of an EXIF APP1 segment in the given byte order: the
// orientation tag in the first directory (none when 0) and, when thumbnail is
// not empty, a second directory locating it after them.
inline std::string ExifSegment(int orientation, const std::string& thumbnail = {}, bool bigEndian = false)
{
    std::string tiff;
    auto put16 = [&](unsigned v) {
        const char b[] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        tiff.append(bigEndian ? std::string {b[1], b[0]} : std::string {b[0], b[1]});
    };
    auto put32 = [&](unsigned long v) {
        if (bigEndian) {
            put16(static_cast<unsigned>(v >> 16));
            put16(static_cast<unsigned>(v & 0xFFFF));
        } else {
            put16(static_cast<unsigned>(v & 0xFFFF));
            put16(static_cast<unsigned>(v >> 16));
        }
    };
    tiff.append(bigEndian ? "MM" : "II");
    put16(42);
    put32(8);
    const unsigned first = orientation != 0 ? 1 : 0;
    const unsigned long second = thumbnail.empty() ? 0 : 8 + 2 + first * 12 + 4;
    put16(first);
    if (first != 0) {
        put16(0x0112);
        put16(3);
        put32(1);
        put16(static_cast<unsigned>(orientation));
        put16(0);
    }
    put32(second);
    if (!thumbnail.empty()) {
        put16(2);
        const unsigned long at = second + 2 + 2 * 12 + 4;
        for (const auto& [tag, value] : {std::pair {0x0201u, at}, std::pair {0x0202u, static_cast<unsigned long>(thumbnail.size())}}) {
            put16(tag);
            put16(4);
            put32(1);
            put32(static_cast<unsigned long>(value));
        }
        put32(0);
        tiff += thumbnail;
    }
    return std::string("Exif\0\0", 6) + tiff;
}

// jpeg with the APP1 segment holding segment (ExifSegment) right after its
// start of image, where cameras write it.
inline std::string WithApp1(const std::string& jpeg, const std::string& segment)
{
    const std::size_t length = segment.size() + 2;
    std::string marker = {'\xFF', '\xE1', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return jpeg.substr(0, 2) + marker + segment + jpeg.substr(2);
}

} // namespace testsupport
