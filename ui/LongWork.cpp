#include "LongWork.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace ui {

std::function<void(QProgressDialog&)> LongWork::StepHook;

LongWork::LongWork(QWidget* parent, const QString& label)
    : dialog_(label, QCoreApplication::translate("LongWork", "Stop"), 0, 0, parent)
{
    if (parent != nullptr)
        dialog_.setWindowTitle(parent->windowTitle());
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setMinimumDuration(ShowAfter);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    // The dialog's own timer was started with the default delay when it was
    // made; Step shows it instead.
    clock_.start();
}

bool LongWork::Step(std::size_t done, std::size_t total, const std::function<QString()>& label)
{
    if (StepHook)
        StepHook(dialog_);
    const qint64 now = clock_.elapsed();
    // The events that let the dialog draw and take the Stop click cost more
    // than a step of the work, so they are handled a few times a second.
    if (now >= dialog_.minimumDuration() && (lastUpdate_ < 0 || now - lastUpdate_ >= 50)) {
        lastUpdate_ = now;
        constexpr auto most = static_cast<std::size_t>(std::numeric_limits<int>::max());
        if (total > 0) {
            dialog_.setMaximum(static_cast<int>(std::min(std::max(total, done), most)));
            dialog_.setValue(static_cast<int>(std::min(done, most)));
        }
        if (label)
            dialog_.setLabelText(label());
        if (!dialog_.isVisible() && !dialog_.wasCanceled())
            dialog_.show();
        QCoreApplication::processEvents();
    }
    return !dialog_.wasCanceled();
}

} // namespace ui
