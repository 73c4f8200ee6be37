#include "window/PictureDrop.h"

#include "info/InfoModel.h"
#include "pictures/PictureCache.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureView.h"
#include "sheet/ModuleSheet.h"
#include "sheet/SheetText.h"
#include "window/Main.h"

#include "catalog/Errors.h"
#include "catalog/PictureReplace.h"
#include "ui/ErrorReport.h"

#include <QMessageBox>

#include <vector>

namespace picturedrop {

std::function<bool(TTek&, int, const std::string&)> AskReplace = [](TTek& window, int module,
                                                                     const std::string& source) {
    const QString question = QObject::tr("Replace the picture %1\nwith %2?")
                                 .arg(sheet::PathText(window.Model.At(module).picture.path), sheet::PathText(source));
    return QMessageBox::question(&window, window.windowTitle(), question) == QMessageBox::Yes;
};

void DropPicture(TTek& window, int module, const std::string& source)
{
    const catalog::Module& data = window.Model.At(module);
    if (!data.namesFiles)
        throw catalog::EFCreateError(data.picture.path);
    const catalog::NewPicture picture = catalog::ReadNewPicture(source);
    if (catalog::IsExistingFile(data.picture.path) && !AskReplace(window, module, source))
        return;
    catalog::ReplacePicture(window.Model, module, picture);

    // Every decode of that path, kept or still coming, is of the file it replaced.
    PictureLoader::Shared().Forget(data.picture.path);
    std::vector<int> shown = window.Model.Sharers(module);
    shown.push_back(module);
    for (const int each : shown) {
        if (ModuleSheet* sheet = window.Sheet(each)) {
            sheet->Image->SetPicture(data.picture.path, data.pictureSize);
            sheet->Image->setToolTip(
                sheet::PathText(catalog::PictureHint(data.picture.path, data.pictureSize, data.aspectRatio)));
            window.ResizeImagePanel(*sheet);
        }
        window.Info->setData(window.Info->index(each, InfoModel::ModuleColumn), Qt::Checked, Qt::CheckStateRole);
    }
}

} // namespace picturedrop
