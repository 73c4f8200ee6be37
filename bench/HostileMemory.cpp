// What reading hostile catalogs costs: for each kind, the growth of the peak
// resident memory and the time taken by Catalog::Load (or by a picture's
// decode), each in a child process of its own so one peak does not hide the
// next. Files are 15 MiB, under the size budget of a list or price file. Prints one "name_mib=... name_ms=..." line per kind.
//
//   bench_HostileMemory [FOLDER]   (a temporary folder by default)
#include "catalog/Catalog.h"
#include "catalog/Picture.h"

#include "JpegMaker.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

long long PeakBytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A catalog folder holding one list and, optionally, one price file "M".
std::string Folder(const std::string& root, const std::string& name, const std::string& list,
                   const std::string& prices = {})
{
    const std::string dir = root + "/" + name;
    std::system(("mkdir -p '" + dir + "/Prices' '" + dir + "/Disc' '" + dir + "/Pictures'").c_str());
    Put(dir + "/List.Tek", list);
    if (!prices.empty())
        Put(dir + "/Prices/M.txt", prices);
    return dir + "/List.Tek";
}

// Prepares here, then runs step in a child, whose peak starts from what is
// resident when it is made; prints the step's peak growth and time.
void Measure(const std::string& name, const std::function<void()>& prepare, const std::function<void()>& step)
{
    prepare();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const long long before = PeakBytes();
        const auto start = std::chrono::steady_clock::now();
        step();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s_mib=%.1f %s_ms=%.0f\n", name.c_str(), static_cast<double>(PeakBytes() - before) / kMiB,
                    name.c_str(), ms);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // A fixed threshold: freed large blocks go back to the system instead of
    // staying resident in the heap, where a child would reuse them unseen.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    char scratch[] = "/tmp/plugdex-hostile-XXXXXX";
    const std::string root = argc > 1 ? argv[1] : ::mkdtemp(scratch);
    const std::size_t size = 15 * kMiB;

    std::string list;
    const auto load = [&list] {
        catalog::Catalog model;
        model.Load(list);
    };
    Measure("commas", [&] { list = Folder(root, "commas", "Page,P\r\n" + std::string(size, ',') + "\r\n"); }, load);
    Measure("long_name", [&] { list = Folder(root, "name", "Page,P\r\nTab," + std::string(size, 'n') + "\r\n"); },
            load);
    Measure("million_offers", [&] {
        std::string prices;
        for (int line = 0; line < 1000000; ++line)
            prices += "Vendor " + std::to_string(line % 1000) + "," + std::to_string(line % 997) + ".50\r\n";
        std::printf("million_offers_file_mib=%.1f\n", static_cast<double>(prices.size()) / kMiB);
        list = Folder(root, "million", "Page,P\r\nTab,M\r\n", prices);
    }, load);
    Measure("short_offers", [&] {
        std::string prices;
        while (prices.size() + 8 < size)
            prices += "V,1\r\n";
        std::printf("short_offers_file_mib=%.1f\n", static_cast<double>(prices.size()) / kMiB);
        list = Folder(root, "short", "Page,P\r\nTab,M\r\n", prices);
    }, load);
    std::string bomb;
    Measure("progressive_bomb", [&] {
        bomb = root + "/bomb.jpg";
        Put(bomb, testsupport::ProgressiveJpeg(1, 65000, 16000));
    }, [&] {
        std::vector<std::uint8_t> pixels;
        catalog::DecodePictureInto(bomb, 100, 100, [&pixels](int width, int height) {
            pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
            return catalog::PixelBuffer {pixels.data(), static_cast<std::ptrdiff_t>(width) * 4};
        });
    });
    if (argc <= 1)
        std::system(("rm -rf '" + root + "'").c_str());
    return 0;
}
