// Picture fitting and keeping the module sheets' splitters level.
#include "Main.h"

#include "ImageFit.h"
#include "PictureView.h"

#include <QSplitter>
#include <QSplitterHandle>

namespace {

QSplitter* SplitterOf(QWidget* handle)
{
    return static_cast<QSplitterHandle*>(handle)->splitter();
}

// Gives the pane on one side of a two-pane splitter the size `size`; the other
// pane takes the rest. A sheet never shown yet keeps the size for its first
// layout.
void SetPaneSize(QSplitter& splitter, int pane, int size)
{
    const QList<int> sizes = splitter.sizes();
    const int total = sizes.value(0) + sizes.value(1);
    QList<int> wanted{0, 0};
    wanted[pane] = size;
    wanted[1 - pane] = qMax(total - size, 1);
    splitter.setSizes(wanted);
}

} // namespace

void TTek::ResizeImagePanel(QWidget* panel)
{
    auto* image = panel->findChild<PictureView*>(QString(), Qt::FindDirectChildrenOnly);
    const TrackingRec* record = RecordOf(image);
    if (record == nullptr)
        return;
    const catalog::PictureSize picture = image->PictureSize();
    image->setGeometry(sheet::FitImage(panel->size(), QSize(picture.width, picture.height), record->AspectRatio,
                                       image->geometry()));
}

// Sheets are compared by the size of the pane the splitter resizes, not by
// the splitter's position: a sheet not shown since the window last changed
// size has not been laid out again, so its positions are stale. All sheets
// are equally wide, so the same pane size means the same position.
void TTek::Splitter1Moved(QObject* splitter)
{
    const TrackingRec* source = RecordOf(splitter);
    if (source == nullptr)
        return;
    const int width = SplitterOf(source->Splitter1)->sizes().value(1);
    for (TrackingRec* record = FirstModule; record != nullptr; record = record->Next) {
        QSplitter* target = SplitterOf(record->Splitter1);
        if (target->sizes().value(1) != width)
            SetPaneSize(*target, 1, width);
    }
}

void TTek::Splitter2Moved(QObject* splitter)
{
    const TrackingRec* source = RecordOf(splitter);
    if (source == nullptr)
        return;
    const int height = SplitterOf(source->Splitter2)->sizes().value(0);
    for (TrackingRec* record = FirstModule; record != nullptr; record = record->Next) {
        QSplitter* target = SplitterOf(record->Splitter2);
        if (target->sizes().value(0) != height)
            SetPaneSize(*target, 0, height);
    }
}
