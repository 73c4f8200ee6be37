// Windows of their own that chart the catalog's prices: every module's range
// from its cheapest to its dearest offer, and one module's offers. Each is a
// view over the window's model (the data come from catalog/PriceRanges.h) and
// follows every change of the Info list's summary while it is open.
#pragma once

#include "catalog/PriceRanges.h"

#include <QWidget>

#include <functional>

#include <vector>

class QBarSet;
class QChart;
class QChartView;
class QAbstractItemModel;

// Where a chart window's data come from: the catalog model, the Info list's
// model (whose changes the chart follows; may be null), and the way to a
// module's sheet.
struct ChartSource {
    const catalog::Catalog& model;
    const QAbstractItemModel* summary;
    std::function<void(int module)> showModule;
};

class ChartWindow : public QWidget {
    Q_OBJECT

public:
    QChart* Chart() const { return chart_; }
    QChartView* View() const { return view_; }

    // Rebuilds the chart from the model now.
    virtual void Refresh() = 0;

protected:
    // A window of its own, owned by owner.
    ChartWindow(QWidget& owner, ChartSource source);

    // Refreshes once control returns to the event loop: a summary may change
    // while an error unwinds, and several changes come in one edit.
    void ScheduleRefresh();
    // Removes every series and axis.
    void Clear();
    // Captions for a category axis, which passes over repeated and empty
    // ones: the second "A" becomes "A (2)".
    static QStringList UniqueLabels(const QStringList& labels);

    ChartSource source_;

private:
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    bool refreshPending_ = false;
};

// Every module with offers as a bar from its low to its high price, cheapest
// first; a click on a bar shows that module's sheet.
class PriceChart : public ChartWindow {
    Q_OBJECT

public:
    PriceChart(QWidget& owner, ChartSource source);

    const std::vector<catalog::PriceRange>& Ranges() const { return ranges_; }
    // The tooltip of a range (an index into Ranges()): module, low and high
    // with their vendors, every vendor.
    QString BarToolTip(int range) const;
    // Shows the sheet of the range's module.
    void BarClicked(int range);

    void Refresh() override;

private:
    // The index into Ranges() of a bar as the series counts them.
    int RangeOfBar(int bar) const;

    std::vector<catalog::PriceRange> ranges_;
    QBarSet* offset_ = nullptr; // the undrawn part of each bar
};

// One module's offers as bars labelled with their vendors, in list order.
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
