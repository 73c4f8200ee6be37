/*
 * A two-column table model over one module's offers, reading every cell straight from the document
 * on each call. The document sends offersAboutToChange and offersChanged for each edit; this model
 * maps them onto Qt's begin and end notifications for inserted, removed and reset rows, and onto
 * dataChanged for a set row. Each begin must be followed by its end before any view asks for the
 * new rows.
 */
#include "sheet/PriceListModel.h"

PriceListModel::PriceListModel(const CatalogDocument& document, int module, QObject* parent)
    : QAbstractTableModel(parent), document_(document), module_(module)
{
    // Connected while the model is built, so any handler connected later by its sheet runs after
    // the rows are already updated.
    connect(&document, &CatalogDocument::offersAboutToChange, this,
            [this](int changed, CatalogDocument::OfferEdit edit, int row) {
                if (changed == module_)
                    AboutToChange(edit, row);
            });
    connect(&document, &CatalogDocument::offersChanged, this,
            [this](int changed, CatalogDocument::OfferEdit edit, int row) {
                if (changed == module_)
                    Changed(edit, row);
            });
}

int PriceListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(Module().offers.size());
}

int PriceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PriceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // A vendor-only offer has no price cell: shown empty.
    const std::string_view cell = Module().offers.Field(static_cast<std::size_t>(index.row()), index.column());
    // Decodes the cell as UTF-8.
    return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Any section past the second gets an empty header.
    return section == 0 ? tr("Vendor") : section == 1 ? tr("Price") : QVariant();
}

void PriceListModel::AboutToChange(CatalogDocument::OfferEdit edit, int row)
{
    switch (edit) {
    case CatalogDocument::OfferEdit::Insert:
        // For an insert, row is the index the new offer will have.
        beginInsertRows({}, row, row);
        break;
    case CatalogDocument::OfferEdit::Remove:
        beginRemoveRows({}, row, row);
        break;
    case CatalogDocument::OfferEdit::Reset:
        beginResetModel();
        break;
    // A set row needs no notice before the change.
    case CatalogDocument::OfferEdit::Set:
        break;
    }
}

void PriceListModel::Changed(CatalogDocument::OfferEdit edit, int row)
{
    switch (edit) {
    case CatalogDocument::OfferEdit::Set:
        // Repaints both columns of the row, display role only.
        emit dataChanged(index(row, 0), index(row, 1), {Qt::DisplayRole});
        break;
    case CatalogDocument::OfferEdit::Insert:
        endInsertRows();
        break;
    case CatalogDocument::OfferEdit::Remove:
        endRemoveRows();
        break;
    case CatalogDocument::OfferEdit::Reset:
        endResetModel();
        break;
    }
}
