/*
 * Shows catalog prices as charts in windows of their own: PriceChart draws each module's
 * low-to-high offer range, and OffersChart draws one module's offers as bars from zero.
 * ChartWindow holds the canvas and a scroll bar that tracks the canvas's shown rows, and adds the
 * shared context-menu entries. Each subclass constructor adds its own entries, then
 * AddCommonActions, then calls Refresh. Later change signals from the document or the summary
 * model go through ScheduleRefresh. That collapses them into one Follow once control returns to
 * the event loop. PriceChart keeps a per-module cache and rereads only the modules marked as
 * changed.
 */
#include "reports/PriceChart.h"

#include "document/CatalogDocument.h"
#include "reports/ChartCanvas.h"
#include "sheet/SheetText.h"

#include "catalog/Catalog.h"
#include "catalog/Errors.h"
#include "platform/FileSystem.h"
#include "ui/ErrorReport.h"
#include "ui/MenuActions.h"
#include "ui/PathBytes.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

// The default dialog returns the first selected file on accept and an empty string otherwise, and
// SaveChart treats an empty path as cancelled.
std::function<QString(QFileDialog&)> ChartWindow::RunSaveDialog = [](QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};

std::function<bool(QPrintDialog&)> ChartWindow::RunPrintDialog = [](QPrintDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
};

namespace {

// QString::fromStdString decodes the bytes as UTF-8.
QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

using ui::AddAction;
using ui::AddSeparator;

} // namespace

ChartWindow::ChartWindow(QWidget& owner, ChartSource source)
    : QWidget(&owner, Qt::Window), source_(std::move(source))
{
    // Closing the window deletes it, so every lambda connected with this as context goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    canvas_ = new ChartCanvas;
    scroll_ = new QScrollBar(Qt::Vertical);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(canvas_, 1);
    layout->addWidget(scroll_);
    setFocusProxy(canvas_);
    // The bar scrolls through the rows once the chart is zoomed in.
    connect(canvas_, &ChartCanvas::ShownChanged, this, [this] {
        const int rows = static_cast<int>(canvas_->Rows().size());
        // Without the blocker, setValue would emit valueChanged and call ShowRows from inside this
        // update. Example: 50 rows with 10 shown give a range of 0..40 and a page step of 10, and
        // the bar is visible; with all 50 shown the range is 0..0 and the bar is hidden.
        const QSignalBlocker quiet(scroll_);
        scroll_->setRange(0, rows - canvas_->ShownCount());
        scroll_->setPageStep(std::max(1, canvas_->ShownCount()));
        scroll_->setValue(canvas_->FirstShown());
        scroll_->setVisible(canvas_->ShownCount() < rows);
    });
    connect(scroll_, &QScrollBar::valueChanged, this,
            [this](int first) { canvas_->ShowRows(first, canvas_->ShownCount()); });
    scroll_->hide();
    resize(720, 480);
}

void ChartWindow::AddCommonActions()
{
    // The lambda reads logarithmic_ when it runs, which is after the assignment, so its checked
    // state is the new one.
    logarithmic_ = AddAction(*canvas_, tr("Logarithmic Scale"), [this] {
        canvas_->SetLogarithmic(logarithmic_->isChecked());
    });
    logarithmic_->setCheckable(true);
    AddAction(*canvas_, tr("Zoom In"), [this] { canvas_->ZoomIn(); });
    AddAction(*canvas_, tr("Zoom Out"), [this] { canvas_->ZoomOut(); });
    AddAction(*canvas_, tr("Show All"), [this] { canvas_->ShowAll(); });
    AddSeparator(*canvas_);
    AddAction(*canvas_, tr("Print Chart…"), [this] { PrintChart(); });
    AddAction(*canvas_, tr("Save Chart as PNG…"), [this] { SaveChart(); });
    // Re-evaluated on every change of the shown rows, because whether a log scale is allowed
    // depends on what the canvas currently shows.
    connect(canvas_, &ChartCanvas::ShownChanged, this,
            [this] { logarithmic_->setEnabled(canvas_->CanBeLogarithmic()); });
}

