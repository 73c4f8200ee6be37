// window/: the catalog window, TTek, with its handlers split by concern over
// this folder's files, and saving at close, session end and termination. It
// uses every other folder of the viewer; nothing outside it includes Main.h.
//
// The catalog window: one "Info" page listing every module, then one page per
// category holding the module sheets. The window holds the catalog as a
// document (document/CatalogDocument.h), the one way to change it; its pages
// are views that follow the document's signals, built when first shown:
// a category page fills its module tabs when first shown, a module sheet is
// built when it first comes to the front, and sheets out of sight may be
// dropped and built again. The handlers keep the design's names and only turn
// input into document calls; their bodies are split by concern over Main.cpp
// (start-up, pages, the window's events), SheetLayout.cpp (picture
// fitting, splitters), PriceEditing.cpp (the price list keys) and Saving.cpp
// (writing changed files); a sheet's controls are sheet/ModuleSheet, which
// calls these handlers through SheetEvents. The charts, export and printing
// (Charts.cpp, CatalogExport.cpp) are reached from context menus only
// (ContextMenus.cpp), so the window looks the same without them.
#pragma once

#include "document/CatalogDocument.h"

#include "catalog/Catalog.h"
#include "sheet/MemoEdit.h"
#include "sheet/SheetEvents.h"
#include "sheet/SheetState.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class FindBar;
namespace report {
struct Captions;
}

class InfoModel;
class InfoSortFilter;
class ModuleSheet;
class PageControl;
class PhotoWindow;
class QFileDialog;
class QPrintDialog;
class QTreeView;
class TEditVendor;

class TTek : public QWidget, public SheetEvents {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate with the program's arguments
    // (without the program name), as bytes: a path reaches the catalog
    // exactly as given, whatever its encoding. An error while reading the
    // catalog is reported and the window keeps what was read before it.
    explicit TTek(const std::vector<std::string>& arguments, QWidget* parent = nullptr);
    // The same with the arguments as text, turned into paths by ui::PathBytes.
    explicit TTek(const QStringList& arguments, QWidget* parent = nullptr);
    ~TTek() override;

    // The catalog: everything read, every edit, what saving writes. Every
    // change goes through Document; Model is the catalog it holds, to read.
    CatalogDocument Document;
    const catalog::Catalog& Model = Document.Catalog();

    // Controls and state, named as in the design.
    PageControl* Page = nullptr;
    QWidget* TabInfo = nullptr;
    QTreeView* InfoList = nullptr;
    InfoModel* Info = nullptr;
    // What InfoList shows of Info: file order until a header is clicked, all
    // rows unless the find bar filters them. Its rows map to modules through
    // InfoView->ModuleAt.
    InfoSortFilter* InfoView = nullptr;
    // Hidden until Ctrl+F.
    FindBar* Find = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    std::string CatalogFile;
    std::string CatalogDir;
    // The vendor dialog, created hidden right after this window (main.cpp).
    TEditVendor* EditVendor = nullptr;

    // The most characters a description memo takes; a longer description
    // fails with EInvalidOperation ("Text exceeds memo capacity").
    static constexpr int MemoCapacity = sheet::MemoCapacity;
    // Caption of the category page made for "Tab" records that come before
    // any "Page" record.
    static constexpr const char* UnfiledCategory = QT_TR_NOOP("Modules");
    // How many module sheets, and category pages, stay built while out of
    // sight before the least recently shown are dropped.
    static constexpr int KeptSheets = 16;
    static constexpr int KeptCategories = 8;

    // Runs the open dialog and returns the chosen path, empty when cancelled.
    // Tests replace it so no dialog waits on a human.
    static std::function<QString(QFileDialog&)> RunOpenDialog;

    // Asks what to do with a changed file that another program changed on
    // disk since it was read (see catalog::ConflictChoice). Tests replace it.
    static std::function<catalog::ConflictChoice(TTek&, const catalog::Module&, const catalog::ModuleFile&)>
        AskConflict;

    // Start-up (Main.cpp): chooses and reads the component list into Model.
    void FormCreate(const std::vector<std::string>& arguments);
    // The page of a category (its module tabs filled) and the sheet of a
    // module, built when first needed.
    QWidget* CreatePage(int category);
    ModuleSheet* CreateTab(int module);
    void InfoListDblClick();
    void MemoChange(ModuleSheet& sheet) override;
    // Keeps what the sheet's controls show beyond the model, for when the
    // module's sheet is built again (CreateTab).
    void SheetDropped(ModuleSheet& sheet) override;

    // Brings a module's sheet and its category page to the front, building
    // them if needed; returns the sheet.
    ModuleSheet* ShowModule(int module);
    // The built sheet of a module, or null.
    ModuleSheet* Sheet(int module) const;
    // The page index in Page of a category's page (Info is 0).
    static int PageIndexOf(int category) { return category + 1; }

    // The module's picture in the window for looking at photographs
    // (PhotoBrowsing.cpp); Left and Right there walk its category's pictures.
    void OpenPhoto(int module);
    // That window once opened (null before, or once it was closed).
    PhotoWindow* Photo() const;

