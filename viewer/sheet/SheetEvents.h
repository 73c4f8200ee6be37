// What a module sheet tells the window it sits in. The window (TTek) handles
// these under the design's handler names; the sheet knows nothing more of it.
#pragma once

class ModuleSheet;

class SheetEvents {
public:
    // The memo's text changed (typed, pasted, undone).
    virtual void MemoChange(ModuleSheet& sheet) = 0;
    // A drag of the picture | side panel splitter, or of the memo | price
    // list splitter, ended.
    virtual void Splitter1Moved(ModuleSheet& sheet) = 0;
    virtual void Splitter2Moved(ModuleSheet& sheet) = 0;
    // A key pressed on the price list, as a virtual-key code (VirtualKey.h).
    virtual void ListKeyDown(ModuleSheet& sheet, int key) = 0;
    // The picture's panel changed size.
    virtual void ResizeImagePanel(ModuleSheet& sheet) = 0;
    // The sheet is being destroyed (dropped, or its window closes); its
    // controls are still whole, so its State can be kept.
    virtual void SheetDropped(ModuleSheet& sheet) = 0;

protected:
    ~SheetEvents() = default;
};
