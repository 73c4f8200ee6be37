#include "sheet/PriceListModel.h"

PriceListModel::PriceListModel(catalog::Catalog& catalog, int module, QObject* parent)
    : QAbstractTableModel(parent), catalog_(catalog), module_(module)
{
}

int PriceListModel::rowCount(const QModelIndex& parent) const
{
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
    return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

QVariant PriceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? tr("Vendor") : section == 1 ? tr("Price") : QVariant();
}

void PriceListModel::SetOffer(int row, const std::string& vendor, const std::string& price)
{
    catalog_.SetOffer(module_, row, vendor, price);
    emit dataChanged(index(row, 0), index(row, 1), {Qt::DisplayRole});
}

int PriceListModel::AddOffer(const std::string& vendor, const std::string& price)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    catalog_.AddOffer(module_, vendor, price);
    endInsertRows();
    return row;
}

void PriceListModel::DeleteOffer(int row)
{
    beginRemoveRows({}, row, row);
    catalog_.DeleteOffer(module_, row);
    endRemoveRows();
}

void PriceListModel::Reload()
{
    beginResetModel();
    endResetModel();
}