void ChartWindow::ScheduleRefresh()
{
    // Several change signals before the event loop runs again produce one Follow.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // The flag is cleared before Follow, so a change signalled during Follow schedules another
    // pass; using this as context drops the call if the window is deleted first.
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        Follow();
    });
}

QStringList ChartWindow::UniqueLabels(const QStringList& labels)
{
    QStringList unique;
    for (const QString& label : labels) {
        QString text = label.isEmpty() ? tr("(no vendor)") : label;
        // Tries n = 2, 3, … until the text is new: "A", "A", "A" becomes "A", "A (2)", "A (3)".
        for (int n = 2; unique.contains(text); ++n)
            text = QStringLiteral("%1 (%2)").arg(label).arg(n);
        unique << text;
    }
    return unique;
}

void ChartWindow::PrintChart()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (!RunPrintDialog(dialog))
        return;
    QPainter painter;
    // If the printer cannot be opened, such as an unwritable output file, the error is thrown with
    // that file's path.
    if (!painter.begin(&printer))
        throw catalog::EFCreateError(ui::PathBytes(printer.outputFileName()));
    // The chart as on screen, as large as the page allows.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // Uniform scale keeps the aspect ratio: a 2000×1500 page and a 720×480 canvas give min(2.78,
    // 3.125) = 2.78.
    const double scale = std::min(page.width() / canvas_->width(), page.height() / canvas_->height());
    painter.scale(scale, scale);
    canvas_->render(&painter);
}

