// info/: the Info page's item model over the catalog, and its sort and find
// filter. It uses the catalog model and sheet/'s texts.
//
// The Info list's rows: one per module in file order, its name with a check
// mark, then the summary's low price, low vendor, high price and high vendor.
// A view over the document that follows its summaries and pictures; the check marks are the list's own (set for
// a module whose picture was loaded, free for the user to toggle, read by
// nothing).
#pragma once

#include "document/CatalogDocument.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

class InfoModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ModuleColumn, LowPrice, LowVendor, HighPrice, HighVendor, ColumnCount };

    // Over the document as loaded; rows follow its summaries, and a module
    // given a new picture is checked.
    explicit InfoModel(const CatalogDocument& document, QObject* parent = nullptr);

    // Without the base's two virtual calls: a sort asks for two indexes at
    // every comparison.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The number a price cell shows, read from the catalog's summary without
    // making the cell's text; none for an empty cell or one without a number.
    // A first sort by price over many modules is then a parse per row.
    std::optional<float> PriceAt(int row, int column) const;

private:
    // The module's row shows its current summary.
    void ModuleChanged(int module);

    const catalog::Catalog& catalog_;
    std::vector<bool> checked_;
};
