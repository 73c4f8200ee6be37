#include "sheet/ImageFit.h"

namespace sheet {

QRect FitImage(QSize client, QSize picture, std::int32_t ratio, QRect current)
{
    if (picture.width() == 0 || picture.height() == 0)
        return current;
    // 64-bit products: the result is the 32-bit one for every real panel size,
    // without overflow on absurd ones.
    const std::int64_t cw = client.width();
    const std::int64_t ch = client.height();
    const std::int64_t r = ratio;
    std::int64_t width = current.width();
    std::int64_t height = current.height();
    if (r > 1000) {
        width = cw;
        height = cw * 1000 / r;
        if (ch < height) {
            height = ch;
            width = ch * r / 1000;
        }
    } else if (picture.width() < picture.height()) {
        height = ch;
        width = ch * r / 1000;
        if (cw < width) { // r > 0 here, since width > 0
            width = cw;
            height = cw * 1000 / r;
        }
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    return QRect(static_cast<int>((cw - w) / 2), static_cast<int>((ch - h) / 2), w, h);
}

} // namespace sheet
