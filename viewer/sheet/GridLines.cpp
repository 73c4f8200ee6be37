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

// A cell that is one line of text and nothing else: no check box, icon or
// wrapping, and no line break in the text.
bool PlainTextCell(const QStyleOptionViewItem& option)
{
    constexpr auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
        | QStyleOptionViewItem::WrapText;
    return (option.features & others) == 0 && (option.state & QStyle::State_Editing) == 0
        && !option.text.contains(QLatin1Char('\n')) && !option.text.contains(QChar::LineSeparator)
        && !option.text.contains(QChar::ParagraphSeparator);
}

// Draws a plain text cell exactly as the common style does, shaping its text
// once instead of three times (the text's size, its elision, then drawing):
// a list repaints a hundred cells or more at each sort. False, with nothing
// drawn, where the common style would lay the text out in some other way.
bool DrawPlainText(QPainter& painter, const QStyleOptionViewItem& option, const QStyle& style)
{
    const QWidget* widget = option.widget;
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    const auto layOut = [&](QTextLayout& layout) {
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
        }
        const bool single = !layout.createLine().isValid();
        layout.endLayout();
        return line.isValid() && single ? line : QTextLine();
    };
    QTextLayout layout(option.text, option.font);
    const QTextLine line = layOut(layout);
    if (!line.isValid())
        return false;
    const QRect lineRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                               layout.boundingRect().size().toSize(), textRect);
    if (lineRect.top() < textRect.top())
        return false;

    painter.save();
    painter.setClipRect(option.rect);
    style.drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, widget);
    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && (option.state & QStyle::State_Active) == 0)
        group = QPalette::Inactive;
    painter.setPen(option.palette.color(
        group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const QPointF position(textRect.x(), lineRect.top());
    if (line.naturalTextWidth() > textRect.width()) {
        QTextLayout elided(QFontMetrics(option.font).elidedText(option.text, option.textElideMode, textRect.width()),
                           option.font);
        layOut(elided);
        elided.draw(&painter, position);
    } else {
        layout.draw(&painter, position);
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
    if (!style || !CommonItemStyle(*style) || !PlainTextCell(cell) || !DrawPlainText(*painter, cell, *style))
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
