/*
 * Adds a DragFinished signal to a splitter: each handle records the sizes on a left press and
 * compares them on release.
 */
#include "sheet/SheetSplitter.h"

#include <QMouseEvent>

SheetSplitter::SheetSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

QSplitterHandle* SheetSplitter::createHandle()
{
    return new SheetSplitterHandle(orientation(), this);
}

SheetSplitterHandle::SheetSplitterHandle(Qt::Orientation orientation, SheetSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
}

void SheetSplitterHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        sizesAtPress_ = splitter()->sizes();
    QSplitterHandle::mousePressEvent(event);
}

void SheetSplitterHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handle applies the last move first, so the sizes compared are the final ones.
    QSplitterHandle::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || sizesAtPress_.isEmpty())
        return;
    const bool moved = splitter()->sizes() != sizesAtPress_;
    // Cleared so that a release with no recorded press emits nothing.
    sizesAtPress_.clear();
    if (moved)
        emit static_cast<SheetSplitter*>(splitter())->DragFinished(this);
}