void ChartWindow::SaveChart()
{
    QFileDialog dialog(this, tr("Save Chart as PNG"), QDir::homePath(), tr("PNG (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    const std::string path = ui::PathBytes(RunSaveDialog(dialog));
    if (path.empty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory first, so the file is touched only by ReplaceFile.
    canvas_->grab().toImage().save(&buffer, "PNG");
    switch (platform::ReplaceFile(path, bytes.toStdString())) {
    case platform::ReplaceResult::Ok:
        return;
    case platform::ReplaceResult::CannotCreate:
        throw catalog::EFCreateError(path);
    case platform::ReplaceResult::WriteFailed:
        throw catalog::EWriteError();
    }
}

PriceChart::PriceChart(QWidget& owner, ChartSource source) : ChartWindow(owner, std::move(source))
{
    setWindowTitle(tr("Price Chart"));
    Canvas()->SetTitle(tr("Lowest to highest offer"));
    Canvas()->SetColumns({tr("Module"), tr("Low"), tr("High")});
    // The row callbacks index shown_, so they are valid only for the rows of the latest Rebuild.
    Canvas()->toolTip = [this](int row) { return BarToolTip(row); };
    Canvas()->activated = [this](int row) { BarClicked(row); };
    Canvas()->cellText = [this](int row, int column) {
        const catalog::PriceRange& range = Range(row);
        if (column == 0)
            return names_[static_cast<std::size_t>(range.module)];
        return Utf8(column == 1 ? range.lowText : range.highText);
    };

    // The group makes the two orders exclusive; Cheapest First starts checked, matching
    // catalogOrder_ = false.
    auto* order = new QActionGroup(this);
    QAction* cheapest = AddAction(*Canvas(), tr("Cheapest First"), [this] { SetCatalogOrder(false); });
    QAction* listed = AddAction(*Canvas(), tr("Catalog Order"), [this] { SetCatalogOrder(true); });
    for (QAction* action : {cheapest, listed}) {
        action->setCheckable(true);
        order->addAction(action);
    }
    cheapest->setChecked(true);
    AddSeparator(*Canvas());
    AddCommonActions();

    // Widens the pending span: changes to module 5 and then module 2 give 2..5, and the next
    // Follow rereads those four modules.
    const auto changed = [this](int first, int last) {
        changedFirst_ = changedFirst_ < 0 ? first : std::min(changedFirst_, first);
        changedLast_ = std::max(changedLast_, last);
        ScheduleRefresh();
    };
    if (source_.document != nullptr)
        connect(source_.document, &CatalogDocument::summaryChanged, this,
                [changed](int module) { changed(module, module); });
    if (source_.summary != nullptr) {
        // The Info list's rows are the modules, in file order.
        if (source_.document == nullptr)
            connect(source_.summary, &QAbstractItemModel::dataChanged, this,
                    [changed](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                        changed(topLeft.row(), bottomRight.row());
                    });
        // Inserted, removed or reset rows shift module indices, so everything is reread.
        const auto everything = [this] {
            changedAll_ = true;
            ScheduleRefresh();
        };
        connect(source_.summary, &QAbstractItemModel::modelReset, this, everything);
        connect(source_.summary, &QAbstractItemModel::rowsInserted, this, everything);
        connect(source_.summary, &QAbstractItemModel::rowsRemoved, this, everything);
    }
    Refresh();
}

void PriceChart::SetCatalogOrder(bool catalogOrder)
{
    // Reordering rereads nothing: Rebuild(false) with an empty span skips the read loop and only
    // re-sorts.
    if (catalogOrder == catalogOrder_)
        return;
    catalogOrder_ = catalogOrder;
    Rebuild(false);
}

void PriceChart::Refresh()
{
    Rebuild(true);
}

void PriceChart::Follow()
{
    Rebuild(changedAll_);
}

void PriceChart::Rebuild(bool all)
{
    const int current = Canvas()->CurrentRow();
    // The current module, not its row, is remembered so the selection follows it through a
    // re-sort.
    const int currentModule = current >= 0 && current < static_cast<int>(shown_.size()) ? Range(current).module : -1;
    const catalog::Catalog& model = source_.model;
    const int modules = model.ModuleCount();
    int first = changedFirst_, last = changedLast_;
    // A different module count means indices no longer match, so every module is reread.
    if (all || static_cast<int>(byModule_.size()) != modules) {
        byModule_.assign(static_cast<std::size_t>(modules), std::nullopt);
        names_.assign(static_cast<std::size_t>(modules), QString());
        first = 0;
        last = modules - 1;
    }
    // Clamped to existing modules; with first = last = -1 the loop does not run.
    for (int module = std::max(first, 0); module <= std::min(last, modules - 1); ++module) {
        byModule_[static_cast<std::size_t>(module)] = catalog::RangeOf(model, module);
        names_[static_cast<std::size_t>(module)] = sheet::ToQString(model.At(module).name, model.encoding);
    }
    changedFirst_ = changedLast_ = -1;
    changedAll_ = false;

    // shown_ points into byModule_, so it must be refilled after each reassignment of byModule_,
    // which is done here every time.
    shown_.clear();
    for (const std::optional<catalog::PriceRange>& range : byModule_)
        if (range)
            shown_.push_back(&*range);
    // As catalog::PriceRanges sorts, without copying a range.
    if (!catalogOrder_)
        std::stable_sort(shown_.begin(), shown_.end(),
                         [](const catalog::PriceRange* a, const catalog::PriceRange* b) { return a->low < b->low; });

    std::vector<ChartCanvas::Row> rows;
    rows.reserve(shown_.size());
    int currentRow = -1;
    for (const catalog::PriceRange* at : shown_) {
        const catalog::PriceRange& range = *at;
        // currentRow stays -1 if the current module has no range any longer.
        if (range.module == currentModule)
            currentRow = static_cast<int>(rows.size());
        const QString& name = names_[static_cast<std::size_t>(range.module)];
        rows.push_back({name, double(range.low), double(range.high)});
    }
    Canvas()->SetRows(std::move(rows), currentRow);
}

std::vector<catalog::PriceRange> PriceChart::Ranges() const
{
    std::vector<catalog::PriceRange> ranges;
    for (const catalog::PriceRange* range : shown_)
        ranges.push_back(*range);
    return ranges;
}

QString PriceChart::BarToolTip(int bar) const
{
    // An out-of-range bar gets an empty tooltip rather than an out-of-bounds read.
    if (bar < 0 || static_cast<std::size_t>(bar) >= shown_.size())
        return {};
    const catalog::PriceRange& range = Range(bar);
    const catalog::Catalog& model = source_.model;
    QStringList lines{sheet::ToQString(model.At(range.module).name, model.encoding)};
    if (!range.lowText.empty())
        lines << tr("Low: %1 (%2)").arg(Utf8(range.lowText), Utf8(range.lowVendor));
    if (!range.highText.empty())
        lines << tr("High: %1 (%2)").arg(Utf8(range.highText), Utf8(range.highVendor));
    QStringList vendors;
    for (const std::string& vendor : range.vendors)
        vendors << Utf8(vendor);
    lines << tr("Vendors: %1").arg(vendors.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

void PriceChart::BarClicked(int bar)
{
    if (bar < 0 || static_cast<std::size_t>(bar) >= shown_.size())
        return;
    const int module = Range(bar).module;
    // Errors thrown while showing the sheet are reported rather than propagated out of the click
    // handler.
    ui::RunReported([&] { source_.showModule(module); });
}

OffersChart::OffersChart(QWidget& owner, ChartSource source, int module)
    : ChartWindow(owner, std::move(source)), module_(module)
{
    const catalog::Catalog& model = source_.model;
    // module must be a valid index in the catalog.
    const QString name = sheet::ToQString(model.At(module).name, model.encoding);
    setWindowTitle(tr("Offers Chart: %1").arg(name));
    Canvas()->SetTitle(tr("Offers for %1").arg(name));
    Canvas()->SetColumns({tr("Vendor"), tr("Price")});
    Canvas()->SetFromZero(true);
    Canvas()->toolTip = [this](int row) { return BarToolTip(row); };
    Canvas()->cellText = [this](int row, int column) {
        const catalog::OfferPrice& offer = offers_[static_cast<std::size_t>(row)];
        return Utf8(column == 0 ? offer.vendor : offer.text);
    };
    AddCommonActions();
    if (source_.document != nullptr)
        connect(source_.document, &CatalogDocument::offersChanged, this, [this](int module) {
            if (module == module_)
                ScheduleRefresh();
        });
    else if (source_.summary != nullptr)
        connect(source_.summary, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    // The summary's rows are the modules, so a changed span containing module_
                    // triggers a refresh.
                    if (topLeft.row() <= module_ && module_ <= bottomRight.row())
                        ScheduleRefresh();
                });
    Refresh();
}

void OffersChart::Refresh()
{
    // All offers are reread on every refresh; there is no per-offer cache.
    offers_ = catalog::OfferPrices(source_.model, module_);
    QStringList vendors;
    for (const catalog::OfferPrice& offer : offers_)
        vendors << Utf8(offer.vendor);
    vendors = UniqueLabels(vendors);
    std::vector<ChartCanvas::Row> rows;
    rows.reserve(offers_.size());
    for (std::size_t at = 0; at < offers_.size(); ++at) {
        const catalog::OfferPrice& offer = offers_[at];
        const double value = offer.value;
        // Each bar spans from zero to the value on either side: -5 gives -5..0 and 12 gives 0..12.
        rows.push_back({vendors[static_cast<qsizetype>(at)], std::min(0.0, value), std::max(0.0, value)});
    }
    // The current row is kept by index, since offers stay in list order.
    Canvas()->SetRows(std::move(rows), Canvas()->CurrentRow());
}

QString OffersChart::BarToolTip(int bar) const
{
    if (bar < 0 || static_cast<std::size_t>(bar) >= offers_.size())
        return {};
    const catalog::OfferPrice& offer = offers_[static_cast<std::size_t>(bar)];
    return tr("%1: %2").arg(Utf8(offer.vendor), Utf8(offer.text));
}
