// The catalog out of the window: the Info list as CSV, the whole catalog
// printed or as PDF.
#include "window/Main.h"

#include "info/InfoModel.h"
#include "reports/CatalogReport.h"
#include "sheet/PriceListModel.h"

#include "catalog/Csv.h"
#include "catalog/Errors.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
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

} // namespace

std::string TTek::AskSavePath(const QString& caption, const QString& filter, const QString& suffix)
{
    const QString folder = CatalogDir.empty() ? QDir::currentPath() : QFile::decodeName(QByteArray::fromStdString(CatalogDir));
    QFileDialog dialog(this, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    return QFile::encodeName(RunSaveDialog(dialog)).toStdString();
}

void TTek::ExportSummaryCsv()
{
    const std::string path = AskSavePath(tr("Export Summary as CSV"), tr("CSV (*.csv)"), QStringLiteral("csv"));
    if (path.empty())
        return;
    std::vector<std::string> header;
    for (const QString& caption : Captions(*Info, InfoModel::ColumnCount))
        header.push_back(caption.toStdString());
    switch (platform::ReplaceFile(path, catalog::SummaryCsv(Model, header))) {
    case platform::ReplaceResult::Ok:
        return;
    case platform::ReplaceResult::CannotCreate:
        throw catalog::EFCreateError(path);
    case platform::ReplaceResult::WriteFailed:
        throw catalog::EWriteError();
    }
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
    if (report::Print(Model, ReportCaptions(), printer) < 0)
        throw catalog::EFCreateError(QFile::encodeName(printer.outputFileName()).toStdString());
}

void TTek::ExportCatalogPdf()
{
    const std::string path = AskSavePath(tr("Export Catalog as PDF"), tr("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(path)));
    printer.setPageMargins(report::PdfMargins, QPageLayout::Millimeter);
    printer.setDocName(windowTitle());
    if (report::Print(Model, ReportCaptions(), printer) < 0)
        throw catalog::EFCreateError(path);
}
