/*
 * Lets a module sheet's image panel take one dropped local file as the module's new picture.
 * AcceptDrops installs an event filter on the panel; the filter accepts drags that carry exactly
 * one local file and, on a drop, queues DropPicture to run once the drag has ended. DropPicture
 * reads the new picture, asks through AskReplace before overwriting an existing file, and hands it
 * to the catalog. It then drops the stale decode from the cache and refreshes the sheet and the
 * module's Info row.
 */
#include "PictureDrop.h"

#include "InfoModel.h"
#include "Main.h"
#include "ModuleSheet.h"
#include "PictureCache.h"
#include "PictureLoader.h"
#include "PictureView.h"
#include "SheetText.h"

#include "catalog/Errors.h"
#include "catalog/PictureReplace.h"
#include "platform/Paths.h"
#include "ui/ErrorReport.h"

#include <QDir>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace picturedrop {
namespace {

// The one local file a drag carries, or empty.
std::string DraggedFile(const QMimeData* data)
{
    // Several files or none give empty, so such a drag is refused rather than one of its files
    // being picked.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    return LocalFileBytes(data->urls().first());
}

class DropTarget : public QObject {
public:
    // Being a child of the sheet, the filter is deleted along with it.
    DropTarget(TTek& window, ModuleSheet& sheet) : QObject(&sheet), window_(window), module_(sheet.Module()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!DraggedFile(drag->mimeData()).empty())
                drag->acceptProposedAction();
            // The event is consumed either way; a drag that was not accepted shows as refused.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::string file = DraggedFile(drop->mimeData());
            if (file.empty())
                return true;
            drop->acceptProposedAction();
            // Not inside the drop: the source waits for it to end, and the
            // question box would run a loop of its own there.
            TTek* window = &window_;
            // The queued call takes copies, not members, so it does not depend on this filter
            // still existing when it runs.
            const int module = module_;
            QMetaObject::invokeMethod(
                window, [window, module, file] { ui::RunReported([&] { DropPicture(*window, module, file); }); },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    TTek& window_;
    int module_;
};

} // namespace

// Being a std::function, it can be reassigned; DropPicture replaces the file only when it returns
// true.
std::function<bool(TTek&, int, const std::string&)> AskReplace = [](TTek& window, int module,
                                                                     const std::string& source) {
    const QString question = QObject::tr("Replace the picture %1\nwith %2?")
                                 .arg(sheet::PathText(window.Model.At(module).picture.path), sheet::PathText(source));
    return QMessageBox::question(&window, window.windowTitle(), question) == QMessageBox::Yes;
};

void AcceptDrops(TTek& window, ModuleSheet& sheet)
{
    sheet.ImagePanel->setAcceptDrops(true);
    sheet.ImagePanel->installEventFilter(new DropTarget(window, sheet));
}

void DropPicture(TTek& window, int module, const std::string& source)
{
    const catalog::Module& data = window.Model.At(module);
    // Thrown before the source is read or anything asked, so nothing changes for a module whose
    // name cannot form a path.
    if (!data.namesFiles)
        throw catalog::EFCreateError(data.picture.path);
    // The source is read before the question, so an unreadable file fails without asking first.
    const catalog::NewPicture picture = catalog::ReadNewPicture(source);
    // A module that has no picture file yet gets one without a question.
    if (catalog::IsExistingFile(data.picture.path) && !AskReplace(window, module, source))
        return;
    catalog::ReplacePicture(window.Model, module, picture);

    // The decode kept for that path is of the file it replaced.
    PictureLoader::Shared().Cache().Forget(data.picture.path);
    if (ModuleSheet* sheet = window.Sheet(module)) {
        sheet->Image->SetPicture(data.picture.path, data.pictureSize);
        sheet->Image->setToolTip(
            sheet::PathText(catalog::PictureHint(data.picture.path, data.pictureSize, data.aspectRatio)));
        window.ResizeImagePanel(*sheet);
    }
    // Marks the module's row in the Info list as checked.
    window.Info->setData(window.Info->index(module, InfoModel::ModuleColumn), Qt::Checked, Qt::CheckStateRole);
}

std::string LocalFileBytes(const QUrl& url)
{
    // Anything but a local file gives empty and is refused like a drag of several files.
    if (!url.isLocalFile())
        return {};
    // Where names are text (Windows), the path is that text in the system's style.
    if (platform::FileNamesAreText)
        return QDir::toNativeSeparators(url.toLocalFile()).toStdString();
    // The path as encoded keeps "%E9" where decoding would lose the byte.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace picturedrop
