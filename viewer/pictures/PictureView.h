// pictures/: JPEG pictures off the UI thread -- the loader's worker, the
// decode cache with its byte budget, the picture widget, and drop targets.
// They use the catalog core's picture decoding and nothing of the window.
//
// The image control of a module sheet: draws its picture stretched to its
// whole rectangle. Only the header is known when the sheet is built; the
// pixels are decoded on a worker thread once the control is painted, at the
// smallest libjpeg scale that still covers it, and scaled there to the
// control's size, so a repaint is a plain copy. Until the picture is there the
// control shows the thumbnail of the photograph's EXIF block, decoded at
// once and stretched over the same rectangle, or else the panel's button
// face; when it outgrows the decode's scale a finer one is asked for.
#pragma once

#include "catalog/Picture.h"

#include "pictures/PictureLoader.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <string>

class PictureView : public QWidget {
    Q_OBJECT

public:
    // With the program's loader, or with loader, which must outlive the control.
    explicit PictureView(QWidget* parent);
    PictureView(QWidget* parent, PictureLoader& loader);

    // The picture to draw: its file and its header's size. Nothing is read.
    void SetPicture(const std::string& path, catalog::PictureSize size);

    // 0 x 0 while there is no picture.
    catalog::PictureSize PictureSize() const { return size_; }
    const std::string& PicturePath() const { return path_; }

    // True once the decoded picture, scaled for the control's current size,
    // is at hand: the next paint draws it. A hidden control keeps none.
    bool PictureReady() const;

    // Warms the cache with the picture a control of target size (logical
    // pixels) will want, behind every picture a shown control asks for: with
    // the program's loader and the application's device pixel ratio, or as
    // given.
    static void Prefetch(const std::string& path, catalog::PictureSize size, QSize target);
    static void Prefetch(PictureLoader& loader, const std::string& path, catalog::PictureSize size, QSize target,
                         qreal ratio);

    // True once the control has been drawn. Until then it takes its panel's
    // whole client area whenever the panel changes size: a sheet is laid out
    // only when first shown, so that is the area it starts from.
    bool Drawn = false;

signals:
    // At the end of a paint that drew the decoded picture.
    void PictureDrawn();
    // A double-click, or Return or Space while it has the focus: the user
    // wants to look at the picture in a window of its own.
    void OpenWanted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the control needs now: the fit for its size and the scale to
    // decode at for it.
    struct Need {
        PictureLoader::Fit fit;
        int scale = 8;
    };
    Need CurrentNeed() const;
    bool Fits(const QImage& image, const Need& need) const;
    // Takes the picture from the cache or asks the loader for it.
    void Fetch(const Need& need);
    // The EXIF thumbnail fitted to need, decoded on first use; null when the
    // picture has none.
    const QImage& ThumbnailFor(const Need& need);
    void DropThumbnail(bool tryAgain);
    void OnLoaded(const std::string& path, const PictureLoader::Fit& fit, const QImage& fitted);
    void OnDropped(const std::string& path);
    void StopWaiting();

    PictureLoader& loader_;
    std::string path_;
    catalog::PictureSize size_;
    QImage shown_; // the picture as last drawn, scaled for the control then
    bool unreadable_ = false;
    QImage thumbnail_; // as decoded
    QImage thumbnailFitted_;
    bool thumbnailTried_ = false;
    bool waiting_ = false; // a request is out for pending_
    PictureLoader::Fit pending_;
};
