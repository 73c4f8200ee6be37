// The order and the filter of the Info list's rows: a view between the Info
// model and its list. By default neither is set and the rows are the modules
// in file order. Sorting and filtering change only what the list shows; the
// catalog, its summaries and saving never see them. Map a view row to its
// module with mapToSource.
#pragma once

#include <QSortFilterProxyModel>

#include <optional>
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

    // Keeps the sort keys of the new model's rows up to date with it.
    void setSourceModel(QAbstractItemModel* source) override;

protected:
    // Price columns compare by the number rule of the summary, the others as
    // text without regard to case; an empty cell goes last in either order,
    // and equal cells keep file order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // What a cell is compared by: its text, and for a price column its value.
    struct SortKey {
        QString text;
        std::optional<float> price;
        bool present = false; // an empty cell, or a price cell without a number, is not
    };
    static SortKey KeyOf(const QModelIndex& cell);
    // The key of a source cell; a price cell of the Info model straight from
    // its summary.
    SortKey KeyAt(int row, int column) const;
    bool Less(const SortKey& a, const SortKey& b, bool fileOrder) const;

    // The keys of a column by source row, read on its first sort and kept:
    // a header click then sorts without reading a cell. A changed row's keys
    // are read again before the rows are sorted anew; a change of the rows
    // themselves drops them all.
    const std::vector<SortKey>& KeysOf(int column) const;
    void RowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void DropKeys();
    mutable std::vector<std::vector<SortKey>> keys_;
    std::vector<QMetaObject::Connection> sourceConnections_;
    std::vector<bool> shown_;
    bool filtered_ = false;
};
