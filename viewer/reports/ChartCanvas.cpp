/*
 * Draws each row as a bar between its low and high values on a price axis, with its name to the
 * left, and exposes the rows to assistive technology as a table. Measure keeps the value range and
 * the widest name, caching name widths. Layout works out the plot, name column and row pitch again
 * from the current font and size on every call, and RowTop, RowsAtY, BarRect and RowAt all convert
 * between rows and pixels through it. The shown window is first_ and count_; ShowRows clamps it,
 * and the zoom, drag and keyboard paths all go through ShowRows. The first canvas built installs
 * an accessibility factory, and its table interface creates cell interfaces on demand and reuses
 * them.
 */
#include "reports/ChartCanvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Pixels left clear around the title, the names, the plot and the axis captions.
constexpr int Margin = 8;
constexpr int Gap = 8;        // between the names and the plot
constexpr int MaxPitch = 24;  // rows never grow taller than this
// A dense pixel's tooltip names at most this many rows and counts the rest.
constexpr int DenseNames = 12; // names a dense pixel's tooltip lists

// One cell of the accessible table, its text read live from the canvas.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The canvas is held through a QPointer, so once the canvas is deleted a cached cell reports
    // itself invalid instead of dangling.
    CellAccessible(ChartCanvas* canvas, int row, int column) : canvas_(canvas), row_(row), column_(column) {}

    bool isValid() const override
    {
        // Rows can shrink through SetRows after a cell was made, so validity is checked against
        // the current counts on every call.
        return canvas_ && row_ < static_cast<int>(canvas_->Rows().size()) && column_ < canvas_->Columns().size();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    // The parent is whatever interface the factory returned for the canvas, which is the table
    // that made this cell.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(canvas_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    // Only the Name text is given, read live through CellText so it follows the cellText callback.
    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !isValid())
            return {};
        return canvas_->CellText(row_, column_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The whole width of the canvas over the bar's height, in global coordinates; empty when
    // BarRect is empty, as for rows outside the view or sharing a dense pixel.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect bar = canvas_->BarRect(row_);
        if (bar.isEmpty())
            return {};
        return QRect(canvas_->mapToGlobal(QPoint(0, bar.top())), QSize(canvas_->width(), bar.height()));
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && canvas_->CurrentRow() == row_;
        // Rows with no rect of their own report themselves invisible.
        state.invisible = rect().isEmpty();
        return state;
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<ChartCanvas> canvas_;
    int row_, column_;
};

