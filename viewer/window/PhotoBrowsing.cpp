// The window for looking at a module's photograph, and walking its category's.
#include "window/Main.h"

#include "pictures/PhotoWindow.h"
#include "sheet/SheetText.h"

// Walks the module's category from its own position in tabOf_, in steps of step: from position 3
// with step -1 it tries 2, 1 and 0. It returns the first module whose picture has a positive width
// and height, or -1 once the walk leaves the list.
int TTek::NeighbourWithPicture(int module, int step) const
{
    const std::vector<int>& members = Model.categories[static_cast<std::size_t>(Model.At(module).category)].modules;
    for (int tab = tabOf_[static_cast<std::size_t>(module)] + step; tab >= 0 && tab < static_cast<int>(members.size());
         tab += step) {
        const catalog::Module& data = Model.At(members[static_cast<std::size_t>(tab)]);
        if (data.HasPicture() && data.pictureSize.width > 0 && data.pictureSize.height > 0)
            return members[static_cast<std::size_t>(tab)];
    }
    return -1;
}

void TTek::OpenPhoto(int module)
{
    const catalog::Module& data = Model.At(module);
    // This is the same test as NeighbourWithPicture, so stepping never stops on a module this
    // would refuse.
    if (!data.HasPicture() || data.pictureSize.width <= 0 || data.pictureSize.height <= 0)
        return;
    if (photo_.isNull()) {
        photo_ = new PhotoWindow(this);
        photo_->setAttribute(Qt::WA_DeleteOnClose);
        connect(photo_, &PhotoWindow::NeighbourWanted, this, [this](int step) {
            // Steps from the module shown last, kept in photoModule_; before any module is shown,
            // nothing moves.
            if (photoModule_ < 0)
                return;
            if (const int next = NeighbourWithPicture(photoModule_, step); next >= 0)
                OpenPhoto(next);
        });
    }
    photoModule_ = module;
    photo_->ShowPicture(data.picture.path, data.pictureSize, sheet::CaptionText(data.name, Model.encoding));
    photo_->show();
    photo_->raise();
    photo_->activateWindow();
}

PhotoWindow* TTek::Photo() const
{
    return photo_.data();
}
