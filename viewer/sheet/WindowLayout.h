// The catalog window's fixed geometry, in pixels: one place for every size
// the window and its module sheets start from.
#pragma once

#include <QPoint>
#include <QSize>

namespace layout {

// The catalog window's outer bounds, frame included.
inline constexpr QPoint WindowPosition{298, 122};
inline constexpr QSize WindowSize{545, 398};

// Info list columns: Module, Low, Low Vendor, High, High Vendor.
inline constexpr int InfoColumnWidths[] = {80, 50, 165, 50, 165};

// A module sheet: picture panel | splitter | side panel (memo / splitter /
// price list).
inline constexpr int SidePanelWidth = 185;
inline constexpr int MemoHeight = 89;
inline constexpr int SplitterWidth = 3;
// Price list columns: Vendor, Price.
inline constexpr int PriceColumnWidths[] = {150, 50};

} // namespace layout