// The canvas as a table: one row per chart row and one column per caption from Columns(), with
// children in row-major order.
class CanvasAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CanvasAccessible(ChartCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Table) {}
    // Each cell this table registered is removed from QAccessible's registry and deleted with the
    // table.
    ~CanvasAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        // Row-major: with 3 columns, index 7 is row 2, column 1.
        return cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The inverse of child, so a cell's index follows from its row and column.
        if (const auto* cell = dynamic_cast<const CellAccessible*>(child))
            return cell->rowIndex() * columnCount() + cell->columnIndex();
        return -1;
    }
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return canvas()->window()->windowTitle();
        return QAccessibleWidget::text(type);
    }

    // Cells are made on first request and cached under row times 64 plus column, so row 2, column
    // 3 keys 131; the cache is mutable because the interface's lookups are const.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        const qint64 key = qint64(row) * 64 + column;
        // A cell already registered is handed out again, so it keeps the same id across queries.
        if (const auto known = cells_.constFind(key); known != cells_.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* cell = new CellAccessible(canvas(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override { return canvas()->Columns().value(column); }
    QString rowDescription(int row) const override
    {
        // A row's description is its label; out-of-range rows give an empty string.
        return row >= 0 && row < rowCount() ? canvas()->Rows()[static_cast<std::size_t>(row)].label : QString();
    }
    int columnCount() const override { return static_cast<int>(canvas()->Columns().size()); }
    int rowCount() const override { return static_cast<int>(canvas()->Rows().size()); }
    // The only selection is the current row, so either all of its cells are selected or none are.
    int selectedCellCount() const override { return canvas()->CurrentRow() >= 0 ? columnCount() : 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return canvas()->CurrentRow() >= 0 ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (int column = 0; column < selectedCellCount(); ++column)
            cells << cellAt(canvas()->CurrentRow(), column);
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        return canvas()->CurrentRow() >= 0 ? QList<int>{canvas()->CurrentRow()} : QList<int>{};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && row == canvas()->CurrentRow(); }
    // Succeeds only if the canvas took the row; SetCurrentRow ignores rows out of range.
    bool selectRow(int row) override
    {
        canvas()->SetCurrentRow(row);
        return canvas()->CurrentRow() == row;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // The factory makes this interface only for a ChartCanvas, so the widget can be cast back.
    ChartCanvas* canvas() const { return static_cast<ChartCanvas*>(widget()); }

    mutable QHash<qint64, QAccessible::Id> cells_;
};

// Qt asks each installed factory for an object's interface; returning null for anything else
// leaves those objects to other factories.
QAccessibleInterface* CanvasFactory(const QString&, QObject* object)
{
    if (auto* canvas = qobject_cast<ChartCanvas*>(object))
        return new CanvasAccessible(canvas);
    return nullptr;
}

} // namespace

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent)
{
    // A function-local static installs the factory once per process, when the first canvas is
    // built.
    static const bool factory = [] {
        QAccessible::installFactory(CanvasFactory);
        return true;
    }();
    (void)factory;
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent fills the whole rect with the Base colour, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    // Actions added to the canvas make up its context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ChartCanvas::SetRows(std::vector<Row> rows, int current)
{
    // Worked out before the rows are replaced: if every old row was shown, every new one is too,
    // so going from 10 of 10 rows to 25 rows shows all 25.
    const bool all = count_ >= static_cast<int>(rows_.size());
    rows_ = std::move(rows);
    Measure();
    const int n = static_cast<int>(rows_.size());
    if (all)
        count_ = n; // showing all stays showing all
    // At least one row is shown unless there are none; with no rows count_ becomes 0.
    count_ = std::clamp(count_, std::min(n, 1), n);
    // The window is slid back to fit: 25 rows, count 10 and first 20 gives first 15.
    first_ = std::clamp(first_, 0, n - count_);
    // A current index past the new rows becomes -1.
    current_ = current < n ? current : -1;
    // Indices now name different rows, so the old hover no longer applies.
    hover_ = -1;
    update();
    emit ShownChanged();
    Announce();
}

// Out-of-range rows give empty text before the callback is asked; without a callback, column 0 is
// the label and other columns are empty.
QString ChartCanvas::CellText(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    if (cellText)
        return cellText(row, column);
    return column == 0 ? rows_[static_cast<std::size_t>(row)].label : QString();
}

QStringList ChartCanvas::Labels() const
{
    QStringList labels;
    for (const Row& row : rows_)
        labels << row.label;
    return labels;
}

void ChartCanvas::SetTitle(const QString& title)
{
    title_ = title;
    update();
}

void ChartCanvas::SetColumns(const QStringList& columns)
{
    columns_ = columns;
}

void ChartCanvas::SetFromZero(bool fromZero)
{
    fromZero_ = fromZero;
    Measure();
    update();
}

// Sets low_ to the least low and high_ to the greatest high of all rows; with no rows both stay 0.
void ChartCanvas::Measure()
{
    low_ = high_ = 0;
    bool any = false;
    const QFontMetrics metrics(font());
    // Labels of replaced rows stay in the cache, so it is emptied once it exceeds twice the row
    // count plus 64; for 100 rows that is above 264 entries.
    if (widths_.size() > 2 * static_cast<qsizetype>(rows_.size()) + 64)
        widths_.clear(); // names gone since
    labelWidth_ = 0;
    for (const Row& row : rows_) {
        low_ = any ? std::min(low_, row.low) : row.low;
        high_ = any ? std::max(high_, row.high) : row.high;
        any = true;
        auto known = widths_.constFind(row.label);
        if (known == widths_.constEnd())
            known = widths_.insert(row.label, metrics.horizontalAdvance(row.label));
        labelWidth_ = std::max(labelWidth_, *known);
    }
    // The axis is widened to take in zero: values from 5 to 20 give a range from 0 to 20.
    if (fromZero_) {
        low_ = std::min(low_, 0.0);
        high_ = std::max(high_, 0.0);
    }
}

// -1 clears the current row; an out-of-range or unchanged row is ignored, and a new row is
// scrolled into view.
void ChartCanvas::SetCurrentRow(int row)
{
    if (row < -1 || row >= static_cast<int>(rows_.size()) || row == current_)
        return;
    current_ = row;
    if (row >= 0)
        KeepVisible(row);
    update();
    Announce();
}

bool ChartCanvas::CanBeLogarithmic() const
{
    // A logarithmic axis needs every value above zero; with fromZero set, low_ is at most 0, so
    // this is false.
    return !rows_.empty() && low_ > 0;
}

bool ChartCanvas::Logarithmic() const
{
    // The requested flag is kept even when it cannot apply, and takes effect again once the rows
    // allow it.
    return logarithmic_ && CanBeLogarithmic();
}

void ChartCanvas::SetLogarithmic(bool logarithmic)
{
    logarithmic_ = logarithmic;
    update();
}

catalog::AxisScale ChartCanvas::ScaleFor(int width) const
{
    const QFontMetrics metrics(font());
    // Room for the widest caption a scale of this range could print.
    const int caption = metrics.horizontalAdvance(QStringLiteral("-0000000.00")) + Gap;
    // Ticks are spaced so the widest possible caption fits: a caption of 80 px on a 600 px plot
    // gives 600/80+1 = 8 ticks, never fewer than 2.
    const int ticks = std::max(2, width / std::max(caption, 1) + 1);
    return Logarithmic() ? catalog::LogarithmicScale(low_, high_, ticks) : catalog::LinearScale(low_, high_, ticks);
}

catalog::AxisScale ChartCanvas::Scale() const
{
    return ScaleFor(Layout().plot.width());
}

int ChartCanvas::LabelPitch() const
{
    // The least row height at which each row gets its own name line.
    return QFontMetrics(font()).height() + 2;
}

ChartCanvas::Geometry ChartCanvas::Layout() const
{
    const QFontMetrics metrics(font());
    Geometry geometry;
    const int titleHeight = title_.isEmpty() ? 0 : metrics.height() + Margin;
    // Names get what they need, up to a third of the width, and never less
    // than a few characters, so none is elided to nothing.
    const int least = metrics.averageCharWidth() * 8;
    // Short names keep their own width; long ones get at most a third of the width. With least 64
    // and a widest name of 300 on a 600 px canvas, the column is 200 px.
    const int labelWidth = std::clamp(labelWidth_, std::min(least, labelWidth_), std::max(least, width() / 3));
    // Room on the right for half of an axis caption centred on the last tick.
    const int captionHalf = metrics.horizontalAdvance(QStringLiteral("0000000")) / 2;
    const int left = Margin + labelWidth + Gap;
    const int top = Margin + titleHeight;
    // The plot stops above the line of axis captions and a 4 px gap.
    const int bottom = height() - Margin - metrics.height() - 4;
    // The max calls keep the plot's corners in order when the widget is tiny.
    geometry.plot = QRect(QPoint(left, top), QPoint(std::max(left + 1, width() - Margin - captionHalf), std::max(top + 1, bottom)));
    geometry.labels = QRect(Margin, top, labelWidth, geometry.plot.height());
    geometry.axisTop = geometry.plot.bottom() + 4;
    // With no rows shown, pitch stays 0 and the layout is not dense.
    if (count_ > 0) {
        const double pitch = double(geometry.plot.height()) / count_;
        // Rows too thin for a name make the band dense: 100 rows on a 400 px plot are 4 px each.
        // Otherwise rows are at most MaxPitch tall, so 3 rows on 400 px take 24 px each and leave
        // the rest blank.
        geometry.dense = pitch < LabelPitch();
        geometry.pitch = geometry.dense ? pitch : std::min(pitch, double(MaxPitch));
    }
    return geometry;
}

bool ChartCanvas::Dense() const
{
    return Layout().dense;
}

int ChartCanvas::X(const Geometry& geometry, const catalog::AxisScale& scale, double value) const
{
    // Values beyond the scale are held at the plot's edges; 0 maps to the left pixel and 1 to the
    // right pixel.
    const double fraction = std::clamp(scale.Fraction(value), 0.0, 1.0);
    return geometry.plot.left() + static_cast<int>(std::lround(fraction * (geometry.plot.width() - 1)));
}

int ChartCanvas::RowTop(const Geometry& geometry, int row) const
{
    // In the dense band, rows divide the height exactly in integer arithmetic (64-bit, so the
    // product cannot overflow): row k starts at k times height divided by count.
    if (geometry.dense)
        return geometry.plot.top() + static_cast<int>(qint64(row - first_) * geometry.plot.height() / count_);
    return geometry.plot.top() + static_cast<int>(std::floor((row - first_) * geometry.pitch));
}

QRect ChartCanvas::BarRect(int row) const
{
    if (row < first_ || row >= first_ + count_)
        return {};
    const Geometry geometry = Layout();
    // In the dense band, a row has a bar of its own only when it alone covers its top pixel row.
    if (geometry.dense) {
        const auto [firstAt, endAt] = RowsAtY(RowTop(geometry, row));
        if (endAt - firstAt != 1)
            return {};
    }
    const catalog::AxisScale scale = ScaleFor(geometry.plot.width());
    const Row& at = rows_[static_cast<std::size_t>(row)];
    int left = X(geometry, scale, at.low);
    int right = X(geometry, scale, at.high);
    // A bar of one price still shows.
    if (right - left < 3) {
        left = (left + right) / 2 - 1;
        right = left + 2;
    }
    const int top = RowTop(geometry, row);
    const int bottom = RowTop(geometry, row + 1);
    // Normal rows are inset a fifth of their height at both top and bottom, at least 1 px: a 24 px
    // row from 0 gives a bar from 4 to 19.
    const int inset = geometry.dense ? 0 : std::max(1, (bottom - top) / 5);
    return QRect(QPoint(left, top + inset), QPoint(right, std::max(top + inset, bottom - 1 - inset)));
}

std::pair<int, int> ChartCanvas::RowsAtY(int y) const
{
    return RowsAtY(Layout(), y);
}

// A cached width that fits skips the elision; labels not yet measured always go through
// elidedText.
QString ChartCanvas::Fitted(const QString& label, int width) const
{
    const auto known = widths_.constFind(label);
    if (known != widths_.constEnd() && *known <= width)
        return label;
    return QFontMetrics(font()).elidedText(label, Qt::ElideRight, width);
}

// The result is a half-open range of rows, first to end; {0, 0} means none.
std::pair<int, int> ChartCanvas::RowsAtY(const Geometry& geometry, int y) const
{
    if (count_ == 0 || y < geometry.plot.top() || y > geometry.plot.bottom())
        return {0, 0};
    const qint64 pixel = y - geometry.plot.top();
    if (geometry.dense) {
        const qint64 height = geometry.plot.height();
        // Pixel p covers rows from floor(p·count/height) to ceil((p+1)·count/height). With 1000
        // rows on 400 px, pixel 0 gives rows 0 to 2 and pixel 1 gives rows 2 to 4, so a row that
        // straddles two pixels belongs to both.
        const int firstAt = first_ + static_cast<int>(pixel * count_ / height);
        const int endAt = first_ + static_cast<int>(std::min<qint64>(count_, ((pixel + 1) * count_ + height - 1) / height));
        return {firstAt, endAt};
    }
    // Below the last capped row there is blank plot, which covers no row.
    const int row = first_ + static_cast<int>(pixel / geometry.pitch);
    if (row >= first_ + count_)
        return {0, 0};
    return {row, row + 1};
}

// In a shared pixel, the first row whose bar is within 1 px of the point's x wins; if none is, the
// pixel's first row.
int ChartCanvas::RowAt(QPoint point) const
{
    const auto [firstAt, endAt] = RowsAtY(point.y());
    if (firstAt == endAt)
        return -1;
    if (endAt - firstAt == 1)
        return firstAt;
    const Geometry geometry = Layout();
    const catalog::AxisScale scale = ScaleFor(geometry.plot.width());
    for (int row = firstAt; row < endAt; ++row) {
        const Row& at = rows_[static_cast<std::size_t>(row)];
        if (X(geometry, scale, at.low) - 1 <= point.x() && point.x() <= X(geometry, scale, at.high) + 1)
            return row;
    }
    return firstAt;
}

// Clamped as in SetRows; an unchanged window returns early and emits no signal.
void ChartCanvas::ShowRows(int first, int count)
{
    const int n = static_cast<int>(rows_.size());
    count = std::clamp(count, std::min(n, 1), n);
    first = std::clamp(first, 0, n - count);
    if (first == first_ && count == count_)
        return;
    first_ = first;
    count_ = count;
    hover_ = -1;
    update();
    emit ShownChanged();
}

// Without a row given, the zoom centres on the current row, or else on the middle of the view.
void ChartCanvas::ZoomIn(int around)
{
    if (around < 0)
        around = current_ >= 0 ? current_ : first_ + count_ / 2;
    // Halves the shown rows. From first 0 and count 100 around row 80, place is 0.8, so the new
    // window of 50 starts at 40 and row 80 stays four fifths down.
    const int count = std::max(1, count_ / 2);
    // The row zoomed around stays where it was, relative to the view.
    const double place = count_ > 0 ? double(around - first_) / count_ : 0;
    ShowRows(around - static_cast<int>(place * count), count);
}

void ChartCanvas::ZoomOut(int around)
{
    if (around < 0)
        around = current_ >= 0 ? current_ : first_ + count_ / 2;
    // Doubles the shown rows; ShowRows caps the count at the number of rows.
    const int count = count_ * 2;
    const double place = count_ > 0 ? double(around - first_) / count_ : 0;
    ShowRows(around - static_cast<int>(place * count), count);
}

void ChartCanvas::ShowAll()
{
    ShowRows(0, static_cast<int>(rows_.size()));
}

// Scrolls the least distance that brings the row to the top or bottom edge, keeping the count.
void ChartCanvas::KeepVisible(int row)
{
    if (row < first_)
        ShowRows(row, count_);
    else if (row >= first_ + count_)
        ShowRows(row - count_ + 1, count_);
}

void ChartCanvas::Announce()
{
    if (!QAccessible::isActive() || current_ < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child index is the current row's first cell in row-major order, as child() numbers them.
    focus.setChild(current_ * static_cast<int>(columns_.size()));
    QAccessible::updateAccessibility(&focus);
}

QSize ChartCanvas::sizeHint() const
{
    return {720, 480};
}

// With 30 rows under the pixel, the tooltip lists 12 names and then 18 more.
QString ChartCanvas::DenseToolTip(int first, int end) const
{
    QStringList lines;
    for (int row = first; row < std::min(end, first + DenseNames); ++row)
        lines << rows_[static_cast<std::size_t>(row)].label;
    if (end - first > DenseNames)
        lines << tr("… and %n more (zoom in with + or the wheel)", nullptr, end - first - DenseNames);
    return lines.join(QLatin1Char('\n'));
}

bool ChartCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Cached widths were measured in the old font.
        widths_.clear();
        Measure();
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto [firstAt, endAt] = RowsAtY(help->pos().y());
        QString text;
        // One row asks the toolTip callback, and several rows list their names. Empty text hides
        // the tip, and the event is always taken so the widget's own toolTip never shows.
        if (endAt - firstAt == 1 && toolTip)
            text = toolTip(firstAt);
        else if (endAt - firstAt > 1)
            text = DenseToolTip(firstAt, endAt);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void ChartCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    const QFontMetrics metrics(font());
    const Geometry geometry = Layout();
    const catalog::AxisScale scale = ScaleFor(geometry.plot.width());

    if (!title_.isEmpty()) {
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(QRect(Margin, Margin, width() - 2 * Margin, metrics.height()), Qt::AlignHCenter, title_);
    }

    // Grid lines and their captions.
    QColor grid = colours.color(QPalette::Text);
    grid.setAlpha(40);
    // Each tick gets a faint line across the plot and a caption centred under it.
    for (double tick : scale.ticks) {
        const int x = X(geometry, scale, tick);
        painter.setPen(grid);
        painter.drawLine(x, geometry.plot.top(), x, geometry.plot.bottom());
        painter.setPen(colours.color(QPalette::Text));
        const QString caption = QString::fromStdString(scale.Label(tick));
        const int w = metrics.horizontalAdvance(caption);
        painter.drawText(QRect(x - w / 2 - 1, geometry.axisTop, w + 2, metrics.height()), Qt::AlignCenter, caption);
    }
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(geometry.plot.bottomLeft(), geometry.plot.bottomRight());

    // With no rows, only the axis and a placeholder are drawn.
    if (count_ == 0) {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(geometry.plot, Qt::AlignCenter, tr("No prices"));
        return;
    }

    const QColor bar = colours.color(QPalette::Highlight);
    QColor marked = bar;
    marked.setAlpha(45);
    // Clipped to the names and the plot, so nothing spills into the margins or the caption line.
    painter.setClipRect(QRect(geometry.labels.topLeft(), geometry.plot.bottomRight()));

    if (geometry.dense) {
        std::vector<catalog::RowRange> ranges;
        ranges.reserve(static_cast<std::size_t>(count_));
        for (int row = first_; row < first_ + count_; ++row)
            ranges.push_back({rows_[static_cast<std::size_t>(row)].low, rows_[static_cast<std::size_t>(row)].high});
        // The band has one entry per pixel row of the plot; each is drawn at least 2 px wide so
        // thin ranges stay visible.
        const std::vector<catalog::BandPixel> band = catalog::DenseBand(ranges, geometry.plot.height());
        for (std::size_t y = 0; y < band.size(); ++y) {
            const int at = geometry.plot.top() + static_cast<int>(y);
            const int left = X(geometry, scale, band[y].low);
            const int right = std::max(left + 1, X(geometry, scale, band[y].high));
            painter.fillRect(left, at, right - left + 1, 1, bar);
        }
        // Names every label's height, so the side still reads as an index.
        painter.setPen(colours.color(QPalette::Text));
        const int pitch = LabelPitch();
        // Every LabelPitch pixels the side names the first row on that pixel row.
        for (int y = geometry.plot.top(); y + pitch <= geometry.plot.bottom() + 1; y += pitch) {
            const int row = RowsAtY(geometry, y).first;
            const QString name = Fitted(rows_[static_cast<std::size_t>(row)].label, geometry.labels.width());
            painter.drawText(QRect(geometry.labels.left(), y, geometry.labels.width(), pitch),
                             Qt::AlignRight | Qt::AlignVCenter, name);
        }
        // Hover is drawn before the current row, so the current row's solid strip covers it.
        for (int row : {hover_, current_}) {
            if (row < first_ || row >= first_ + count_)
                continue;
            const int top = RowTop(geometry, row);
            const int bottom = std::max(top + 1, RowTop(geometry, row + 1));
            painter.fillRect(QRect(geometry.labels.left(), top - 1, geometry.plot.right() - geometry.labels.left(),
                                   bottom - top + 2),
                             row == current_ ? colours.color(QPalette::Text) : marked);
        }
    } else {
        for (int row = first_; row < first_ + count_; ++row) {
            const int top = RowTop(geometry, row);
            const int bottom = RowTop(geometry, row + 1);
            if (top > geometry.plot.bottom())
                break;
            const QRect line(geometry.labels.left(), top, geometry.plot.right() - geometry.labels.left() + 1,
                             bottom - top);
            if (row == hover_ || row == current_)
                painter.fillRect(line, marked);
            painter.setPen(colours.color(QPalette::Text));
            const QString name = Fitted(rows_[static_cast<std::size_t>(row)].label, geometry.labels.width());
            painter.drawText(QRect(geometry.labels.left(), top, geometry.labels.width(), bottom - top),
                             Qt::AlignRight | Qt::AlignVCenter, name);
            painter.fillRect(BarRect(row), bar);
            // The dotted focus frame shows only while the canvas has focus.
            if (row == current_ && hasFocus()) {
                QColor frame = colours.color(QPalette::Text);
                painter.setPen(QPen(frame, 1, Qt::DotLine));
                painter.drawRect(line.adjusted(0, 0, -1, -1));
            }
        }
    }

    if (dragging_) {
        const int pressedRow = RowAt(pressed_);
        // Until the pointer reaches a row, dragTo_ is -1 and nothing is shaded.
        const int from = std::min(pressedRow, dragTo_), to = std::max(pressedRow, dragTo_);
        if (from >= 0) {
            const int top = RowTop(geometry, from);
            const int bottom = RowTop(geometry, to + 1);
            painter.fillRect(QRect(geometry.plot.left(), top, geometry.plot.width(), std::max(1, bottom - top)), marked);
        }
    }
}

void ChartCanvas::keyPressEvent(QKeyEvent* event)
{
    const int last = static_cast<int>(rows_.size()) - 1;
    // Paging keeps one row of the old view in sight.
    const int page = std::max(1, count_ - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        // From no current row, Up and Down both pick row 0.
        SetCurrentRow(std::max(0, current_ - 1));
        break;
    case Qt::Key_Down:
        SetCurrentRow(std::min(last, current_ + 1));
        break;
    case Qt::Key_PageUp:
        SetCurrentRow(std::max(0, current_ - page));
        break;
    case Qt::Key_PageDown:
        // Page Down from no current row pages from row 0.
        SetCurrentRow(std::min(last, std::max(0, current_) + page));
        break;
    case Qt::Key_Home:
        SetCurrentRow(last >= 0 ? 0 : -1);
        break;
    case Qt::Key_End:
        SetCurrentRow(last);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current_ >= 0 && activated)
            activated(current_);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomIn();
        break;
    case Qt::Key_Minus:
        ZoomOut();
        break;
    default:
        // Other keys go to QWidget and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ChartCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = event->position().toPoint();
        dragging_ = false;
    }
    QWidget::mousePressEvent(event);
}

void ChartCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) != 0) {
        // A drag starts only after a vertical move of the platform's drag distance and only if the
        // press was on a row.
        if (!dragging_ && std::abs(at.y() - pressed_.y()) >= QApplication::startDragDistance() && RowAt(pressed_) >= 0)
            dragging_ = true;
        if (dragging_) {
            // The y is held inside the plot, so dragging past its edges picks the end rows.
            const int row = RowAt(QPoint(at.x(), std::clamp(at.y(), Layout().plot.top(), Layout().plot.bottom())));
            if (row >= 0 && row != dragTo_) {
                dragTo_ = row;
                update();
            }
        }
        // While the button is held, the hover does not change.
        return;
    }
    const int row = RowAt(at);
    if (row != hover_) {
        hover_ = row;
        update();
    }
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // A finished drag shows the range dragged over: pressed on row 10 and released on row 4 shows
    // rows 4 to 10.
    if (dragging_) {
        dragging_ = false;
        const int pressedRow = RowAt(pressed_);
        const int from = std::min(pressedRow, dragTo_), to = std::max(pressedRow, dragTo_);
        dragTo_ = -1;
        if (from >= 0)
            ShowRows(from, to - from + 1);
        update();
        return;
    }
    // A plain click makes the row current and activates it.
    const int row = RowAt(event->position().toPoint());
    if (row >= 0) {
        SetCurrentRow(row);
        if (activated)
            activated(row);
    }
}

void ChartCanvas::wheelEvent(QWheelEvent* event)
{
    // The angle accumulates; each full 120 zooms one step around the row under the pointer, or the
    // default row when there is none, and the remainder waits for the next event.
    wheel_ += event->angleDelta().y();
    const int around = RowAt(event->position().toPoint());
    for (; wheel_ >= 120; wheel_ -= 120)
        ZoomIn(around);
    for (; wheel_ <= -120; wheel_ += 120)
        ZoomOut(around);
    event->accept();
}

void ChartCanvas::leaveEvent(QEvent* event)
{
    // Leaving the canvas clears the hover.
    if (hover_ >= 0) {
        hover_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}
