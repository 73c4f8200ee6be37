#include "sheet/GridLines.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTreeView>

namespace {

// Whether the style draws a view item with the toolkit's common code, which
// DrawPlainText repeats; other styles (the Windows ones) draw their own.
bool CommonItemStyle(const QStyle& style)
{
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// A cell that is one line of text, with a check box or not, and nothing
// else: no icon or wrapping, and no line break in the text. Its text takes
// the whole width beside the check box (as the view shows decorations
// selected), whatever the text's own size.
bool PlainTextCell(const QStyleOptionViewItem& option)
{
    constexpr auto others = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    return (option.features & others) == 0 && (option.state & QStyle::State_Editing) == 0
        && option.showDecorationSelected && !option.text.contains(QLatin1Char('\n'))
        && !option.text.contains(QChar::LineSeparator) && !option.text.contains(QChar::ParagraphSeparator);
}

// Lays text out as the common style does, on one line of width: the text's
// own line places it, and what is drawn is the text elided to the width.
void Shape(GridLineDelegate::Shaped& shaped, const QString& text, const QFont& font, const QTextOption& textOption,
           Qt::TextElideMode elideMode, int width)
{
    const auto layOut = [&](QTextLayout& layout) {
        layout.setFont(font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        const bool single = line.isValid() && !layout.createLine().isValid();
        layout.endLayout();
        return single ? line : QTextLine();
    };
    shaped.layout.setText(text);
    const QTextLine line = layOut(shaped.layout);
    shaped.single = line.isValid();
    if (!shaped.single)
        return;
    shaped.height = shaped.layout.boundingRect().size().toSize().height();
    if (line.naturalTextWidth() > width) {
        shaped.layout.clearLayout();
        shaped.layout.setText(QFontMetrics(font).elidedText(text, elideMode, width));
        layOut(shaped.layout);
    }
}

// Draws a plain text cell exactly as the common style does, with its text
// shaped once instead of three times (the text's size, its elision, then
// drawing) by shape(text option, width): a list repaints a hundred cells or
// more at each sort. False, with nothing drawn, where the common style would
// lay the text out in some other way.
template <typename ShapeText>
bool DrawPlainText(QPainter& painter, const QStyleOptionViewItem& option, const QStyle& style, const ShapeText& shape)
{
    const QWidget* widget = option.widget;
    // The common style asks for the margin with the item for the check box's
    // column and without it for the text's.
    const int checkMargin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The check box's column first (on the right when right to left), then the text's.
    QRect display = option.rect;
    QRect checkBox;
    const bool hasCheck = (option.features & QStyleOptionViewItem::HasCheckIndicator) != 0;
    if (hasCheck) {
        const QSize box(style.pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                        style.pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
        const int column = box.width() + 2 * checkMargin;
        QRect check(option.rect.x(), option.rect.y(), column, option.rect.height());
        if (option.direction == Qt::RightToLeft) {
            check.moveLeft(option.rect.x() + option.rect.width() - column);
            display.setWidth(option.rect.width() - column);
        } else {
            display.setLeft(option.rect.x() + column);
        }
        checkBox = QStyle::alignedRect(option.direction, Qt::AlignCenter, box, check);
    }
    const QRect textRect = display.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    const GridLineDelegate::Shaped* shaped = option.text.isEmpty() ? nullptr : shape(textOption, textRect.width());
    if (!option.text.isEmpty() && (shaped == nullptr || !shaped->single))
        return false;
    const QRect lineRect = shaped ? QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                                        QSize(textRect.width(), shaped->height), textRect)
                                  : QRect();
    if (shaped != nullptr && lineRect.top() < textRect.top())
        return false;

    painter.save();
    painter.setClipRect(option.rect);
    style.drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, widget);
    if (hasCheck) {
        QStyleOptionViewItem box(option);
        box.rect = checkBox;
        box.state &= ~QStyle::State_HasFocus;
        box.state |= option.checkState == Qt::Checked ? QStyle::State_On
            : option.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                        : QStyle::State_Off;
        style.drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &painter, widget);
    }
    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && (option.state & QStyle::State_Active) == 0)
        group = QPalette::Inactive;
    if (shaped != nullptr) {
        painter.setPen(option.palette.color(
            group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        shaped->layout.draw(&painter, QPointF(textRect.x(), lineRect.top()));
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style.subElementRect(QStyle::SE_ItemViewItemFocusRect, &option, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            option.palette.color(group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, widget);
    }
    painter.restore();
    return true;
}

} // namespace

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle* style = cell.widget ? cell.widget->style() : nullptr;
    if (cell.font != shapedFont_) {
        shaped_.clear();
        shapedFont_ = cell.font;
    }
    const auto shape = [&](const QTextOption& textOption, int width) -> const Shaped* {
        const QString key = QString::number(width) + QLatin1Char(' ') + QString::number(textOption.alignment())
            + QLatin1Char(' ') + QString::number(textOption.textDirection()) + QLatin1Char(' ')
            + QString::number(cell.textElideMode) + QLatin1Char(' ') + cell.text;
        if (const Shaped* known = shaped_.object(key))
            return known;
        auto* shaped = new Shaped;
        Shape(*shaped, cell.text, cell.font, textOption, cell.textElideMode, width);
        return shaped_.insert(key, shaped) ? shaped_.object(key) : nullptr;
    };
    if (!style || !CommonItemStyle(*style) || !PlainTextCell(cell) || !DrawPlainText(*painter, cell, *style, shape))
        QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    const QRect bounds = option.rect;
    painter->drawLine(bounds.topRight(), bounds.bottomRight());
    painter->drawLine(bounds.bottomLeft(), bounds.bottomRight());
    painter->restore();
}

void MakeReportList(QTreeView& view)
{
    view.setItemDelegate(new GridLineDelegate(&view));
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSortingEnabled(false);
    view.header()->setStretchLastSection(false); // every column keeps the width it is given
}
