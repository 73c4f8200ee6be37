// A widget that takes one dropped local file and says which, once the drag
// has ended. What becomes of the file is the receiver's business.
#pragma once

#include <functional>
#include <string>

class QUrl;
class QWidget;

namespace picturedrop {

// Lets widget take a drag of exactly one local file. When such a file is
// dropped, dropped gets its path (bytes) after the drop has returned: the
// source waits for the drop to end, and whatever dropped asks would
// otherwise run an event loop inside it. The call goes through the event
// loop of widget's top-level window, and is not made once that has gone.
void AcceptDrops(QWidget& widget, std::function<void(const std::string& file)> dropped);

// The local file a URL names, as bytes: a percent-encoded name that is not
// valid UTF-8 keeps its bytes. Empty for a URL that is not a local file.
std::string LocalFileBytes(const QUrl& url);

} // namespace picturedrop
