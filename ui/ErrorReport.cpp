#include "ErrorReport.h"

#include "catalog/Errors.h"
#include "catalog/TextEncoding.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

namespace ui {
namespace {

ErrorSink& Sink()
{
    static ErrorSink sink;
    return sink;
}

QString ToQString(const std::string& bytes)
{
    return QString::fromStdString(catalog::DecodeText(bytes, catalog::DetectEncoding(bytes)));
}

} // namespace

void SetErrorSink(ErrorSink sink)
{
    Sink() = std::move(sink);
}

void ReportError(const std::string& message, const std::string& file)
{
    const std::string title = catalog::ApplicationTitle(QCoreApplication::applicationFilePath().toStdString());
    const std::string text = catalog::ReportText(message);
    if (Sink()) {
        Sink()(title, text, file);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok);
    if (!file.empty())
        box.setInformativeText(ToQString(file));
    box.exec();
}

void ReportError(const std::exception& error)
{
    const auto* own = dynamic_cast<const catalog::Exception*>(&error);
    ReportError(error.what(), own != nullptr ? own->File() : std::string());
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
