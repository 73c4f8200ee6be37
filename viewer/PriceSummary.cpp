// The Info row's four summary cells: the cheapest and the dearest offer of a
// module with their vendors.
#include "Main.h"

#include "catalog/Number.h"

#include <QTreeWidget>

#include <optional>
#include <vector>

namespace {

enum InfoColumn { LowPrice = 1, LowVendor, HighPrice, HighVendor };

} // namespace

void TTek::PriceListChange(QTreeWidget* priceList)
{
    TrackingRec* record = RecordOf(priceList);
    if (record == nullptr)
        return;
    QTreeWidgetItem* info = record->InfoItem;
    for (int column = LowPrice; column <= HighVendor; ++column)
        info->setText(column, QString());

    std::vector<std::optional<std::string>> priceCells;
    priceCells.reserve(static_cast<std::size_t>(priceList->topLevelItemCount()));
    for (int index = 0; index < priceList->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = priceList->topLevelItem(index);
        if (row->columnCount() - 1 < 1)
            priceCells.emplace_back(std::nullopt);
        else
            priceCells.emplace_back(row->text(1).toStdString());
    }
    const catalog::PriceSummary summary = catalog::SummarizePrices(priceCells);

    // The cells show the price text as written, not the number read from it.
    if (summary.lowRow >= 0) {
        const QTreeWidgetItem* low = priceList->topLevelItem(summary.lowRow);
        info->setText(LowPrice, low->text(1));
        info->setText(LowVendor, low->text(0));
    }
    if (summary.highRow >= 0) {
        const QTreeWidgetItem* high = priceList->topLevelItem(summary.highRow);
        info->setText(HighPrice, high->text(1));
        info->setText(HighVendor, high->text(0));
    }
}
