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

// Gives every sheet's splitter (the member `which` of its record) the source
// sheet's size of the pane it resizes. Sheets are compared by that pane size,
// not by the splitter's position: a sheet not shown since the window last
// changed size has not been laid out again, so its positions are stale. All
// sheets are equally wide, so the same pane size means the same position.
void LevelSplitters(TrackingRec* first, const TrackingRec& source, QWidget* TrackingRec::*which, int pane)
{
    const int size = SplitterOf(source.*which)->sizes().value(pane);
    for (TrackingRec* record = first; record != nullptr; record = record->Next) {
        QSplitter* target = SplitterOf(record->*which);
        if (target->sizes().value(pane) != size)
            SetPaneSize(*target, pane, size);
    }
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

// Splitter 1 resizes the side panel (pane 1), splitter 2 the memo (pane 0).
void TTek::Splitter1Moved(QObject* splitter)
{
    if (const TrackingRec* source = RecordOf(splitter))
        LevelSplitters(FirstModule, *source, &TrackingRec::Splitter1, 1);
}

void TTek::Splitter2Moved(QObject* splitter)
{
    if (const TrackingRec* source = RecordOf(splitter))
        LevelSplitters(FirstModule, *source, &TrackingRec::Splitter2, 0);
}
