/*
 * Makes a widget take a drop of exactly one local file and pass that file's path bytes to a
 * callback. AcceptDrops installs a DropTarget event filter owned by the widget; it accepts drags
 * only when DraggedFile finds a single local file, and on a drop it queues the callback on the
 * widget's window. LocalFileBytes turns the file URL into path bytes for the platform.
 */
#include "pictures/DropTarget.h"

#include "platform/Paths.h"
#include "ui/PathBytes.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace picturedrop {
namespace {

// The one local file a drag carries, or empty.
std::string DraggedFile(const QMimeData* data)
{
    // Several URLs, or one that is not a local file, give empty, and the drag is refused.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    return LocalFileBytes(data->urls().first());
}

class DropTarget : public QObject {
public:
    DropTarget(QWidget& widget, std::function<void(const std::string&)> dropped)
        : QObject(&widget), window_(widget.window()), dropped_(std::move(dropped))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!DraggedFile(drag->mimeData()).empty())
                drag->acceptProposedAction();
            // The events are consumed either way; a drag not accepted shows that it cannot be
            // dropped.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::string file = DraggedFile(drop->mimeData());
            if (file.empty() || window_ == nullptr)
                return true;
            drop->acceptProposedAction();
            // Queued, so the callback runs once the drop event has been handled rather than inside
            // it; with the window as context, a window destroyed before then cancels the call.
            QMetaObject::invokeMethod(
                window_.data(), [dropped = dropped_, file] { dropped(file); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QPointer<QWidget> window_;
    std::function<void(const std::string&)> dropped_;
};

} // namespace

void AcceptDrops(QWidget& widget, std::function<void(const std::string& file)> dropped)
{
    widget.setAcceptDrops(true);
    // The filter is a child of the widget and is deleted with it.
    widget.installEventFilter(new DropTarget(widget, std::move(dropped)));
}

std::string LocalFileBytes(const QUrl& url)
{
    // Non-local URLs, such as http ones, give empty.
    if (!url.isLocalFile())
        return {};
    // Where names are text (Windows), the path is that text, converted as
    // every other path is.
    if (platform::FileNamesAreText)
        return ui::PathBytes(url.toLocalFile());
    // The path as encoded keeps "%E9" where decoding would lose the byte.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace picturedrop
