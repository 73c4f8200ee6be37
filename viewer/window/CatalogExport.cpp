// The catalog out of the window: the Info list as CSV, the whole catalog
// printed or as PDF.
#include "window/Main.h"

#include "info/InfoModel.h"
#include "reports/CatalogReport.h"
#include "sheet/PriceListModel.h"

#include "catalog/Csv.h"
#include "catalog/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "ui/LongWork.h"
#include "ui/PathBytes.h"

#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

std::function<QString(QFileDialog&)> TTek::RunSaveDialog = [](QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};

std::function<bool(QPrintDialog&)> TTek::RunPrintDialog = [](QPrintDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
};

namespace {

QStringList Captions(const QAbstractItemModel& model, int columns)
{
    QStringList captions;
    for (int column = 0; column < columns; ++column)
        captions << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return captions;
}

void Replaced(platform::ReplaceResult result, const std::string& path)
{
    switch (result) {
    case platform::ReplaceResult::Ok:
        return;
    case platform::ReplaceResult::CannotCreate:
        throw catalog::EFCreateError(path);
    case platform::ReplaceResult::WriteFailed:
        throw catalog::EWriteError(path);
    }
}

// The temporary file of the atomic replace as a device the PDF writer streams
// into: the file is opened by its bytes, whatever its name's encoding, and a
// report of thousands of pictures is never held in memory whole.
class ReplacementDevice : public QIODevice {
public:
    explicit ReplacementDevice(const platform::ContentWrite& write) : write_(write) { open(WriteOnly); }

    // Writes what is still buffered; false when any write failed.
    bool Finish() { return Flush() && !failed_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // The writer hands over a few bytes at a time.
        buffer_.append(data, static_cast<std::size_t>(size));
        if (buffer_.size() >= BufferSize && !Flush())
            return -1;
        return failed_ ? -1 : size;
    }

private:
    static constexpr std::size_t BufferSize = 1 << 16;

    bool Flush()
    {
        if (!failed_ && !buffer_.empty() && !write_(buffer_))
            failed_ = true;
        buffer_.clear();
        return !failed_;
    }

    const platform::ContentWrite& write_;
    std::string buffer_;
    bool failed_ = false;
};

report::Progress ShowProgress(ui::LongWork& work)
{
    return [&work](int done, int total) {
        return work.Step(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
    };
}

// Draws the report as a PDF with layout into the file at path, through the
// atomic replace: a failure or a stop leaves whatever was there before.
void WritePdf(QWidget& window, const catalog::Catalog& model, const report::Captions& captions,
              const std::string& path, const QPageLayout& layout, const QPageRanges& pages)
{
    ui::LongWork work(&window, TTek::tr("Writing the PDF..."));
    report::Printed printed;
    bool written = true;
    const platform::ReplaceResult result = platform::ReplaceFileWith(path, [&](const platform::ContentWrite& write) {
        ReplacementDevice device(write);
        QPdfWriter writer(&device);
        writer.setTitle(captions.title);
        writer.setPageLayout(layout);
        writer.setPageRanges(pages);
        printed = report::Print(model, captions, writer, ShowProgress(work));
        written = device.Finish();
        return printed.status == report::Printed::Done && written;
    });
    if (result == platform::ReplaceResult::WriteFailed && written) {
        if (printed.status == report::Printed::Stopped)
            return;
        if (printed.status == report::Printed::CannotOpen)
            throw catalog::EFCreateError(path);
    }
    Replaced(result, path);
}

} // namespace

std::string TTek::AskSavePath(const QString& caption, const QString& filter, const QString& suffix)
{
    const QString folder = CatalogDir.empty() ? QDir::currentPath() : ui::PathText(CatalogDir);
    QFileDialog dialog(this, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // A file named after the list, proposed by its whole path: the dialog
    // cannot enter a folder whose name is not UTF-8, yet its answer then still
    // names the catalog's folder, which ui::PathBytes finds again.
    if (!CatalogDir.empty()) {
        std::string name = platform::BaseName(CatalogFile);
        name = name.substr(0, name.rfind('.')) + "." + suffix.toStdString();
        dialog.selectFile(ui::PathText(platform::JoinPath(CatalogDir, name)));
    }
    return ui::PathBytes(RunSaveDialog(dialog));
}

void TTek::ExportSummaryCsv()
{
    const std::string path = AskSavePath(tr("Export Summary as CSV"), tr("CSV (*.csv)"), QStringLiteral("csv"));
    if (path.empty())
        return;
    std::vector<std::string> header;
    for (const QString& caption : Captions(*Info, InfoModel::ColumnCount))
        header.push_back(caption.toStdString());
    Replaced(platform::ReplaceFile(path, catalog::SummaryCsv(Model, header)), path);
}

report::Captions TTek::ReportCaptions()
{
    // What was typed into a memo is printed too.
    CommitSheets();
    report::Captions captions;
    captions.title = windowTitle();
    captions.unfiled = tr(UnfiledCategory);
    captions.offers = QStringList{PriceListModel::tr("Vendor"), PriceListModel::tr("Price")};
    captions.summary = tr("Info");
    captions.summaryColumns = Captions(*Info, InfoModel::ColumnCount);
    return captions;
}

void TTek::PrintCatalog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (!RunPrintDialog(dialog))
        return;
    const report::Captions captions = ReportCaptions();
    // Printed to a file, the PDF goes through the atomic replace as an
    // exported one does.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        WritePdf(*this, Model, captions, ui::PathBytes(printer.outputFileName()), printer.pageLayout(),
                 printer.pageRanges());
        return;
    }
    ui::LongWork work(this, tr("Printing the catalog..."));
    switch (report::Print(Model, captions, printer, ShowProgress(work)).status) {
    case report::Printed::Done:
    case report::Printed::Stopped:
        return;
    case report::Printed::CannotOpen:
        throw catalog::EFCreateError(ui::PathBytes(printer.outputFileName()));
    case report::Printed::EndFailed:
        throw catalog::EWriteError();
    }
}

void TTek::ExportCatalogPdf()
{
    const std::string path = AskSavePath(tr("Export Catalog as PDF"), tr("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.empty())
        return;
    // The page size the locale's paper is, as a printer's default would be.
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                       : QPageSize::A4);
    WritePdf(*this, Model, ReportCaptions(), path,
             QPageLayout(paper, QPageLayout::Portrait, report::PdfMargins, QPageLayout::Millimeter), {});
}
