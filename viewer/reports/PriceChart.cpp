#include "reports/PriceChart.h"

#include "sheet/SheetText.h"

#include "catalog/Catalog.h"
#include "ui/ErrorReport.h"

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHorizontalStackedBarSeries>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// Room per bar, so a long list scrolls rather than squeezing its labels.
constexpr int BarPitch = 22;
constexpr int ChartMargin = 120;

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// A value axis over low..high that always includes zero, as stacked bars
// grow from there.
QValueAxis* ValueAxis(double low, double high)
{
    auto* axis = new QValueAxis;
    axis->setRange(std::min(0.0, low), std::max(0.0, high) > 0 ? std::max(0.0, high) : 1.0);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.10g"));
    return axis;
}

void ShowToolTip(bool status, const QString& text, QWidget* view)
{
    if (status)
        QToolTip::showText(QCursor::pos(), text, view);
    else
        QToolTip::hideText();
}

} // namespace

ChartWindow::ChartWindow(QWidget& owner, ChartSource source)
    : QWidget(&owner, Qt::Window), source_(std::move(source))
{
    setAttribute(Qt::WA_DeleteOnClose);
    chart_ = new QChart;
    chart_->legend()->hide();
    view_ = new QChartView(chart_);
    view_->setRenderHint(QPainter::Antialiasing);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(720, 480);
}

void ChartWindow::ScheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

void ChartWindow::Clear()
{
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
}

QStringList ChartWindow::UniqueLabels(const QStringList& labels)
{
    QStringList unique;
    for (const QString& label : labels) {
        QString text = label.isEmpty() ? tr("(no vendor)") : label;
        for (int n = 2; unique.contains(text); ++n)
            text = QStringLiteral("%1 (%2)").arg(label).arg(n);
        unique << text;
    }
    return unique;
}

PriceChart::PriceChart(QWidget& owner, ChartSource source) : ChartWindow(owner, std::move(source))
{
    setWindowTitle(tr("Price Chart"));
    Chart()->setTitle(tr("Lowest to highest offer"));
    if (source_.summary != nullptr)
        connect(source_.summary, &QAbstractItemModel::dataChanged, this, [this] { ScheduleRefresh(); });
    Refresh();
}

void PriceChart::Refresh()
{
    Clear();
    ranges_ = catalog::PriceRanges(source_.model);

    double low = 0, high = 0;
    for (const catalog::PriceRange& range : ranges_) {
        low = std::min(low, double(range.low));
        high = std::max(high, double(range.high));
    }
    // A bar of one price would have no length; it gets a sliver to be seen.
    const double sliver = (high - low) / 200;

    auto* series = new QHorizontalStackedBarSeries;
    offset_ = new QBarSet(QString());
    offset_->setColor(Qt::transparent);
    offset_->setBorderColor(Qt::transparent);
    auto* below = new QBarSet(tr("Price range"));
    auto* above = new QBarSet(tr("Price range"));
    QStringList names;
    const catalog::Catalog& model = source_.model;
    // The first bar is drawn at the bottom; the cheapest belongs at the top.
    for (auto at = ranges_.rbegin(); at != ranges_.rend(); ++at) {
        const catalog::PriceRange& range = *at;
        catalog::RangeSegments segments = catalog::SegmentsOf(range.low, range.high);
        if (range.low == range.high) {
            if (range.low >= 0)
                segments.positive = sliver;
            else
                segments.negative = -sliver;
        }
        *offset_ << segments.offset;
        *below << segments.negative;
        *above << segments.positive;
        names << sheet::ToQString(model.At(range.module).name, model.encoding);
    }
    series->append({offset_, below, above});
    Chart()->addSeries(series);
    // The two drawn parts are one bar, in one colour.
    below->setBorderColor(below->color());
    above->setColor(below->color());
    above->setBorderColor(below->color());

    auto* modules = new QBarCategoryAxis;
    modules->append(UniqueLabels(names));
    Chart()->addAxis(modules, Qt::AlignLeft);
    series->attachAxis(modules);
    QValueAxis* prices = ValueAxis(low, high);
    Chart()->addAxis(prices, Qt::AlignBottom);
    series->attachAxis(prices);
    View()->setMinimumHeight(static_cast<int>(ranges_.size()) * BarPitch + ChartMargin);

    connect(series, &QAbstractBarSeries::clicked, this, [this](int index, QBarSet* set) {
        if (set != offset_)
            BarClicked(RangeOfBar(index));
    });
    connect(series, &QAbstractBarSeries::hovered, this, [this](bool status, int index, QBarSet* set) {
        ShowToolTip(status && set != offset_, BarToolTip(RangeOfBar(index)), View());
    });
}

int PriceChart::RangeOfBar(int bar) const
{
    return static_cast<int>(ranges_.size()) - 1 - bar;
}

QString PriceChart::BarToolTip(int bar) const
{
    if (bar < 0 || static_cast<std::size_t>(bar) >= ranges_.size())
        return {};
    const catalog::PriceRange& range = ranges_[static_cast<std::size_t>(bar)];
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
    if (bar < 0 || static_cast<std::size_t>(bar) >= ranges_.size())
        return;
    const int module = ranges_[static_cast<std::size_t>(bar)].module;
    ui::RunReported([&] { source_.showModule(module); });
}

OffersChart::OffersChart(QWidget& owner, ChartSource source, int module)
    : ChartWindow(owner, std::move(source)), module_(module)
{
    const catalog::Catalog& model = source_.model;
    const QString name = sheet::ToQString(model.At(module).name, model.encoding);
    setWindowTitle(tr("Offers Chart: %1").arg(name));
    Chart()->setTitle(tr("Offers for %1").arg(name));
    if (source_.summary != nullptr)
        connect(source_.summary, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    if (topLeft.row() <= module_ && module_ <= bottomRight.row())
                        ScheduleRefresh();
                });
    Refresh();
}

void OffersChart::Refresh()
{
    Clear();
    offers_ = catalog::OfferPrices(source_.model, module_);

    auto* series = new QBarSeries;
    auto* prices = new QBarSet(tr("Price"));
    QStringList vendors;
    double low = 0, high = 0;
    for (const catalog::OfferPrice& offer : offers_) {
        *prices << offer.value;
        vendors << Utf8(offer.vendor);
        low = std::min(low, double(offer.value));
        high = std::max(high, double(offer.value));
    }
    series->append(prices);
    Chart()->addSeries(series);

    auto* axis = new QBarCategoryAxis;
    axis->append(UniqueLabels(vendors));
    Chart()->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    QValueAxis* values = ValueAxis(low, high);
    Chart()->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    View()->setMinimumWidth(static_cast<int>(offers_.size()) * 3 * BarPitch + ChartMargin);

    connect(series, &QAbstractBarSeries::hovered, this,
            [this](bool status, int index, QBarSet*) { ShowToolTip(status, BarToolTip(index), View()); });
}

QString OffersChart::BarToolTip(int bar) const
{
    if (bar < 0 || static_cast<std::size_t>(bar) >= offers_.size())
        return {};
    const catalog::OfferPrice& offer = offers_[static_cast<std::size_t>(bar)];
    return tr("%1: %2").arg(Utf8(offer.vendor), Utf8(offer.text));
}
