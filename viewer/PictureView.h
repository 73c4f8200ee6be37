// The image control of a module sheet: draws its picture stretched to its
// whole rectangle. Only the header is known when the sheet is built; the
// pixels are decoded on the first paint, at the smallest libjpeg scale that
// still covers the control, and again when the control outgrows that scale.
#pragma once

#include "catalog/Picture.h"

#include <QWidget>

#include <string>

class PictureCache;

class PictureView : public QWidget {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent);
    PictureView(QWidget* parent, PictureCache& cache);

    // The picture to draw: its file and its header's size. Nothing is read.
    void SetPicture(const std::string& path, catalog::PictureSize size);

    // 0 x 0 while there is no picture.
    catalog::PictureSize PictureSize() const { return size_; }
    const std::string& PicturePath() const { return path_; }

    // True once the control has been drawn. Until then it takes its panel's
    // whole client area whenever the panel changes size: a sheet is laid out
    // only when first shown, so that is the area it starts from.
    bool Drawn = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureCache& cache_;
    std::string path_;
    catalog::PictureSize size_;
};
