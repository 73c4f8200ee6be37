// Picture fitting as pure geometry: where the image control of a module sheet
// goes inside its image panel.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

namespace sheet {

// The image control's new rectangle for a panel of client size `client`, a
// picture of `picture` pixels with ratio = width * 1000 div height, and the
// control's current rectangle `current`.
// - No picture (a side of 0): `current` unchanged.
// - ratio > 1000: as wide as the panel, height by the ratio; if that is too
//   high, as high as the panel, width by the ratio.
// - taller than wide: as high as the panel, width by the ratio; if that is too
//   wide, as wide as the panel, height by the ratio.
// - otherwise (square, or wider by less than 1/1000): the current size.
// Then centred in the panel; divisions truncate toward zero, so a control
// larger than the panel gets negative left and top.
QRect FitImage(QSize client, QSize picture, std::int32_t ratio, QRect current);

} // namespace sheet
