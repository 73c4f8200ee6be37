/*
 * Sends every error report either to an installed sink or, when none is set, to a modal critical
 * message box. Report builds the title from the program file and the text through
 * catalog::ReportText; a sink receives these with the file, and no box appears. RunReported
 * catches what handlers throw and routes it here.
 */
#include "ErrorReport.h"

#include "catalog/Errors.h"
#include "catalog/TextEncoding.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

namespace ui {
namespace {

// Function-local static, so it exists on first use whatever the order of static initialisation.
ErrorSink& Sink()
{
    static ErrorSink sink;
    return sink;
}

QString ToQString(const std::string& bytes)
{
    return QString::fromStdString(catalog::DecodeText(bytes, catalog::DetectEncoding(bytes)));
}

// secondLine: what the box shows below the message, the file and where in it.
void Report(const std::string& message, const std::string& file, const std::string& secondLine)
{
    const std::string title = catalog::ApplicationTitle(QCoreApplication::applicationFilePath().toStdString());
    const std::string text = catalog::ReportText(message);
    if (Sink()) {
        Sink()(title, text, file);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok);
    if (!secondLine.empty())
        box.setInformativeText(ToQString(secondLine));
    box.exec();
}

} // namespace

void SetErrorSink(ErrorSink sink)
{
    Sink() = std::move(sink);
}

void ReportError(const std::string& message, const std::string& file)
{
    Report(message, file, file);
}

void ReportError(const std::exception& error)
{
    // Only a catalog error carries a file and a second line; other exceptions show their message
    // alone.
    const auto* own = dynamic_cast<const catalog::Exception*>(&error);
    if (own == nullptr)
        Report(error.what(), {}, {});
    else
        Report(error.what(), own->File(), catalog::SecondLine(*own));
}

bool RunReported(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ReportError(error);
    }
    return false;
}

} // namespace ui
