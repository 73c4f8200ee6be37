// A generated catalog for the benchmarks: the same bytes on every run, so
// figures taken on different days and machines compare.
#pragma once

#include "JpegMaker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

// Replaces the file at path by bytes. Throws std::runtime_error when it cannot
// be written whole.
inline void WriteBenchFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

// The name of module index (0-based): M10000, M10001, ...
inline std::string GeneratedModuleName(int index)
{
    std::string name = "M";
    name += std::to_string(10000 + index);
    return name;
}

// Writes a catalog of modules modules into folder (made if missing) and
// returns the path of its component list, folder/List.Tek. Categories hold
// perCategory modules each, the last one the rest; perCategory >= modules (or
// <= 0) puts every module in one category. Every module gets the same
// width x height photograph-like JPEG, a three-line description and five
// offers (quoted vendor, quoted price, one extra field). Files of a larger
// catalog generated there before are left in place; the list names only these.
// Throws std::runtime_error (or std::filesystem::filesystem_error) when a file
// or folder cannot be made.
inline std::filesystem::path GenerateCatalog(const std::filesystem::path& folder, int modules, int perCategory,
                                             int width, int height)
{
    for (const char* sub : {"Pictures", "Disc", "Prices"})
        std::filesystem::create_directories(folder / sub);
    if (perCategory <= 0 || perCategory > modules)
        perCategory = modules;
    const std::string jpeg = testsupport::MakeJpeg(width, height, 12);
    std::string list = "Title,\"Benchmark Catalog\"\r\n";
    for (int index = 0; index < modules; ++index) {
        if (index % perCategory == 0) {
            list += "Page,\"Category ";
            list += std::to_string(index / perCategory + 1);
            list += "\"\r\n";
        }
        const std::string name = GeneratedModuleName(index);
        list += "Tab," + name + "\r\n";
        WriteBenchFile(folder / "Pictures" / (name + ".jpg"), jpeg);
        WriteBenchFile(folder / "Disc" / (name + ".txt"),
                       "Plug-in " + name + ": a description of a few lines.\r\n"
                       "Bandwidth, sensitivity and inputs as listed in the manual.\r\n"
                       "Bought at a hamfest, works, knobs complete.\r\n");
        std::string prices;
        for (int offer = 0; offer < 5; ++offer) {
            prices += "\"Vendor ";
            prices += std::to_string(offer);
            prices += "\",\"";
            prices += std::to_string(100 + (index * 37 + offer * 211) % 2000);
            prices += ".00\",used\r\n";
        }
        WriteBenchFile(folder / "Prices" / (name + ".txt"), prices);
    }
    // Written last: a component list on disk means its module files are whole,
    // so a program may reuse a catalog whose list exists.
    const std::filesystem::path listPath = folder / "List.Tek";
    WriteBenchFile(listPath, list);
    return listPath;
}

// A phone's photograph: width x height at quality 90, 4:2:0, with noise so it
// decodes like one (3.9 MB at 12 MP, 7.7 MB at 24 MP), and an EXIF block
// holding orientation and a 512 x 384 thumbnail, as phones write them.
inline std::string MakePhonePhoto(int width, int height, int orientation)
{
    const auto photo = [](int w, int h, int noise) {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> shift(-noise, noise);
        std::vector<JSAMPLE> samples(static_cast<std::size_t>(w) * 3);
        return testsupport::CompressJpeg(
            w, h, 3, JCS_RGB,
            [](jpeg_compress_struct& info) {
                jpeg_set_quality(&info, 90, TRUE);
                // libjpeg's default, set anyway: phones store 4:2:0.
                info.comp_info[0].h_samp_factor = 2;
                info.comp_info[0].v_samp_factor = 2;
            },
            [&](int y) {
                for (int x = 0; x < w; ++x) {
                    const int base[] = {x * 255 / w, y * 255 / h, (x + y) * 127 / (w + h) + 64};
                    for (int channel = 0; channel < 3; ++channel)
                        samples[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(channel)]
                            = static_cast<JSAMPLE>(std::clamp(base[channel] + shift(random), 0, 255));
                }
                return samples.data();
            });
    };
    return testsupport::WithApp1(photo(width, height, 18),
                                 testsupport::ExifSegment(orientation, photo(512, 384, 6)));
}

// A catalog of phone photographs (MakePhonePhoto), otherwise as
// GenerateCatalog: every portraitEvery-th module (0: none) is stored on its
// side with Orientation 6, as a phone held upright writes it. Encoding a
// 24 MP photo takes about a second, so the two photos are encoded once and
// every module's file is a hard link to one of them (a copy where links
// cannot be made): files of their own, as the viewer sees them.
inline std::filesystem::path GeneratePhotoCatalog(const std::filesystem::path& folder, int modules, int perCategory,
                                                  int width, int height, int portraitEvery)
{
    const std::filesystem::path list = GenerateCatalog(folder, modules, perCategory, 16, 16);
    // Taken away while the pictures change: a list on disk means whole files.
    std::string listBytes;
    {
        std::ifstream in(list, std::ios::binary);
        listBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(list);
    const std::filesystem::path landscape = folder / "landscape.jpg";
    const std::filesystem::path portrait = folder / "portrait.jpg";
    WriteBenchFile(landscape, MakePhonePhoto(width, height, 1));
    if (portraitEvery > 0)
        WriteBenchFile(portrait, MakePhonePhoto(width, height, 6));
    for (int index = 0; index < modules; ++index) {
        const std::filesystem::path picture = folder / "Pictures" / (GeneratedModuleName(index) + ".jpg");
        const std::filesystem::path& from
            = portraitEvery > 0 && index % portraitEvery == portraitEvery - 1 ? portrait : landscape;
        std::filesystem::remove(picture);
        std::error_code linked;
        std::filesystem::create_hard_link(from, picture, linked);
        if (linked)
            std::filesystem::copy_file(from, picture);
    }
    WriteBenchFile(list, listBytes);
    return list;
}

} // namespace bench
