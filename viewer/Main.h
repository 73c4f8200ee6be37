// The catalog window: one "Info" page listing every module, then one page per
// category holding the module sheets. The handlers keep the design's names;
// their bodies are split by concern over Main.cpp (start-up, category pages,
// the window's events), ModuleSheet.cpp (building and loading a module sheet),
// PriceSummary.cpp (the Info row's summary), SheetLayout.cpp (picture fitting,
// splitters), PriceEditing.cpp (the price list keys) and Saving.cpp (writing
// changed files on close and at session end).
#pragma once

#include "TrackingRec.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QFileDialog;
class TEditVendor;

class TTek : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate with the program's arguments
    // (without the program name). An error while reading the catalog is
    // reported and the window keeps what was built.
    explicit TTek(const QStringList& arguments, QWidget* parent = nullptr);
    ~TTek() override;

    // Controls and state, named as in the design.
    QTabWidget* Page = nullptr;
    QWidget* TabInfo = nullptr;
    QTreeWidget* InfoList = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    TrackingRec* FirstModule = nullptr;
    TrackingRec* LastModule = nullptr;
    QTabWidget* CategoryPages = nullptr;
    std::string CatalogFile;
    std::string CatalogDir;
    // The vendor dialog, created hidden right after this window (main.cpp).
    TEditVendor* EditVendor = nullptr;
    // How the component list's bytes are shown (captions, category names).
    catalog::TextEncoding CatalogEncoding = catalog::TextEncoding::Utf8;

    // The most characters a description memo takes; a longer description
    // fails with EInvalidOperation ("Text exceeds memo capacity").
    static constexpr int MemoCapacity = 4 * 1024 * 1024;
    // Caption of the category page made for "Tab" records that come before
    // any "Page" record.
    static constexpr const char* UnfiledCategory = "Modules";

    // Runs the open dialog and returns the chosen path, empty when cancelled.
    // Tests replace it so no dialog waits on a human.
    static std::function<QString(QFileDialog&)> RunOpenDialog;

    // Start-up (Main.cpp; CreateTab and MemoChange in ModuleSheet.cpp).
    void FormCreate(const QStringList& arguments);
    void CreatePage(const std::string& name);
    void CreateTab(const std::string& name);
    void InfoListDblClick();
    void MemoChange(QObject* sender);

    // Summary (PriceSummary.cpp), fitting and splitters (SheetLayout.cpp).
    void PriceListChange(QTreeWidget* priceList);
    void ResizeImagePanel(QWidget* panel);
    void Splitter1Moved(QObject* splitter);
    void Splitter2Moved(QObject* splitter);

    // Price list keys (PriceEditing.cpp). key is the virtual-key code:
    // 13 Return, 45 Insert, 46 Delete; anything else is ignored.
    void ListKeyDown(QTreeWidget* priceList, int key);
    void EditListEntry(QTreeWidget* priceList);
    void InsertListEntry(QTreeWidget* priceList);
    void DeleteListEntry(QTreeWidget* priceList);

    // Saving (Saving.cpp). Writes every changed description and price file in
    // chain order; throws the first failure (the walk stops there).
    void FormClose();

    // The record a sheet control refers to (its back-reference), or null.
    static TrackingRec* RecordOf(const QObject* control);
    // The record of an Info row (the row's data), or null.
    static TrackingRec* RecordOfItem(const QTreeWidgetItem* item);

protected:
    // Runs FormClose; an error it reports keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    // Routes the sheets' events to their handlers: a key press on a price
    // list to ListKeyDown with its virtual-key code (modifiers ignored), a
    // resize of an image panel to ResizeImagePanel, a double-click on the Info
    // list to InfoListDblClick. Errors go to the error report.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Re-reads the decimal separator when the locale changes.
    void changeEvent(QEvent* event) override;
};
