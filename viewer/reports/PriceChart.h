// Windows of their own that chart the catalog's prices: every module's range
// from its cheapest to its dearest offer, and one module's offers. Each is a
// view over the window's model (the data come from catalog/PriceRanges.h),
// drawn by a ChartCanvas, and follows every change of the Info list's summary
// while it is open. Their context menus print the chart or save it as PNG.
#pragma once

#include "catalog/PriceRanges.h"

#include <QWidget>

#include <functional>
#include <vector>

class CatalogDocument;
class ChartCanvas;
class QAbstractItemModel;
class QAction;
class QFileDialog;
class QPrintDialog;
class QScrollBar;

// Where a chart window's data come from: the catalog model, the Info list's
// model (whose rows added, removed or reset the chart follows; may be null),
// the way to a module's sheet, and the document whose edits the chart follows
// (may be null: then the Info list's changed rows stand in for them).
struct ChartSource {
    const catalog::Catalog& model;
    const QAbstractItemModel* summary;
    std::function<void(int module)> showModule;
    const CatalogDocument* document = nullptr;
};

class ChartWindow : public QWidget {
    Q_OBJECT

public:
    ChartCanvas* Canvas() const { return canvas_; }

    // Rebuilds the chart from the model now.
    virtual void Refresh() = 0;

    // Prints the chart / saves it as PNG, asking where.
    void PrintChart();
    void SaveChart();

    // The dialogs these ask, replaced by tests: the chosen file (empty for
    // none), and whether to print.
    static std::function<QString(QFileDialog&)> RunSaveDialog;
    static std::function<bool(QPrintDialog&)> RunPrintDialog;

protected:
    // A window of its own, owned by owner.
    ChartWindow(QWidget& owner, ChartSource source);

    // Follows the model once control returns to the event loop: a summary may
    // change while an error unwinds, and several changes come in one edit.
    void ScheduleRefresh();
    // What a scheduled refresh does; a chart that knows what changed redoes
    // only that.
    virtual void Follow() { Refresh(); }
    // The logarithmic scale's entry, then printing and saving.
    void AddCommonActions();
    // Names for rows that pass over repeated and empty ones: the second "A"
    // becomes "A (2)".
    static QStringList UniqueLabels(const QStringList& labels);

    ChartSource source_;

private:
    ChartCanvas* canvas_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QAction* logarithmic_ = nullptr;
    bool refreshPending_ = false;
};

// Every module with offers as a bar from its low to its high price, cheapest
// first (or in catalog order, from the context menu); a click on a row or
// Return on the current one shows that module's sheet.
class PriceChart : public ChartWindow {
    Q_OBJECT

public:
    PriceChart(QWidget& owner, ChartSource source);

    // The ranges in the order shown, top to bottom.
    std::vector<catalog::PriceRange> Ranges() const;
    // The tooltip of a range (an index into Ranges()): module, low and high
    // with their vendors, every vendor.
    QString BarToolTip(int range) const;
    // Shows the sheet of the range's module.
    void BarClicked(int range);

    bool CatalogOrder() const { return catalogOrder_; }
    void SetCatalogOrder(bool catalogOrder);

    void Refresh() override;

private:
    void Follow() override;
    // Ranges and names again for every module, or for changed_ only.
    void Rebuild(bool all);

    const catalog::PriceRange& Range(int row) const { return *shown_[static_cast<std::size_t>(row)]; }

    // The rows' ranges, in byModule_.
    std::vector<const catalog::PriceRange*> shown_;
    bool catalogOrder_ = false;
    // Per module, what the chart last read of it.
    std::vector<std::optional<catalog::PriceRange>> byModule_;
    std::vector<QString> names_;
    // The modules changed since the last rebuild; all of them after a reset.
    int changedFirst_ = -1, changedLast_ = -1;
    bool changedAll_ = true;
};

// One module's offers as bars from zero labelled with their vendors, in list
// order.
class OffersChart : public ChartWindow {
    Q_OBJECT

public:
    OffersChart(QWidget& owner, ChartSource source, int module);

    int Module() const { return module_; }
    const std::vector<catalog::OfferPrice>& Offers() const { return offers_; }
    QString BarToolTip(int bar) const;

    void Refresh() override;

private:
    int module_;
    std::vector<catalog::OfferPrice> offers_;
};
