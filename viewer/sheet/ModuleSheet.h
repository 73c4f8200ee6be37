// sheet/: one module's sheet and its parts -- the price list's item model,
// the splitters, grid lines, picture fitting, the texts between the model's
// bytes and the widgets, the vendor dialog and the window's fixed geometry.
// It uses the catalog model, tabs/ and pictures/; it reaches the window only
// through SheetEvents.
//
// One module's sheet: its picture on the left; on the right its description
// memo above its price list, with a splitter between each pair. The sheet
// owns its controls and shows what the document holds for its module,
// following its changes however they are made; it is built when first shown
// and may be dropped and built again, so whatever a user typed into the memo
// goes to the document (CommitMemo) before it is dropped or saved.
#pragma once

#include "sheet/SheetEvents.h"
#include "sheet/SheetState.h"

#include <QWidget>

class PictureView;
class PriceListModel;
class QPlainTextEdit;
class QSplitterHandle;
class QTreeView;
class SheetSplitter;
class CatalogDocument;

class ModuleSheet : public QWidget {
    Q_OBJECT

public:
    // Builds the controls for a module (an index into the document's catalog)
    // and fills them from it; sidePanelWidth and memoHeight are the window's
    // splitter levels. Nothing is marked as edited. The controls' events go to
    // events.
    ModuleSheet(SheetEvents& events, CatalogDocument& document, int module, int sidePanelWidth, int memoHeight);
    // Tells events (SheetDropped) while every control is still whole.
    ~ModuleSheet() override;

    int Module() const { return module_; }

    // Controls, named as in the design.
    QWidget* SidePanel = nullptr;
    QSplitterHandle* Splitter1 = nullptr; // between ImagePanel and SidePanel
    QWidget* ImagePanel = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QSplitterHandle* Splitter2 = nullptr; // between Memo and PriceList
    QTreeView* PriceList = nullptr;
    PictureView* Image = nullptr;
    PriceListModel* Prices = nullptr;

    SheetSplitter* VerticalSplitter() const;   // holds Splitter1
    SheetSplitter* HorizontalSplitter() const; // holds Splitter2

    // False when the price file was not read whole: the list is read-only.
    bool PricesEditable() const { return pricesEditable_; }

    // Puts the memo's text into the document if it was typed into since the
    // last commit.
    void CommitMemo();

    // The selected price row, -1 for none.
    int SelectedRow() const;
    // Makes row the one selected row (and the current one for the arrow keys)
    // without scrolling the list to it; -1 clears the selection.
    void SelectRow(int row);

    // What the controls show beyond the model (see SheetState), and giving it
    // back to a sheet just built; what no longer fits (a row or a position
    // past the end) is left as built. The scroll positions are applied once
    // the sheet is first laid out.
    SheetState State() const;
    void Restore(const SheetState& state);

protected:
    // Routes the controls' events to the window's handlers (SheetEvents): a key press on the
    // price list to ListKeyDown, a resize of the image panel to
    // ResizeImagePanel, Shift+Return in the memo as a plain line break.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows what the document now holds after an edit made elsewhere (a
    // sheet sharing the files, undo, recovery): the description unless the
    // memo has typing not yet committed, the picture. The selected row and
    // the caret stay where they were, as far as the new rows or text allow.
    void FollowDescription();
    void FollowPicture();
    void SetMemoSelection(int anchor, int cursor);
    SheetEvents& events_;
    CatalogDocument& document_;
    int keptRow_ = -1; // the selected row while the rows change
    int module_;
    bool pricesEditable_ = true;
    bool memoEdited_ = false;
    bool fillingMemo_ = false;
    QSize keptImage_;       // the image control's size before this sheet was built, if drawn then
    bool scrollPending_ = false; // Restore's scroll positions wait for the first layout
    SheetState restored_;
};
