// One module's sheet: its picture on the left; on the right its description
// memo above its price list, with a splitter between each pair. The sheet
// owns its controls and shows what the catalog model holds for its module; it
// is built when first shown and may be dropped and built again, so whatever a
// user typed into the memo goes to the model (CommitMemo) before it is
// dropped or saved.
#pragma once

#include <QWidget>

class PictureView;
class PriceListModel;
class QPlainTextEdit;
class QSplitterHandle;
class QTreeView;
class SheetSplitter;
class TTek;

class ModuleSheet : public QWidget {
    Q_OBJECT

public:
    // Builds the controls for the window's module (an index into its model)
    // and fills them from the model; sidePanelWidth and memoHeight are the
    // window's splitter levels. Nothing is marked as edited.
    ModuleSheet(TTek& window, int module, int sidePanelWidth, int memoHeight);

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

    // Puts the memo's text into the model if it was typed into since the
    // last commit.
    void CommitMemo();

    // The selected price row, -1 for none.
    int SelectedRow() const;
    // Makes row the one selected row (and the current one for the arrow keys)
    // without scrolling the list to it; -1 clears the selection.
    void SelectRow(int row);

protected:
    // Routes the controls' events to the window's handlers: a key press on the
    // price list to ListKeyDown, a resize of the image panel to
    // ResizeImagePanel, Shift+Return in the memo as a plain line break.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTek& window_;
    int module_;
    bool pricesEditable_ = true;
    bool memoEdited_ = false;
};
