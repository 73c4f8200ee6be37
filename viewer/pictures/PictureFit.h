// What a picture worker does with one picture, in kept pixel memory
// (PixelBlocks): decode it at the scale a control needs, and stretch the
// decode to the control's device pixels. Safe on any thread.
#pragma once

#include <QImage>
#include <QSize>

#include <string>

// The file at path decoded at the smallest scale that covers target, straight
// into an image's own buffer; scale is set to the scale used. Null when
// nothing decodes.
QImage DecodePicture(const std::string& path, QSize target, int& scale);

// decoded stretched to size, marked with ratio; decoded itself (marked) when
// it has that size already. Null when decoded is, or no memory is left.
QImage FitPicture(QImage& decoded, QSize size, qreal ratio);
