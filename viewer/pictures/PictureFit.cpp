#include "pictures/PictureFit.h"

#include "pictures/PixelBlocks.h"

#include "catalog/Picture.h"

#include <QPainter>

#include <utility>

QImage DecodePicture(const std::string& path, QSize target, int& scale)
{
    QImage image;
    const catalog::DecodedPicture decoded
        = catalog::DecodePictureInto(path, target.width(), target.height(), [&image](int width, int height) {
              image = PixelBlocks::Instance().Image(width, height);
              if (image.isNull())
                  return catalog::PixelBuffer {};
              return catalog::PixelBuffer {image.bits(), static_cast<std::ptrdiff_t>(image.bytesPerLine())};
          });
    scale = decoded.scaleNumerator;
    return decoded.width > 0 ? image : QImage();
}

QImage FitPicture(QImage& decoded, QSize size, qreal ratio)
{
    if (decoded.isNull())
        return {};
    if (decoded.size() == size) {
        // Marking the decode itself, before it is shared, costs no copy.
        if (decoded.devicePixelRatio() != ratio)
            decoded.setDevicePixelRatio(ratio);
        return decoded;
    }
    QImage fitted;
    if (size.width() * 2 >= decoded.width() && size.height() * 2 >= decoded.height()) {
        // At most halved, as from a decode at the covering scale: bilinear
        // filtering loses nothing, and it can draw into kept memory.
        fitted = PixelBlocks::Instance().Image(size.width(), size.height());
        if (fitted.isNull())
            return {};
        if (decoded.format() == QImage::Format_RGB32) {
            // On this worker alone: the painter spreads a large drawing over
            // the toolkit's own threads, which take the cores from the window.
            catalog::StretchPixels(std::as_const(decoded).bits(), decoded.width(), decoded.height(),
                                   decoded.bytesPerLine(), {fitted.bits(), fitted.bytesPerLine()},
                                   size.width(), size.height());
        } else {
            QPainter painter(&fitted);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), size), decoded);
        }
    } else {
        // Shrunk further: averaged over the pixels each one covers.
        fitted = decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    fitted.setDevicePixelRatio(ratio);
    return fitted;
}
