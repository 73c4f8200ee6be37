// The order and the filter of the Info list's rows: a view between the Info
// model and its list. By default neither is set and the rows are the modules
// in file order. Sorting and filtering change only what the list shows; the
// catalog, its summaries and saving never see them. Map a view row to its
// module with mapToSource.
#pragma once

#include <QSortFilterProxyModel>

#include <vector>

class QTreeView;

class InfoSortFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Shows only the modules marked true (indexed by module); ClearFilter
    // shows them all again.
    void SetFilter(std::vector<bool> shown);
    void ClearFilter();
    bool Filtered() const { return filtered_; }

    // The module of a row of the view, -1 for an invalid index.
    int ModuleAt(const QModelIndex& viewIndex) const;

    // Makes the list's column headers sort on click: first ascending, then
    // descending, then back to file order. No sort indicator is drawn while
    // the rows are in file order.
    static void SortOnHeaderClicks(QTreeView& list, InfoSortFilter& rows);

protected:
    // Price columns compare by the number rule of the summary, the others as
    // text without regard to case; an empty cell goes last in either order,
    // and equal cells keep file order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::vector<bool> shown_;
    bool filtered_ = false;
};
