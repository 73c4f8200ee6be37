// Grid lines between the cells of a report-style list: tree views draw none of
// their own.
#pragma once

#include <QStyledItemDelegate>

class QTreeView;

class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Sets up view as a report list: column headers, grid lines, whole-row single
// selection, no in-place editing, no sorting, no tree decoration.
void MakeReportList(QTreeView& view);
