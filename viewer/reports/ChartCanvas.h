// The drawing surface both chart windows share: rows, each a bar from a low to
// a high value over a price axis, with a label beside it. When the rows are
// thinner than a label they become a dense band (each pixel the union of its
// rows' ranges) whose names come on hover and by zooming: the wheel, + and -,
// or a vertical drag over the rows to look at.
//
// Keys: Up, Down, Page Up, Page Down, Home and End move the current row,
// Return activates it, + and - zoom. A click activates the row under it. To
// assistive technology the canvas is a table of the rows' cells.
#pragma once

#include "catalog/ChartScale.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class ChartCanvas : public QWidget {
    Q_OBJECT

public:
    struct Row {
        QString label;
        double low = 0;
        double high = 0;
    };

    explicit ChartCanvas(QWidget* parent = nullptr);

    // Replaces the rows; the zoom stays where it fits, the current row goes to
    // current (-1: none).
    void SetRows(std::vector<Row> rows, int current = -1);
    const std::vector<Row>& Rows() const { return rows_; }
    QStringList Labels() const;

    void SetTitle(const QString& title);
    // The accessible table's column names.
    void SetColumns(const QStringList& columns);
    QStringList Columns() const { return columns_; }
    // Bars grow from zero, and the axis includes it.
    void SetFromZero(bool fromZero);

    // Called with a row under the pointer, for its tooltip.
    std::function<QString(int row)> toolTip;
    // Called when a row is clicked or Return is pressed on it.
    std::function<void(int row)> activated;
    // What the accessible table shows in a row's cell (column 0 by default
    // the label), asked only when assistive technology reads it.
    std::function<QString(int row, int column)> cellText;
    QString CellText(int row, int column) const;

    int CurrentRow() const { return current_; }
    void SetCurrentRow(int row);

    // Logarithmic only when every value is above zero; otherwise linear.
    bool Logarithmic() const;
    void SetLogarithmic(bool logarithmic);
    bool CanBeLogarithmic() const;
    catalog::AxisScale Scale() const;

    // The rows shown: [FirstShown(), FirstShown() + ShownCount()).
    int FirstShown() const { return first_; }
    int ShownCount() const { return count_; }
    void ShowRows(int first, int count);
    void ZoomIn(int around = -1);
    void ZoomOut(int around = -1);
    void ShowAll();
    // Rows thinner than a label.
    bool Dense() const;

    // Where a row's bar is drawn, in the canvas; empty when the row is not
    // shown or shares its pixel with others.
    QRect BarRect(int row) const;
    // The row under a point, -1 for none. In the dense band, the pixel's row
    // whose bar the point is over, else the pixel's first.
    int RowAt(QPoint point) const;
    // Every row drawn on the pixel row at y.
    std::pair<int, int> RowsAtY(int y) const;

    QSize sizeHint() const override;

signals:
    // The zoom or the first row shown changed.
    void ShownChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Geometry {
        QRect plot;       // where bars go
        QRect labels;     // the column of names
        int axisTop = 0;  // the captions' line
        double pitch = 0; // pixels per row
        bool dense = false;
    };
    Geometry Layout() const;
    catalog::AxisScale ScaleFor(int width) const;
    int X(const Geometry& geometry, const catalog::AxisScale& scale, double value) const;
    int RowTop(const Geometry& geometry, int row) const;
    std::pair<int, int> RowsAtY(const Geometry& geometry, int y) const;
    // The label cut to width, measured once.
    QString Fitted(const QString& label, int width) const;
    int LabelPitch() const;
    void Measure();
    void KeepVisible(int row);
    QString DenseToolTip(int first, int end) const;
    void Announce();

    std::vector<Row> rows_;
    QString title_;
    QStringList columns_;
    bool fromZero_ = false;
    bool logarithmic_ = false;
    double low_ = 0, high_ = 0; // of every row
    int labelWidth_ = 0;        // the widest label
    QHash<QString, int> widths_; // of the labels measured, so a refresh measures only new ones
    int current_ = -1;
    int hover_ = -1;
    int first_ = 0, count_ = 0;
    int wheel_ = 0; // wheel angle not yet turned into a zoom step
    QPoint pressed_;
    bool dragging_ = false;
    int dragTo_ = -1;
};
