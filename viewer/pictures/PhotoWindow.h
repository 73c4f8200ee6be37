// A window of its own to look at one photograph: fitted to the window at
// first; the wheel, "+" and "-" zoom, "1" shows one image pixel per screen
// pixel, "0" fits again; a drag pans; Left and Right ask for the neighbouring
// module's picture; Escape closes. The picture is decoded on a worker at the
// scale the zoom needs, finer as one zooms in, the coarser decode drawn
// stretched until the finer arrives. Nothing is ever written.
#pragma once

#include "catalog/Picture.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <string>

class PhotoWindow : public QWidget {
    Q_OBJECT

public:
    explicit PhotoWindow(QWidget* parent = nullptr);

    // Shows the picture at path, whose header gave size (as shown), fitted.
    void ShowPicture(const std::string& path, catalog::PictureSize size, const QString& title);

    const std::string& PicturePath() const { return path_; }
    // Screen (device) pixels per image pixel.
    double Zoom() const { return zoom_; }
    bool IsFitted() const { return fitted_; }
    // Where the picture's top-left corner is drawn, in logical pixels.
    QPointF Offset() const { return offset_; }
    // The libjpeg scale of the decode drawn now (0 while there is none).
    int DecodedScale() const { return decoded_.isNull() ? 0 : decodedScale_; }

signals:
    // -1 for the previous module, +1 for the next.
    void NeighbourWanted(int step);
    // A decode at the scale the zoom needs has arrived and is drawn.
    void PictureDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double FitZoom() const;
    // Zooms to zoom keeping the image point under anchor (logical pixels) in place.
    void ZoomTo(double zoom, QPointF anchor);
    void Fit();
    // Keeps the picture centred where it is smaller than the window, and no
    // gap at an edge where it is larger.
    void Clamp();
    void RequestDecode();
    void Arrived(std::uint64_t generation, int scale, QImage image);

    std::string path_;
    catalog::PictureSize size_;
    double zoom_ = 1.0;
    bool fitted_ = true;
    QPointF offset_;
    QImage decoded_;
    int decodedScale_ = 0;
    int pendingScale_ = 0; // of the decode on its way, 0 when none
    std::uint64_t generation_ = 0; // of the picture shown; a late decode of another is dropped
    bool dragging_ = false;
    QPoint dragFrom_;
};
