// The one error report of each program: a critical message box with one OK
// button, titled after the program file, showing the message with the closing
// full stop rule of catalog::ReportText.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace ui {

// Receives (title, text) of every report. Tests install a recorder so no
// modal box ever waits; an empty sink restores the message box.
using ErrorSink = std::function<void(const std::string& title, const std::string& text)>;
void SetErrorSink(ErrorSink sink);

// Shows message (raw bytes, as the error carries them) through the sink.
void ReportError(const std::string& message);

// Runs handler; an error it throws ends it and is reported. Event handlers run
// through this, so an error never crosses the toolkit's event loop. Returns
// false when an error was reported.
bool RunReported(const std::function<void()>& handler);

} // namespace ui
