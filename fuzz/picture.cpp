// JPEG pictures: the header read either gives a size or fails with EJPEG
// (libjpeg's "JPEG error #n", or the refusal of a picture over the decode
// budget, naming the file and both sizes); a decode never writes outside the
// buffer it was given, fills every pixel it reports, and decodes nothing the
// header read refused, so an over-budget picture allocates nothing.
#include "Check.h"

#include "catalog/Errors.h"
#include "catalog/Picture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct Decode {
    catalog::DecodedPicture picture;
    int allocations = 0;
    int allocatedWidth = 0;
    int allocatedHeight = 0;
    std::vector<std::uint32_t> pixels; // exactly width * height, so ASan sees any overrun
};

// The one call into the decoder, so a change to its signature is made here.
Decode DecodeFile(const std::string& path, int targetWidth, int targetHeight)
{
    Decode d;
    d.picture = catalog::DecodePictureInto(path, targetWidth, targetHeight, [&](int width, int height) {
        ++d.allocations;
        d.allocatedWidth = width;
        d.allocatedHeight = height;
        FUZZ_CHECK(width > 0 && height > 0);
        d.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        return catalog::PixelBuffer{reinterpret_cast<std::uint8_t*>(d.pixels.data()),
                                    static_cast<std::ptrdiff_t>(width) * 4};
    });
    return d;
}

// "Picture <path> needs <n> MiB to decode, more than <budget> MiB", n over
// the budget.
void CheckBudgetRefusal(const catalog::EPictureTooLarge& error, const std::string& path)
{
    FUZZ_CHECK(error.Code() == JERR_OUT_OF_MEMORY);
    const std::string& message = error.Message();
    const std::string start = "Picture " + path + " needs ";
    const unsigned long long budget = (catalog::PictureDecodeBudget + (1ULL << 20) - 1) >> 20;
    const std::string end = " MiB to decode, more than " + std::to_string(budget) + " MiB";
    FUZZ_CHECK(message.size() > start.size() + end.size());
    FUZZ_CHECK(message.compare(0, start.size(), start) == 0);
    FUZZ_CHECK(message.compare(message.size() - end.size(), end.size(), end) == 0);
    const std::string needed = message.substr(start.size(), message.size() - start.size() - end.size());
    FUZZ_CHECK(needed.size() <= 20 && needed.find_first_not_of("0123456789") == std::string::npos);
    FUZZ_CHECK(std::stoull(needed) >= budget);
}

int Scaled(int size, int numerator)
{
    return static_cast<int>((static_cast<long long>(size) * numerator + 7) / 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::Scratch().Path() + "/picture.jpg";
    fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    std::optional<catalog::PictureSize> header;
    try {
        header = catalog::ReadPictureHeader(path);
        FUZZ_CHECK(header->width >= 0 && header->height >= 0);
        FUZZ_CHECK((size == 0) == (header->width == 0 && header->height == 0));
    } catch (const catalog::EPictureTooLarge& error) {
        CheckBudgetRefusal(error, path);
    } catch (const catalog::EJPEG& error) {
        FUZZ_CHECK(error.Message() == "JPEG error #" + std::to_string(error.Code()));
    }

    // A small target mostly, so most decodes run at 1/8; every few inputs at
    // the picture's own size, for the full-size paths.
    const bool full = header && size % 4 == 0;
    const int targetWidth = full ? header->width : 1 + static_cast<int>(size % 97);
    const int targetHeight = full ? header->height : 1 + static_cast<int>(size % 89);
    const Decode d = DecodeFile(path, targetWidth, targetHeight);

    // The EXIF thumbnail: whole, small, exactly in the one buffer asked for, or none.
    Decode thumbnail;
    thumbnail.picture = catalog::DecodeThumbnailInto(path, [&](int width, int height) {
        ++thumbnail.allocations;
        FUZZ_CHECK(width > 0 && height > 0 && static_cast<long long>(width) * height <= 1024 * 1024);
        thumbnail.allocatedWidth = width;
        thumbnail.allocatedHeight = height;
        thumbnail.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        return catalog::PixelBuffer{reinterpret_cast<std::uint8_t*>(thumbnail.pixels.data()),
                                    static_cast<std::ptrdiff_t>(width) * 4};
    });
    FUZZ_CHECK(thumbnail.allocations <= 1);
    if (thumbnail.picture.width != 0)
        FUZZ_CHECK(thumbnail.picture.complete && thumbnail.allocatedWidth == thumbnail.picture.width
                   && thumbnail.allocatedHeight == thumbnail.picture.height);

    FUZZ_CHECK(d.allocations <= 1);
    if (!header) {
        FUZZ_CHECK(d.allocations == 0 && d.picture.width == 0);
        return 0;
    }
    if (d.picture.width == 0) {
        FUZZ_CHECK(!d.picture.complete);
        return 0;
    }
    // What was decoded is the header's picture at the scale chosen for the target.
    const int numerator = catalog::ScaleNumeratorFor(*header, targetWidth, targetHeight);
    FUZZ_CHECK(d.picture.scaleNumerator == numerator);
    FUZZ_CHECK(d.picture.width == Scaled(header->width, numerator));
    FUZZ_CHECK(d.picture.height == Scaled(header->height, numerator));
    FUZZ_CHECK(d.allocations == 1 && d.allocatedWidth == d.picture.width && d.allocatedHeight == d.picture.height);
    // Every pixel is opaque: decoded, or grey where the data broke off.
    for (std::uint32_t pixel : d.pixels)
        FUZZ_CHECK((pixel >> 24) == 0xFF);
    return 0;
}
