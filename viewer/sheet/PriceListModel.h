// A module sheet's price list: one row per offer, the columns "Vendor" and
// "Price". The extra fields of an offer stay in the catalog model, not shown.
// A view over the document: it follows every change of its module's offers,
// however made (this list, a sheet sharing the file, undo, recovery).
#pragma once

#include "document/CatalogDocument.h"

#include <QAbstractTableModel>

class PriceListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    PriceListModel(const CatalogDocument& document, int module, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void AboutToChange(CatalogDocument::OfferEdit edit, int row);
    void Changed(CatalogDocument::OfferEdit edit, int row);
    const catalog::Module& Module() const { return document_.Catalog().At(module_); }

    const CatalogDocument& document_;
    int module_;
};
