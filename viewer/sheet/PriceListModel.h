// A module sheet's price list: one row per offer, the columns "Vendor" and
// "Price". The extra fields of an offer stay in the catalog model, not shown.
// A view over the model; the editing keys change the model's offers through
// it, so the list follows every change.
#pragma once

#include "catalog/Catalog.h"

#include <QAbstractTableModel>

class PriceListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    PriceListModel(catalog::Catalog& catalog, int module, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The catalog's offer editing (see catalog::Catalog), shown at once.
    void SetOffer(int row, const std::string& vendor, const std::string& price);
    int AddOffer(const std::string& vendor, const std::string& price);
    void DeleteOffer(int row);
    // Shows the offers anew after they changed other than through this list.
    void Reload();

private:
    const catalog::Module& Module() const { return catalog_.At(module_); }

    catalog::Catalog& catalog_;
    int module_;
};
