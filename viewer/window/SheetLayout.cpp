// Picture fitting and keeping the module sheets' splitters level.
#include "window/Main.h"

#include "pictures/PictureView.h"
#include "sheet/ImageFit.h"
#include "sheet/ModuleSheet.h"
#include "sheet/SheetSplitter.h"

namespace {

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

// Gives every built sheet's splitter (`which`) the level: the size of the
// pane it resizes. Sheets are compared by that pane size, not by the
// splitter's position: a sheet not shown since the window last changed size
// has not been laid out again, so its positions are stale. All sheets are
// equally wide, so the same pane size means the same position. Sheets built
// later start at the level.
void LevelSplitters(const std::vector<ModuleSheet*>& sheets, SheetSplitter* (ModuleSheet::*which)() const, int pane,
                    int level)
{
    for (ModuleSheet* sheet : sheets) {
        if (sheet == nullptr)
            continue;
        QSplitter* target = (sheet->*which)();
        if (target->sizes().value(pane) != level)
            SetPaneSize(*target, pane, level);
    }
}

} // namespace

void TTek::ResizeImagePanel(ModuleSheet& sheet)
{
    if (sheet.isVisible())
        panelSize_ = sheet.ImagePanel->size();
    PictureView* image = sheet.Image;
    const catalog::PictureSize picture = image->PictureSize();
    image->setGeometry(sheet::FitImage(sheet.ImagePanel->size(), QSize(picture.width, picture.height),
                                       Model.At(sheet.Module()).aspectRatio, image->geometry()));
}

// Splitter 1 resizes the side panel (pane 1), splitter 2 the memo (pane 0).
void TTek::Splitter1Moved(ModuleSheet& sheet)
{
    SidePanelLevel = sheet.VerticalSplitter()->sizes().value(1);
    LevelSplitters(sheets_, &ModuleSheet::VerticalSplitter, 1, SidePanelLevel);
}

void TTek::Splitter2Moved(ModuleSheet& sheet)
{
    MemoLevel = sheet.HorizontalSplitter()->sizes().value(0);
    LevelSplitters(sheets_, &ModuleSheet::HorizontalSplitter, 0, MemoLevel);
}
