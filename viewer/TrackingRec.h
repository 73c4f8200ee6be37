// The record of one module sheet. Records are made by TTek::CreateTab, linked
// in the order of the component list's "Tab" records, and live as long as the
// catalog window; they refer to the sheet's controls without owning them.
#pragma once

#include "catalog/CatalogPaths.h"
#include "catalog/TextEncoding.h"

#include <cstdint>
#include <string>

class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class PictureView;

struct TrackingRec {
    TrackingRec* Next = nullptr;
    PictureView* Image = nullptr;
    QPlainTextEdit* Memo = nullptr;
    // Rows: column 0 the vendor, column 1 the price cell, columns 2.. the extra
    // fields (kept in the item, not shown). A row's sub-item count is its
    // item's columnCount() - 1, so a vendor-only row has no price cell at all.
    QTreeWidget* PriceList = nullptr;
    QWidget* ModuleSheet = nullptr;
    QTreeWidgetItem* InfoItem = nullptr;
    QWidget* CategorySheet = nullptr;
    bool PricesChanged = false;
    bool DescriptionChanged = false;
    std::int32_t AspectRatio = 0;
    std::string PictureFile;
    std::string PricesFile;
    std::string DescriptionFile;
    QWidget* Splitter1 = nullptr; // handle between ImagePanel and SidePanel
    QWidget* Splitter2 = nullptr; // handle between Memo and PriceList
    QWidget* ImagePanel = nullptr;
    QWidget* SidePanel = nullptr;

    // Beyond the design's fields:
    std::string ModuleName;      // the "Tab" record's second field, as bytes
    bool NamesFiles = true;      // false when the name cannot form a file path
    catalog::TextEncoding DescriptionEncoding = catalog::TextEncoding::Utf8; // as read; a new file is UTF-8
    catalog::TextEncoding PricesEncoding = catalog::TextEncoding::Utf8;
};