    // The module's price list counts as edited although its rows did not
    // change (a vendor dialog cancelled): marked changed and summarised anew.
    void PriceListChange(int module);
    // Fitting and splitters (SheetLayout.cpp).
    void ResizeImagePanel(ModuleSheet& sheet) override;
    void Splitter1Moved(ModuleSheet& sheet) override;
    void Splitter2Moved(ModuleSheet& sheet) override;

    // Price list keys (PriceEditing.cpp). key is the virtual-key code (see
    // VirtualKey.h): Return, Insert, Delete; anything else is ignored, and so
    // is every key on a list whose file was not read whole.
    void ListKeyDown(ModuleSheet& sheet, int key) override;
    // Each is true when it edited the offers, false when it did nothing (no
    // row selected, the dialog cancelled).
    bool EditListEntry(ModuleSheet& sheet);
    bool InsertListEntry(ModuleSheet& sheet);
    bool DeleteListEntry(ModuleSheet& sheet);

    // Saving (Saving.cpp). Writes every changed description and price file in
    // module order; throws the first failure (the walk stops there). False
    // when the user cancelled at a conflict.
    bool FormClose();
    // Ctrl+S: the same walk, questions and errors, but the window stays
    // open. A file written has its change flag cleared, so the next save or
    // close writes only what was edited since; the journal keeps only what
    // is still unsaved. Throws the first failure; false when cancelled.
    bool SaveEdits();
    // Whether the walk under way is closing the window (its question says so).
    bool Closing() const { return closing_; }
    // Every typed memo text into the model, for saving or reading it.
    void CommitSheets();

    // The context menus (ContextMenus.cpp): the Info list's, and a sheet's
    // price list's.
    void AddInfoListMenu();
    void AddPriceListMenu(ModuleSheet& sheet);
    // Windows of their own over the model, raised when already open: every
    // module's price range, one module's offers.
    void ShowPriceChart();
    void ShowOffersChart(int module);
    // The Info list's rows in file order as CSV (catalog::SummaryCsv) to a
    // file the user names, proposed beside the catalog. Throws EFCreateError
    // or EWriteError when it cannot be written.
    void ExportSummaryCsv();
    // The whole catalog as a report, to a printer the user picks, or to a
    // PDF file the user names (through the atomic replace, as is a printer's
    // PDF file). Long work shows progress with Stop (ui::LongWork); a stop
    // writes nothing. Throws EFCreateError when the output cannot be opened,
    // EWriteError when it could not be written whole.
    void PrintCatalog();
    void ExportCatalogPdf();

    // Run the save dialog (the chosen path, empty when cancelled) and the
    // print dialog (true to print). Tests replace them.
    static std::function<QString(QFileDialog&)> RunSaveDialog;
    static std::function<bool(QPrintDialog&)> RunPrintDialog;

    // The splitter levels every sheet is built with and kept at.
    int SidePanelLevel;
    int MemoLevel;

protected:
    // Runs FormClose; an error it reports, or a cancel, keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    // A double-click on the Info list goes to InfoListDblClick.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Re-reads the decimal separator when the locale changes.
    void changeEvent(QEvent* event) override;
    // At the first show, sizes the window so that its outer bounds, frame
    // included, are the design's start size.
    void showEvent(QShowEvent* event) override;

private:
    // Ctrl+Z and its redo keys, over the document's undo stack.
    void AddUndoKeys();
    // Ctrl+S, over SaveEdits.
    void AddSaveKey();
    // Keeps the number of built sheets and category pages bounded.
    void SheetShown(int module);
    void CategoryShown(int category);
    void DropCategory(int category);
    // Warms the picture cache with the pictures of the sheets beside a
    // module's in its category, at the size they will be drawn at (the
    // module's sheet must be built and laid out).
    void PrefetchNeighbours(int module);
    // Starts decoding a module's picture for an image panel of that size.
    void PrefetchPicture(int module, QSize panel);
    // The next module with a picture step (-1 or +1) tabs from module in its
    // category, or -1.
    int NeighbourWithPicture(int module, int step) const;
    // Before a module's sheet comes to the front: what was typed into the
    // sheets of modules sharing its files goes to the document, which every
    // built sheet of them follows.
    void ShowSharedText(int module);
    // Asks for a file to write through RunSaveDialog; empty when cancelled.
    std::string AskSavePath(const QString& caption, const QString& filter, const QString& suffix);
    report::Captions ReportCaptions();

    std::vector<ModuleSheet*> sheets_;   // per module, null while not built
    std::vector<int> categoryCurrent_;   // the module tab in front, per category
    std::vector<int> categoryScroll_;    // the module tabs' scroll offset, per category dropped
    std::list<int> shownSheets_;         // built sheets, most recently shown first
    std::list<int> shownCategories_;     // built category pages, likewise
    std::vector<int> tabOf_;             // per module, its tab in its category
    QPointer<PhotoWindow> photo_;
    int photoModule_ = -1; // the module whose picture photo_ shows
    QSize panelSize_;                    // the image panel of the sheet laid out last
    int showing_ = -1;                   // the module ShowModule brings to the front, while it does
    std::unordered_map<int, SheetState> sheetStates_; // per module whose sheet was dropped
    bool framed_ = false;                // sized for its frame (showEvent)
    bool closing_ = false;               // FormClose is saving
};
