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
    filtered_ = true;
    invalidateRowsFilter();
}

void InfoSortFilter::ClearFilter()
{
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
    return !filtered_ || (row < shown_.size() && shown_[row]);
}

bool InfoSortFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = left.data().toString();
    const QString b = right.data().toString();
    // The view sorts descending by asking lessThan(right, left); an empty cell
    // must then count as the smallest to stay last, and equal cells must
    // compare by reversed file order to stay in file order.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const bool fileOrder = ascending ? left.row() < right.row() : left.row() > right.row();
    // A price cell that holds no number goes with the empty ones.
    std::optional<float> x, y;
    bool hasA = !a.isEmpty();
    bool hasB = !b.isEmpty();
    if (IsPriceColumn(left.column())) {
        x = hasA ? PriceOf(a) : std::nullopt;
        y = hasB ? PriceOf(b) : std::nullopt;
        hasA = x.has_value();
        hasB = y.has_value();
    }
    if (!hasA || !hasB)
        return hasA == hasB ? fileOrder : (hasA == ascending);
    if (x && y)
        return *x != *y ? *x < *y : fileOrder;
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : fileOrder;
}

void InfoSortFilter::SortOnHeaderClicks(QTreeView& list, InfoSortFilter& rows)
{
    QHeaderView* header = list.header();
    header->setSectionsClickable(true);
    header->setSortIndicatorClearable(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(false);
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, &rows,
                     [header, &rows](int column, Qt::SortOrder order) {
                         header->setSortIndicatorShown(column >= 0);
                         rows.sort(column, order);
                     });
}
