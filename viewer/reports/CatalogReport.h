// reports/: the printed and PDF report of a whole catalog, and the chart
// windows. They read the catalog model; a chart reaches the window only
// through its ChartSource.
//
// The catalog as a printed report: its title, then each category with each
// module's picture, description and offers, then the summary table of the
// Info list. Built from the model alone, so sheets never shown print too.
#pragma once

#include "catalog/Catalog.h"

#include <QImage>
#include <QMarginsF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QTextDocument;

namespace report {

// The window's texts the report repeats.
struct Captions {
    QString title;          // the catalog window's caption
    QString unfiled;        // the caption of the category made for modules before any "Page"
    QStringList offers;     // the price list's column captions
    QString summary;        // the heading of the summary table
    QStringList summaryColumns; // the Info list's column captions
};

// The most room a picture takes on the page, in points, and the resolution
// it is decoded for: enough for print, far below a photo's full size.
inline constexpr QSizeF PictureBox{216, 162};
inline constexpr int PictureDpi = 150;
// The margins of an exported PDF page, in millimetres.
inline constexpr QMarginsF PdfMargins{15, 15, 15, 15};

// The JPEG picture at path decoded at the smallest libjpeg scale that covers
// pixels, then scaled to exactly pixels; a null image when nothing decodes.
QImage PictureAt(const std::string& path, QSize pixels);

// The report laid out for device on pages of pageSize (in device pixels).
// Pictures are decoded only when a page is drawn, so the document stays
// small however many modules the catalog holds.
std::unique_ptr<QTextDocument> BuildDocument(const catalog::Catalog& model, const Captions& captions,
                                             QPaintDevice& device, QSizeF pageSize);

// How far drawing the report has come: pages drawn of the pages to draw,
// asked before each page and once more at the end; false stops it there.
using Progress = std::function<bool(int done, int total)>;

struct Printed {
    enum Status {
        Done,       // every page was drawn and the painting ended well
        CannotOpen, // the device could not be opened for painting
        Stopped,    // progress said stop; what was drawn is unfinished
        EndFailed,  // ending the painting failed (the document is unfinished)
    };
    Status status = Done;
    int pages = 0; // how many were drawn
};

// Prints the report on device (a printer or a PDF writer): only the pages the
// device's page ranges name, when it names any.
Printed Print(const catalog::Catalog& model, const Captions& captions, QPagedPaintDevice& device,
              const Progress& progress = {});

} // namespace report
