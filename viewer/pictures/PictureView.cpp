#include "pictures/PictureView.h"

#include "pictures/PictureCache.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

QSize DeviceSize(QSize size, qreal ratio)
{
    return {static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio))};
}

} // namespace

PictureView::PictureView(QWidget* parent) : PictureView(parent, PictureLoader::Shared()) {}

PictureView::PictureView(QWidget* parent, PictureLoader& loader) : QWidget(parent), loader_(loader)
{
    // Focus only by a click, so the sheet's tab order stays as it was.
    setFocusPolicy(Qt::ClickFocus);
}

void PictureView::SetPicture(const std::string& path, catalog::PictureSize size)
{
    path_ = path;
    size_ = size;
    shown_ = QImage();
    unreadable_ = false;
    DropThumbnail(true);
    StopWaiting();
    // With a picture every pixel is painted: nothing beneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent, size.width > 0 && size.height > 0);
    update();
}

void PictureView::Prefetch(const std::string& path, catalog::PictureSize size, QSize target)
{
    Prefetch(PictureLoader::Shared(), path, size, target, qGuiApp->devicePixelRatio());
}

void PictureView::Prefetch(PictureLoader& loader, const std::string& path, catalog::PictureSize size, QSize target,
                           qreal ratio)
{
    if (path.empty() || size.width <= 0 || size.height <= 0 || target.isEmpty())
        return;
    const QSize device = DeviceSize(target, ratio);
    loader.Request(path, catalog::ScaleNumeratorFor(size, device.width(), device.height()), {device, ratio},
                   PictureLoader::Priority::Prefetch);
}

PictureView::Need PictureView::CurrentNeed() const
{
    const qreal ratio = devicePixelRatioF();
    const QSize device = DeviceSize(size(), ratio);
    return {{device, ratio}, catalog::ScaleNumeratorFor(size_, device.width(), device.height())};
}

bool PictureView::Fits(const QImage& image, const Need& need) const
{
    return !image.isNull() && image.size() == need.fit.size && image.devicePixelRatio() == need.fit.ratio;
}

bool PictureView::PictureReady() const
{
    return Fits(shown_, CurrentNeed());
}

void PictureView::Fetch(const Need& need)
{
    if (const PictureCache::Entry* entry = loader_.Cache().Find(path_, need.scale)) {
        if (entry->image.isNull()) {
            unreadable_ = true;
            return;
        }
        if (Fits(entry->fitted, need)) {
            shown_ = entry->fitted;
            return;
        }
    }
    // Done on a worker, its delivery queued behind this paint.
    if (QImage finished = loader_.Finished(path_, need.scale, need.fit); !finished.isNull()) {
        shown_ = std::move(finished);
        return;
    }
    if (waiting_ && pending_ == need.fit)
        return;
    if (!waiting_) {
        // Only while waiting: a loader's signal would otherwise reach every sheet.
        connect(&loader_, &PictureLoader::Loaded, this, &PictureView::OnLoaded, Qt::UniqueConnection);
        connect(&loader_, &PictureLoader::Dropped, this, &PictureView::OnDropped, Qt::UniqueConnection);
    }
    waiting_ = true;
    pending_ = need.fit;
    loader_.Request(path_, need.scale, need.fit, PictureLoader::Priority::Show);
}

const QImage& PictureView::ThumbnailFor(const Need& need)
{
    if (!thumbnailTried_) {
        thumbnailTried_ = true;
        // On this thread: a thumbnail decodes in about a millisecond, and so
        // is on screen in the sheet's first frame.
        QImage decoded;
        const catalog::DecodedPicture result = catalog::DecodeThumbnailInto(path_, [&decoded](int width, int height) {
            decoded = QImage(width, height, QImage::Format_RGB32);
            return decoded.isNull() ? catalog::PixelBuffer {}
                                    : catalog::PixelBuffer {decoded.bits(), static_cast<std::ptrdiff_t>(decoded.bytesPerLine())};
        });
        if (result.width > 0)
            thumbnail_ = std::move(decoded);
    }
    if (!thumbnail_.isNull() && (thumbnailFitted_.size() != need.fit.size || thumbnailFitted_.devicePixelRatio() != need.fit.ratio)) {
        thumbnailFitted_ = thumbnail_.scaled(need.fit.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        thumbnailFitted_.setDevicePixelRatio(need.fit.ratio);
    }
    return thumbnailFitted_;
}

void PictureView::DropThumbnail(bool tryAgain)
{
    thumbnail_ = QImage();
    thumbnailFitted_ = QImage();
    if (tryAgain)
        thumbnailTried_ = false;
}

void PictureView::OnLoaded(const std::string& path, const PictureLoader::Fit& fit, const QImage& fitted)
{
    if (path != path_)
        return;
    if (fitted.isNull())
        unreadable_ = true;
    if (fitted.isNull() || fit == pending_)
        StopWaiting();
    // A hidden control keeps nothing: thousands of sheets may have been shown.
    if (!isVisible())
        return;
    if (Fits(fitted, CurrentNeed())) {
        if (fitted.cacheKey() == shown_.cacheKey())
            return; // drawn already, taken from the worker before it arrived
        shown_ = fitted;
    }
    update();
}

void PictureView::OnDropped(const std::string& path)
{
    if (path != path_)
        return;
    // Asked again when next painted, the newest request then.
    StopWaiting();
    update();
}

void PictureView::StopWaiting()
{
    if (!waiting_)
        return;
    waiting_ = false;
    disconnect(&loader_, nullptr, this, nullptr);
}

void PictureView::paintEvent(QPaintEvent*)
{
    Drawn = true;
    if (size_.width <= 0 || size_.height <= 0 || rect().isEmpty())
        return;
    const Need need = CurrentNeed();
    if (!Fits(shown_, need) && !unreadable_)
        Fetch(need);
    QPainter painter(this);
    if (Fits(shown_, need)) {
        painter.drawImage(QPointF(0, 0), shown_);
        painter.end();
        DropThumbnail(false); // the picture itself stands from now on
        emit PictureDrawn();
    } else if (!shown_.isNull() && !unreadable_) {
        // Resized: the last scaling, stretched, until the new one arrives.
        painter.drawImage(rect(), shown_);
    } else if (!unreadable_ && !ThumbnailFor(need).isNull()) {
        // Where the picture will be and as large, so its arrival moves nothing.
        painter.drawImage(QPointF(0, 0), thumbnailFitted_);
    } else {
        painter.fillRect(rect(), palette().button());
    }
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (size_.width > 0 && size_.height > 0)
        emit OpenWanted();
    QWidget::mouseDoubleClickEvent(event);
}

void PictureView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && size_.width > 0 && size_.height > 0) {
        emit OpenWanted();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureView::hideEvent(QHideEvent* event)
{
    shown_ = QImage();
    DropThumbnail(true);
    QWidget::hideEvent(event);
}
