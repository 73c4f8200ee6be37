/*
 * Stands between the Info model and its list, hiding rows by a per-module vector and sorting with
 * per-column keys held in a cache. KeysOf builds a column's keys on its first comparison;
 * RowsChanged refreshes cached keys of changed cells, and any reset, layout, row or column change
 * drops the whole cache. setSourceModel connects these before the base class connects its own
 * handlers. lessThan picks the keys by source row and Less puts empty cells last, compares prices
 * as numbers and other text without case, and breaks ties by file order. SortOnHeaderClicks ties
 * the header's indicator to sort.
 */
#include "info/InfoSort.h"

#include "info/InfoModel.h"

#include "catalog/Number.h"

#include <QHeaderView>
#include <QTreeView>

#include <optional>

namespace {

// A summary price as it was compared; none for a cell that holds no number
// (the summary never shows one, but a view must not fail on it).
std::optional<float> PriceOf(const QString& cell)
{
    try {
        return catalog::PriceValue(cell.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IsPriceColumn(int column)
{
    return column == InfoModel::LowPrice || column == InfoModel::HighPrice;
}

} // namespace

void InfoSortFilter::SetFilter(std::vector<bool> shown)
{
    shown_ = std::move(shown);
    // Filtering stays on even for an empty vector, which then hides every row; only ClearFilter
    // shows all again.
    filtered_ = true;
    invalidateRowsFilter();
}

void InfoSortFilter::ClearFilter()
{
    // Nothing to refilter when no filter is set.
    if (!filtered_)
        return;
    shown_.clear();
    filtered_ = false;
    invalidateRowsFilter();
}

int InfoSortFilter::ModuleAt(const QModelIndex& viewIndex) const
{
    const QModelIndex source = mapToSource(viewIndex);
    return source.isValid() ? source.row() : -1;
}

bool InfoSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto row = static_cast<std::size_t>(sourceRow);
    // While filtered, a row past the vector's end is hidden.
    return !filtered_ || (row < shown_.size() && shown_[row]);
}

InfoSortFilter::SortKey InfoSortFilter::KeyOf(const QModelIndex& cell)
{
    SortKey key;
    key.text = cell.data().toString();
    key.present = !key.text.isEmpty();
    // A price cell that holds no number goes with the empty ones; one that
    // does compares by its number alone.
    if (IsPriceColumn(cell.column())) {
        // The text is cleared so a price compares by its number alone; a price cell holding "n/a"
        // counts as empty.
        key.price = key.present ? PriceOf(key.text) : std::nullopt;
        key.present = key.price.has_value();
        key.text.clear();
    }
    return key;
}

InfoSortFilter::SortKey InfoSortFilter::KeyAt(int row, int column) const
{
    const auto* info = qobject_cast<const InfoModel*>(sourceModel());
    // Other source models, and non-price columns, go through the cell's displayed text.
    if (info == nullptr || !IsPriceColumn(column))
        return KeyOf(sourceModel()->index(row, column));
    SortKey key;
    key.price = info->PriceAt(row, column);
    key.present = key.price.has_value();
    return key;
}

const std::vector<InfoSortFilter::SortKey>& InfoSortFilter::KeysOf(int column) const
{
    const QAbstractItemModel* source = sourceModel();
    const int rows = source->rowCount();
    if (keys_.size() <= static_cast<std::size_t>(column))
        keys_.resize(static_cast<std::size_t>(column) + 1);
    std::vector<SortKey>& keys = keys_[static_cast<std::size_t>(column)];
    // A column's keys are rebuilt whenever their count differs from the rows: on the first sort
    // the vector is empty, so every row is read; with no rows nothing is.
    if (keys.size() != static_cast<std::size_t>(rows)) {
        keys.clear();
        keys.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            keys.push_back(KeyAt(row, column));
    }
    return keys;
}

void InfoSortFilter::RowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        // keys_ grows only up to the highest sorted column, so columns from here on have no cache
        // to refresh.
        if (static_cast<std::size_t>(column) >= keys_.size())
            break;
        std::vector<SortKey>& keys = keys_[static_cast<std::size_t>(column)];
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            if (static_cast<std::size_t>(row) < keys.size())
                keys[static_cast<std::size_t>(row)] = KeyAt(row, column);
    }
}

void InfoSortFilter::DropKeys()
{
    keys_.clear();
}

void InfoSortFilter::setSourceModel(QAbstractItemModel* source)
{
    for (const QMetaObject::Connection& connection : sourceConnections_)
        disconnect(connection);
    sourceConnections_.clear();
    DropKeys();
    // Connected before the base class connects its own handlers, so the keys
    // are current when it sorts the changed rows anew.
    if (source != nullptr) {
        sourceConnections_.push_back(
            connect(source, &QAbstractItemModel::dataChanged, this, &InfoSortFilter::RowsChanged));
        // Each connection is kept so a later setSourceModel can undo them before connecting to a
        // new model.
        const auto drop = [this, source](auto signal) {
            sourceConnections_.push_back(connect(source, signal, this, &InfoSortFilter::DropKeys));
        };
        drop(&QAbstractItemModel::modelReset);
        drop(&QAbstractItemModel::layoutChanged);
        drop(&QAbstractItemModel::rowsInserted);
        drop(&QAbstractItemModel::rowsRemoved);
        drop(&QAbstractItemModel::rowsMoved);
        drop(&QAbstractItemModel::columnsInserted);
        drop(&QAbstractItemModel::columnsRemoved);
        drop(&QAbstractItemModel::columnsMoved);
    }
    QSortFilterProxyModel::setSourceModel(source);
}

bool InfoSortFilter::Less(const SortKey& a, const SortKey& b, bool fileOrder) const
{
    // The view sorts descending by asking lessThan(right, left); an empty cell
    // must then count as the smallest to stay last, and equal cells must
    // compare by reversed file order to stay in file order.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    // Ascending with a empty and b present returns false, so the empty cell sorts after;
    // descending the view swaps the arguments and the true returned for an empty a again puts it
    // last. Two empty cells keep file order.
    if (!a.present || !b.present)
        return a.present == b.present ? fileOrder : (a.present == ascending);
    if (a.price && b.price)
        return *a.price != *b.price ? *a.price < *b.price : fileOrder;
    const int order = QString::compare(a.text, b.text, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : fileOrder;
}

bool InfoSortFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Descending, the view asks with the rows swapped, so the test is reversed to leave equal
    // cells in ascending row order.
    const bool fileOrder =
        sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
    const std::vector<SortKey>& keys = KeysOf(left.column());
    // The indexes here are source indexes, so their rows index the keys directly.
    return Less(keys[static_cast<std::size_t>(left.row())], keys[static_cast<std::size_t>(right.row())], fileOrder);
}

void InfoSortFilter::SortOnHeaderClicks(QTreeView& list, InfoSortFilter& rows)
{
    QHeaderView* header = list.header();
    header->setSectionsClickable(true);
    // Clearable makes the third click set column -1, and sort(-1) restores the source order.
    header->setSortIndicatorClearable(true);
    // Starts with no sort column, matching the file order the rows have by default.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(false);
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, &rows,
                     [header, &rows](int column, Qt::SortOrder order) {
                         // The indicator is hidden again whenever the order returns to file order.
                         header->setSortIndicatorShown(column >= 0);
                         rows.sort(column, order);
                     });
}
