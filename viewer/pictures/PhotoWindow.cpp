/*
 * Shows one photo in its own window, zoomed and panned, decoding it on a worker. ShowPicture
 * resets the view and bumps generation_. Fit and ZoomTo set zoom_ and offset_, Clamp corrects the
 * offset, and RequestDecode starts a decode at the scale the zoom needs. The worker posts its
 * image back through the application object, and Arrived keeps it only if its generation is
 * current and its scale is finer than the one held. paintEvent stretches whichever decode is held
 * to the zoomed size, so a coarse decode is shown until a finer one arrives.
 */
#include "pictures/PhotoWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZoomStep = 1.25;
// Far enough in to see single pixels, far enough out to see the whole.
constexpr double kMostZoom = 16.0;
constexpr double kLeastZoom = 0.01;

} // namespace

PhotoWindow::PhotoWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Opaque painting is why paintEvent fills the whole rect black before it draws anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(1000, 750);
}

void PhotoWindow::ShowPicture(const std::string& path, catalog::PictureSize size, const QString& title)
{
    path_ = path;
    size_ = size;
    // Any decode of the previous picture still on a worker now fails the generation test in
    // Arrived. Resetting pendingScale_ keeps the old picture's pending decode from blocking this
    // one's first request.
    ++generation_;
    decoded_ = QImage();
    decodedScale_ = 0;
    pendingScale_ = 0;
    setWindowTitle(title);
    Fit();
}

double PhotoWindow::FitZoom() const
{
    // With no size or no window area the zoom is 1.0, which avoids a division by zero.
    if (size_.width <= 0 || size_.height <= 0 || width() <= 0 || height() <= 0)
        return 1.0;
    const double ratio = devicePixelRatioF();
    // zoom_ is in device pixels, so the logical window size is multiplied by the ratio. A
    // 4000x3000 photo in a 1000x750 window at ratio 1 gives min(0.25, 0.25) = 0.25.
    return std::min(width() * ratio / size_.width, height() * ratio / size_.height);
}

void PhotoWindow::Fit()
{
    fitted_ = true;
    zoom_ = FitZoom();
    offset_ = {};
    Clamp();
    RequestDecode();
    update();
}

void PhotoWindow::ZoomTo(double zoom, QPointF anchor)
{
    zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    // The return comes before the division by zoom_ below, and repeats at a clamp limit do
    // nothing.
    if (size_.width <= 0 || zoom == zoom_)
        return;
    // The image point under the anchor stays under it.
    offset_ = anchor - (anchor - offset_) * (zoom / zoom_);
    // Worked through: with anchor x 500, offset 100 and a zoom from 1 to 2, the new offset is 500
    // - 400*2 = -300. The image point 400 pixels in stays at 500.
    zoom_ = zoom;
    fitted_ = false;
    Clamp();
    RequestDecode();
    update();
}

void PhotoWindow::Clamp()
{
    const double ratio = devicePixelRatioF();
    const QSizeF shown(size_.width * zoom_ / ratio, size_.height * zoom_ / ratio);
    const auto axis = [](double offset, double picture, double window) {
        // A picture 600 wide in a 1000 window always gets offset 200. One 1500 wide is held within
        // [-500, 0].
        if (picture <= window)
            return (window - picture) / 2;
        return std::clamp(offset, window - picture, 0.0);
    };
    offset_ = {axis(offset_.x(), shown.width(), width()), axis(offset_.y(), shown.height(), height())};
}

