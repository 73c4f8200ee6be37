// Work that may run long on the window's thread (reading a large catalog,
// searching a large folder tree) reports its steps here. Once it has run for
// ShowAfter ms a progress dialog appears, and its Stop button ends the work at
// its next step; shorter work never shows one.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

#include <cstddef>
#include <functional>

namespace ui {

class LongWork {
public:
    static constexpr int ShowAfter = 500; // ms

    LongWork(QWidget* parent, const QString& label);
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // One step: done of total (0 when the total is unknown); label gives the
    // dialog's text, asked for only when the dialog is updated. False once
    // the user has stopped the work.
    bool Step(std::size_t done, std::size_t total, const std::function<QString()>& label = {});

    // Called with the dialog at every step, shown or not, so tests can read it
    // or stop the work without waiting on a modal dialog.
    static std::function<void(QProgressDialog&)> StepHook;

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
    qint64 lastUpdate_ = -1;
};

} // namespace ui
