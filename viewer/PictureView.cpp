/*
 * Draws a module's picture stretched over the control, decoding it lazily through the picture
 * cache. SetPicture only records the path and size and asks for a repaint. paintEvent works out
 * the pixel size the control needs, picks the scale that covers it, and uses the cached decode
 * when that scale or a larger one is there. Otherwise it decodes, caches the result and draws
 * that.
 */
#include "PictureView.h"

#include "PictureCache.h"

#include <QPainter>

#include <cmath>

namespace {

// Decodes straight into the image's own buffer.
QImage Decode(const std::string& path, int targetWidth, int targetHeight, int& scale)
{
    QImage image;
    const catalog::DecodedPicture decoded
        = catalog::DecodePictureInto(path, targetWidth, targetHeight, [&image](int width, int height) {
              image = QImage(width, height, QImage::Format_RGB32);
              return catalog::PixelBuffer {image.bits(), static_cast<std::ptrdiff_t>(image.bytesPerLine())};
          });
    scale = decoded.scaleNumerator;
    return decoded.width > 0 ? image : QImage();
}

} // namespace

PictureView::PictureView(QWidget* parent) : PictureView(parent, PictureCache::Shared()) {}

PictureView::PictureView(QWidget* parent, PictureCache& cache) : QWidget(parent), cache_(cache) {}

void PictureView::SetPicture(const std::string& path, catalog::PictureSize size)
{
    path_ = path;
    size_ = size;
    update();
}

void PictureView::paintEvent(QPaintEvent*)
{
    // Set before the early returns, so a control with nothing to draw counts as drawn too.
    Drawn = true;
    if (size_.width <= 0 || size_.height <= 0 || rect().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Sizes in device pixels: at ratio 1.5 a control 201 pixels wide needs ceil(301.5) = 302.
    const int targetWidth = static_cast<int>(std::ceil(width() * ratio));
    const int targetHeight = static_cast<int>(std::ceil(height() * ratio));
    const int scale = catalog::ScaleNumeratorFor(size_, targetWidth, targetHeight);
    const PictureCache::Entry* entry = cache_.Find(path_, scale);
    if (entry == nullptr) {
        int decodedScale = 8;
        QImage image = Decode(path_, targetWidth, targetHeight, decodedScale);
        if (image.isNull())
            decodedScale = 8; // don't retry what can't be read
        entry = &cache_.Insert(path_, decodedScale, std::move(image));
    }
    if (entry->image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), entry->image);
}
