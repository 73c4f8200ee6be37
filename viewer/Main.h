// The catalog window: one "Info" page listing every module, then one page per
// category holding the module sheets. The handlers keep the design's names;
// their bodies are split by concern over Main.cpp (building, summary,
// fitting, splitters), PriceEditing.cpp (the price list keys) and Saving.cpp
// (writing changed files on close and at session end).
#pragma once

#include "TrackingRec.h"

#include <QStringList>
#include <QWidget>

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

    // Start-up (Main.cpp).
    void FormCreate(const QStringList& arguments);
    void CreatePage(const std::string& name);
    void CreateTab(const std::string& name);
    void InfoListDblClick();
    void MemoChange(QObject* sender);

    // Summary, fitting, splitters (Main.cpp).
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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
