/*
 * Presents the catalog's modules as a five-column table whose row is the module index. The name
 * column carries a check state kept in checked_, seeded from HasPicture and set again on
 * pictureChanged; the other four columns read the catalog's summary cells afresh on each data
 * call, and summaryChanged only tells views to read them again. PriceAt gives the sort proxy a
 * price parsed straight from the summary.
 */
#include "info/InfoModel.h"

#include "sheet/SheetText.h"

#include "catalog/Number.h"

#include <string>

InfoModel::InfoModel(const CatalogDocument& document, QObject* parent)
    : QAbstractTableModel(parent), catalog_(document.Catalog()), checked_(catalog_.modules.size())
{
    for (std::size_t module = 0; module < catalog_.modules.size(); ++module)
        checked_[module] = catalog_.modules[module].HasPicture();
    connect(&document, &CatalogDocument::summaryChanged, this, &InfoModel::ModuleChanged);
    // Goes through setData so the dataChanged for the check role reaches views and the sort proxy.
    connect(&document, &CatalogDocument::pictureChanged, this,
            [this](int module) { setData(index(module, ModuleColumn), Qt::Checked, Qt::CheckStateRole); });
}

QModelIndex InfoModel::index(int row, int column, const QModelIndex& parent) const
{
    // Bounds are checked here directly; a table has no children, so any valid parent yields an
    // invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= catalog_.ModuleCount() || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

int InfoModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : catalog_.ModuleCount();
}

int InfoModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InfoModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int module = index.row();
    if (role == Qt::CheckStateRole && index.column() == ModuleColumn)
        return checked_[static_cast<std::size_t>(module)] ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == ModuleColumn)
        return sheet::CaptionText(catalog_.At(module).name, catalog_.encoding);
    // Summary cells are offset by one from the columns: LowPrice (1) reads cell 0, HighVendor (4)
    // reads cell 3.
    const std::string_view cell = catalog_.SummaryCell(module, index.column() - 1);
    return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

bool InfoModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != ModuleColumn || role != Qt::CheckStateRole)
        return false;
    // Anything but Checked, PartiallyChecked included, clears the mark.
    checked_[static_cast<std::size_t>(index.row())] = value.value<Qt::CheckState>() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags InfoModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ModuleColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant InfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // "Low " ends in a blank, as the list has always shown it.
    static const char* const headers[] = {QT_TR_NOOP("Module"), QT_TR_NOOP("Low "), QT_TR_NOOP("Low Vendor"),
                                          QT_TR_NOOP("High"), QT_TR_NOOP("High Vendor")};
    // Translated on each call, so the current translation is used.
    return section >= 0 && section < ColumnCount ? tr(headers[section]) : QVariant();
}

void InfoModel::ModuleChanged(int module)
{
    // Only the four summary columns; the name and its check mark do not change with the summary.
    emit dataChanged(index(module, LowPrice), index(module, HighVendor), {Qt::DisplayRole});
}

std::optional<float> InfoModel::PriceAt(int row, int column) const
{
    if (row < 0 || row >= catalog_.ModuleCount() || (column != LowPrice && column != HighPrice))
        return std::nullopt;
    const std::string_view cell = catalog_.SummaryCell(row, column - 1);
    // An empty cell skips the parse; text that PriceValue rejects by throwing also gives none.
    if (cell.empty())
        return std::nullopt;
    try {
        return catalog::PriceValue(std::string(cell));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
