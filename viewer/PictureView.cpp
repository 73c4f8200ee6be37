#include "PictureView.h"

#include "PictureCache.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// The decoded pixels become the image's buffer without a copy; the image frees
// them when its last copy goes.
QImage ToImage(catalog::DecodedPicture&& decoded)
{
    if (decoded.width <= 0 || decoded.height <= 0)
        return {};
    auto* pixels = new std::vector<std::uint32_t>(std::move(decoded.pixels));
    return QImage(
        reinterpret_cast<const uchar*>(pixels->data()), decoded.width, decoded.height,
        static_cast<qsizetype>(decoded.width) * 4, QImage::Format_RGB32,
        [](void* buffer) { delete static_cast<std::vector<std::uint32_t>*>(buffer); }, pixels);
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
    Drawn = true;
    if (size_.width <= 0 || size_.height <= 0 || rect().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const int targetWidth = static_cast<int>(std::ceil(width() * ratio));
    const int targetHeight = static_cast<int>(std::ceil(height() * ratio));
    const int scale = catalog::ScaleNumeratorFor(size_, targetWidth, targetHeight);
    const PictureCache::Entry* entry = cache_.Find(path_, scale);
    if (entry == nullptr) {
        catalog::DecodedPicture decoded = catalog::DecodePicture(path_, targetWidth, targetHeight);
        const int decodedScale = decoded.width > 0 ? decoded.scaleNumerator : 8; // don't retry what can't be read
        entry = &cache_.Insert(path_, decodedScale, ToImage(std::move(decoded)));
    }
    if (entry->image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), entry->image);
}
