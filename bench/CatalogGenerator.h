// A generated catalog for the benchmarks: the same bytes on every run, so
// figures taken on different days and machines compare.
#pragma once

#include "JpegMaker.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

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

} // namespace bench
