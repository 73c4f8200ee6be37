/*
 * Builds the catalog as one QTextDocument laid out for the target device, then prints it page by
 * page. The document holds the title, then each category's heading followed by its modules: name,
 * picture, description lines and offers table. A summary table follows on its own page. Pictures
 * go in as custom text objects that carry only a path and a size, so layout never reads a file.
 * PictureHandler decodes each picture when its page is drawn and drops it after. Print picks the
 * chosen pages, lets the progress callback stop the job, and draws each page by shifting the long
 * document up under a clip.
 */
#include "reports/CatalogReport.h"

#include "sheet/SheetText.h"

#include "catalog/Picture.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>

namespace report {

namespace {

// A picture in the document: its size on the page is known from the start,
// its pixels are decoded when it is drawn and dropped after, as a catalog
// of thousands of pictures would not fit in memory at once.
enum PictureProperty { PicturePath = QTextFormat::UserProperty, PicturePixels };
// The object type under which PictureHandler is registered and AddPicture tags its placeholder
// characters; it only has to differ from Qt's own types.
constexpr int PictureObject = QTextFormat::UserObject + 1;

class PictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    // Layout takes the stored device-pixel size, so pages break without anything being decoded.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override
    {
        return format.property(PicturePixels).toSizeF();
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override
    {
        // Device pixels, already converted from points by AddPicture.
        const QSizeF onPage = format.property(PicturePixels).toSizeF();
        // The decode is for PictureDpi whatever the device's resolution.
        const double scale = PictureDpi / double(painter->device()->logicalDpiX());
        // Never 0 x 0, even for a picture squeezed to under a pixel.
        const QSize pixels = (onPage * scale).toSize().expandedTo(QSize(1, 1));
        const QImage image = PictureAt(format.property(PicturePath).toByteArray().toStdString(), pixels);
        // A picture that cannot be read leaves its space blank rather than failing the page.
        if (!image.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(rect, image);
        }
    }
};

QString ModuleName(const catalog::Catalog& model, const catalog::Module& module)
{
    return sheet::ToQString(module.name, model.encoding);
}

// Scales the document's default size, so a 9 pt base with scale 1.3 gives an 11.7 pt bold heading.
QTextCharFormat Heading(const QFont& base, double scale)
{
    QTextCharFormat format;
    format.setFontPointSize(base.pointSizeF() * scale);
    format.setFontWeight(QFont::Bold);
    return format;
}

// At the document's start, the first block already exists and only takes the block format, so the
// document does not open with an empty paragraph.
void AddParagraph(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                  QTextBlockFormat block = {})
{
    if (!cursor.atStart())
        cursor.insertBlock(block, format);
    else
        cursor.setBlockFormat(block);
    cursor.setCharFormat(format);
    cursor.insertText(text, format);
}

void AddTable(QTextCursor& cursor, const QStringList& header, const std::vector<QStringList>& rows)
{
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    // One row more than the data for the header. The header row count of 1 makes Qt repeat that
    // row at the top of each page the table runs onto.
    QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()) + 1, static_cast<int>(header.size()), format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int column = 0; column < header.size(); ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(header[column], bold);
    // Cells missing from a short row stay empty, and cells beyond the header's width are left out.
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int column = 0; column < header.size() && column < rows[row].size(); ++column)
            table->cellAt(static_cast<int>(row) + 1, column).firstCursorPosition().insertText(rows[row][column]);
    // Back out of the last cell, so whatever comes next follows the table.
    cursor.movePosition(QTextCursor::End);
}

void AddPicture(QTextCursor& cursor, const catalog::Module& module, double dpi)
{
    if (!module.HasPicture() || module.pictureSize.width <= 0 || module.pictureSize.height <= 0)
        return;
    // Fitted into PictureBox with its proportions kept: a 4000 x 3000 photograph in a box of 300 x
    // 300 points becomes 300 x 225.
    const QSizeF points = QSizeF(module.pictureSize.width, module.pictureSize.height).scaled(PictureBox, Qt::KeepAspectRatio);
    QTextCharFormat format;
    format.setObjectType(PictureObject);
    // As bytes: a path that is not UTF-8 would not survive a QString.
    format.setProperty(PicturePath, QByteArray::fromStdString(module.picture.path));
    // Points to device pixels: 300 points at 600 dpi is 2500 pixels.
    format.setProperty(PicturePixels, points * (dpi / 72));
    cursor.insertBlock();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void AddModule(QTextCursor& cursor, const catalog::Catalog& model, const catalog::Module& module,
               const Captions& captions, const QFont& base, double dpi)
{
    AddParagraph(cursor, ModuleName(model, module), Heading(base, 1.3));
    AddPicture(cursor, module, dpi);
    // Each line of the description becomes a paragraph of its own.
    if (!module.descriptionText.empty())
        for (const QString& line : QString::fromStdString(module.descriptionText).split(QStringLiteral("\r\n")))
            AddParagraph(cursor, line, QTextCharFormat());
    if (module.offers.empty())
        return;
    std::vector<QStringList> rows;
    // Only the first two cells of an offer are shown; the second is empty when the row has just
    // one.
    for (const catalog::PriceRow& offer : module.offers)
        rows.push_back({QString::fromStdString(offer.Get(0)),
                        offer.Count() >= 2 ? QString::fromStdString(offer.Get(1)) : QString()});
    // A block of its own, so the table does not go inside the description's last paragraph.
    cursor.insertBlock();
    AddTable(cursor, captions.offers, rows);
}

Printed Stop(QPainter& painter, QPagedPaintDevice& device, Printed printed)
{
    // A printer's job is cancelled rather than sent with what was drawn.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->abort();
    // Ends painting after the abort, and reports how many pages had been drawn.
    painter.end();
    printed.status = Printed::Stopped;
    return printed;
}

} // namespace

