/*
 * Turns a dropped file into a module's picture. DropPicture refuses a module that names no files,
 * and reads the source as a new picture before anything is asked. It asks AskReplace only when a
 * picture file already exists, then drops every decode of the old path from the shared loader and
 * hands the new picture to the document.
 */
#include "window/PictureDrop.h"

#include "pictures/PictureCache.h"
#include "pictures/PictureLoader.h"
#include "sheet/SheetText.h"
#include "window/Main.h"

#include "catalog/Errors.h"
#include "catalog/PictureReplace.h"
#include "ui/ErrorReport.h"

#include <QMessageBox>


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
    // Declining leaves everything unwritten, and a bad source has already thrown before any
    // question is put.
    if (catalog::IsExistingFile(data.picture.path) && !AskReplace(window, module, source))
        return;
    // Every decode of that path, kept or still coming, is of the file it replaces.
    PictureLoader::Shared().Forget(data.picture.path);
    window.Document.ReplacePicture(module, picture);
}

} // namespace picturedrop