void PhotoWindow::RequestDecode()
{
    if (path_.empty() || size_.width <= 0 || size_.height <= 0)
        return;
    // Above 1:1 the decode never goes past full size, and the drawing stretches it instead. A
    // 4000x3000 photo at zoom 0.25 asks for 1000x750.
    const int wantWidth = static_cast<int>(std::ceil(size_.width * std::min(zoom_, 1.0)));
    const int wantHeight = static_cast<int>(std::ceil(size_.height * std::min(zoom_, 1.0)));
    const int scale = catalog::ScaleNumeratorFor(size_, wantWidth, wantHeight);
    // Zooming out never starts a coarser decode. A scale already held or already pending starts
    // nothing either.
    if (scale <= decodedScale_ || scale <= pendingScale_)
        return;
    pendingScale_ = scale;
    // On a worker: a full-size decode of a large photo takes longer than a
    // frame. Only the newest picture's result is kept.
    QPointer<PhotoWindow> self(this);
    // The worker gets copies and no raw this, and the QPointer tells the posted lambda whether the
    // window still exists.
    const std::uint64_t generation = generation_;
    const std::string path = path_;
    QThreadPool::globalInstance()->start([self, generation, path, wantWidth, wantHeight] {
        QImage image;
        const catalog::DecodedPicture decoded
            = catalog::DecodePictureInto(path, wantWidth, wantHeight, [&image](int width, int height) {
                  image = QImage(width, height, QImage::Format_RGB32);
                  return image.isNull() ? catalog::PixelBuffer {}
                                        : catalog::PixelBuffer {image.bits(), static_cast<std::ptrdiff_t>(image.bytesPerLine())};
              });
        // A failed decode leaves a null image, which Arrived ignores.
        if (decoded.width == 0)
            image = QImage();
        const int scale = decoded.scaleNumerator;
        // Through the application object, which outlives any window.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, scale, image] {
                if (self)
                    self->Arrived(generation, scale, image);
            },
            Qt::QueuedConnection);
    });
}

void PhotoWindow::Arrived(std::uint64_t generation, int scale, QImage image)
{
    if (generation != generation_)
        return;
    // The pending mark is cleared only for the decode it stood for, which lets a finer request
    // start.
    if (scale == pendingScale_)
        pendingScale_ = 0;
    // A failed or coarser result never replaces a finer decode.
    if (image.isNull() || scale <= decodedScale_)
        return;
    decoded_ = std::move(image);
    decodedScale_ = scale;
    update();
    RequestDecode(); // zoomed further in meanwhile
}

void PhotoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (decoded_.isNull())
        return;
    const double ratio = devicePixelRatioF();
    const QRectF target(offset_, QSizeF(size_.width * zoom_ / ratio, size_.height * zoom_ / ratio));
    // Smoothed when shrunk; pixels stay sharp squares when zoomed past 1:1.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.width() * ratio < decoded_.width() * 2);
    painter.drawImage(target, decoded_);
    painter.end();
    // The signal waits until no finer decode is pending.
    if (pendingScale_ == 0)
        emit PictureDrawn();
}

void PhotoWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A fitted view refits to the new size. Otherwise the zoom is kept and only the offset is
    // corrected.
    if (fitted_)
        Fit();
    else
        Clamp();
}

void PhotoWindow::keyPressEvent(QKeyEvent* event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomTo(zoom_ * kZoomStep, centre);
        break;
    case Qt::Key_Minus:
        ZoomTo(zoom_ / kZoomStep, centre);
        break;
    case Qt::Key_1:
        ZoomTo(1.0, centre);
        break;
    case Qt::Key_0:
        Fit();
        break;
    case Qt::Key_Left:
        emit NeighbourWanted(-1);
        break;
    case Qt::Key_Right:
        emit NeighbourWanted(1);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PhotoWindow::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0)
        return;
    // One notch (120) multiplies the zoom by 1.25 and two notches by 1.5625. A notch back divides
    // by 1.25.
    ZoomTo(zoom_ * std::pow(kZoomStep, steps / 120.0), event->position());
    event->accept();
}

void PhotoWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragFrom_ = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void PhotoWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // The offset follows the mouse delta in logical pixels, and Clamp stops it at the edges.
    offset_ += at - dragFrom_;
    dragFrom_ = at;
    Clamp();
    update();
}

void PhotoWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    unsetCursor();
}
