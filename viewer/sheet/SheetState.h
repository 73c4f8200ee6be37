// What only a module sheet's widgets know, and the model does not: kept per
// module while its sheet is dropped, and given back when the sheet is built
// again (ModuleSheet::State, ModuleSheet::Restore). The memo's undo history is
// not kept.
#pragma once

#include <QSize>

struct SheetState {
    int selectedRow = -1; // the price list's selected row, -1 for none
    // The memo's caret and the other end of its selection, as positions in
    // its text, and the first line it shows.
    int memoCursor = 0;
    int memoAnchor = 0;
    int memoScroll = 0;
    // The price list's scroll positions and its two column widths (0: as
    // built).
    int priceScrollX = 0;
    int priceScrollY = 0;
    int priceColumns[2] = {0, 0};
    // The image control's size once drawn, for a square picture, which keeps
    // the size it was first given; empty otherwise.
    QSize image;

    // A sheet left as it was built: nothing worth keeping.
    bool operator==(const SheetState&) const = default;
};
