// Grid lines between the cells of a report-style list: tree views draw none of
// their own.
#pragma once

#include <QCache>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTextLayout>

class QTreeView;

class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A cell's text laid out for drawing: shaping is most of a repaint, and
    // a list shows the same texts again as it is sorted back and forth or
    // scrolled.
    struct Shaped {
        QTextLayout layout; // the text as drawn, elided where it does not fit
        int height = 0;     // of the whole text's line, which places it
        bool single = true; // false: the text takes more than one line
    };

private:
    // The texts shaped last, by their width, alignment and text, for the font
    // they were shaped in.
    mutable QCache<QString, Shaped> shaped_ {1024};
    mutable QFont shapedFont_;
};

// Sets up view as a report list: column headers, grid lines, whole-row single
// selection, no in-place editing, no sorting, no tree decoration.
void MakeReportList(QTreeView& view);