QImage PictureAt(const std::string& path, QSize pixels)
{
    QImage decoded;
    const catalog::DecodedPicture result
        = catalog::DecodePictureInto(path, pixels.width(), pixels.height(), [&](int width, int height) {
              decoded = QImage(width, height, QImage::Format_RGB32);
              return decoded.isNull() ? catalog::PixelBuffer{}
                                      : catalog::PixelBuffer{decoded.bits(), decoded.bytesPerLine()};
          });
    if (result.width == 0 || decoded.isNull())
        return {};
    // Stretched to exactly the size asked for; AddPicture's size already keeps the proportions.
    return decoded.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::unique_ptr<QTextDocument> BuildDocument(const catalog::Catalog& model, const Captions& captions,
                                             QPaintDevice& device, QSizeF pageSize)
{
    auto document = std::make_unique<QTextDocument>();
    // Measured with the device's fonts and resolution, so pages break as they will print.
    document->documentLayout()->setPaintDevice(&device);
    // Owned by the document, so the handler goes with it.
    document->documentLayout()->registerHandler(PictureObject, new PictureHandler(document.get()));
    const QFont base = document->defaultFont();
    const double dpi = device.logicalDpiX();

    QTextCursor cursor(document.get());
    // One layout at the end: laid out after each insertion, building would
    // take time growing with the square of the catalog's size.
    cursor.beginEditBlock();
    AddParagraph(cursor, captions.title, Heading(base, 2));
    QTextBlockFormat newPage;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (const catalog::Category& category : model.categories) {
        // Unfiled modules get the caption's name rather than a name from the catalog.
        const QString name = category.unfiled ? captions.unfiled : sheet::ToQString(category.name, model.encoding);
        AddParagraph(cursor, name, Heading(base, 1.6));
        // The category lists modules by index into the catalog.
        for (const int module : category.modules)
            AddModule(cursor, model, model.At(module), captions, base, dpi);
    }

    // The summary starts a page of its own, so it can be taken out whole.
    AddParagraph(cursor, captions.summary, Heading(base, 1.6), newPage);
    std::vector<QStringList> rows;
    for (int module = 0; module < model.ModuleCount(); ++module) {
        // The module's name first, then the catalog's summary cells for it.
        QStringList row{ModuleName(model, model.At(module))};
        for (const std::string& cell : model.SummaryCells(module))
            row << QString::fromStdString(cell);
        rows.push_back(row);
    }
    // Empty formats, so the table does not take on the summary heading's bold size.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    AddTable(cursor, captions.summaryColumns, rows);
    cursor.endEditBlock();
    // Setting the page size after the edit block gives the document its pages; pageCount depends
    // on it.
    document->setPageSize(pageSize);
    return document;
}

Printed Print(const catalog::Catalog& model, const Captions& captions, QPagedPaintDevice& device,
              const Progress& progress)
{
    // Text at the paper's very edge would be cut by most printers.
    if (device.pageLayout().margins().isNull())
        device.setPageMargins(PdfMargins, QPageLayout::Millimeter);
    Printed printed;
    QPainter painter;
    if (!painter.begin(&device)) {
        printed.status = Printed::CannotOpen;
        return printed;
    }
    // In device pixels, the same units as the document's layout.
    const QSizeF page(device.width(), device.height());
    const std::unique_ptr<QTextDocument> document = BuildDocument(model, captions, device, page);
    // The pages the print dialog chose; none chosen means all.
    const QPageRanges chosen = device.pageRanges();
    std::vector<int> pages;
    // Print ranges count from 1 and document pages from 0, so page 3 of the dialog is index 2.
    for (int index = 0; index < document->pageCount(); ++index)
        if (chosen.isEmpty() || chosen.contains(index + 1))
            pages.push_back(index);
    const int total = static_cast<int>(pages.size());
    for (const int index : pages) {
        // Asked before each page with the pages done and the total; false cancels the job.
        if (progress && !progress(printed.pages, total))
            return Stop(painter, device, printed);
        // Every page after the first starts a new sheet.
        if (printed.pages++ > 0)
            device.newPage();
        painter.save();
        // The layout stacks pages on one long strip, page i starting at i times the page height.
        // Shifting up by that much brings it to the sheet's origin, and the clip keeps neighbours
        // from bleeding in.
        const QRectF area(QPointF(0, index * page.height()), page);
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = area;
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // Once more at the end, with the count equal to the total, so the job can still be cancelled
    // before it is sent.
    if (progress && !progress(printed.pages, total))
        return Stop(painter, device, printed);
    // Ending is when a printer or PDF file is finished, so a failure here is reported separately.
    if (!painter.end())
        printed.status = Printed::EndFailed;
    return printed;
}

} // namespace report

#include "CatalogReport.moc"
