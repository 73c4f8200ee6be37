// The one error report of each program: a critical message box with one OK
// button, titled after the program file, showing the message with the closing
// full stop rule of catalog::ReportText. When the error concerns a file its
// message does not name, the box shows that file as a second line
// (informative text), so the first line stays the system's own text.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <string>

namespace ui {

// Receives (title, text, file) of every report; file is empty when the error
// named none beyond its text. The box's second line adds, where the error
// knows them, the line and what is wrong there (catalog::SecondLine). Tests install a recorder so no modal box ever
// waits; an empty sink restores the message box. A recorder that takes only
// (title, text) is accepted too and sees the first line alone.
class ErrorSink {
public:
    using Full = std::function<void(const std::string& title, const std::string& text, const std::string& file)>;

    ErrorSink() = default;
    template <typename F>
        requires std::invocable<F&, const std::string&, const std::string&, const std::string&>
    ErrorSink(F sink) : sink_(std::move(sink))
    {
    }
    template <typename F>
        requires(std::invocable<F&, const std::string&, const std::string&>
                 && !std::invocable<F&, const std::string&, const std::string&, const std::string&>)
    ErrorSink(F sink)
        : sink_([sink = std::move(sink)](const std::string& title, const std::string& text,
                                         const std::string&) mutable { sink(title, text); })
    {
    }

    explicit operator bool() const { return static_cast<bool>(sink_); }
    void operator()(const std::string& title, const std::string& text, const std::string& file) const
    {
        sink_(title, text, file);
    }

private:
    Full sink_;
};
void SetErrorSink(ErrorSink sink);

// Shows message (raw bytes, as the error carries them) through the sink, with
// file (bytes too) as its second line when not empty.
void ReportError(const std::string& message, const std::string& file = {});

// Reports error: its message, and the file a catalog error carries.
void ReportError(const std::exception& error);

// Runs handler; an error it throws ends it and is reported. Event handlers run
// through this, so an error never crosses the toolkit's event loop. Returns
// false when an error was reported.
bool RunReported(const std::function<void()>& handler);

} // namespace ui
