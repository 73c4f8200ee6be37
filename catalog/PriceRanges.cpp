/*
 * Derives each module's lowest and highest price from its price summary, plus each offer's price
 * and the segments a chart draws for a range. RangeOf rereads the summary's cells through
 * PriceValue and gives nothing when there is no summary, neither row was found, or a cell no
 * longer parses. PriceRanges gathers every module's range and sorts them by low price. OfferPrices
 * skips rows with fewer than two fields or an unparsable price.
 */
#include "PriceRanges.h"

#include "Catalog.h"
#include "Number.h"

#include <algorithm>
#include <exception>

namespace catalog {

namespace {

PriceRange RangeOfSummary(const Catalog& catalog, int index)
{
    const Module& module = catalog.At(index);
    const std::vector<std::string> cells = catalog.SummaryCells(index);
    PriceRange range;
    range.module = index;
    // The summary compared these same texts, so they read again.
    range.low = module.summary->lowRow >= 0 ? PriceValue(cells[0]) : PriceValue(cells[2]);
    range.high = module.summary->highRow >= 0 ? PriceValue(cells[2]) : range.low;
    range.lowText = cells[0];
    range.lowVendor = cells[1];
    range.highText = cells[2];
    range.highVendor = cells[3];
    // Fields read in place: a row taken whole is a copy of every field.
    const OfferList& offers = module.offers;
    for (std::size_t row = 0; row < offers.size(); ++row) {
        // Vendors keep first-seen order, each once; the linear search costs offers times distinct
        // vendors.
        const std::string_view vendor = offers.Field(row, 0);
        if (std::find(range.vendors.begin(), range.vendors.end(), vendor) == range.vendors.end())
            range.vendors.emplace_back(vendor);
    }
    return range;
}

} // namespace

std::optional<PriceRange> RangeOf(const Catalog& catalog, int module)
{
    const std::optional<PriceSummary>& summary = catalog.At(module).summary;
    // A summary that found neither row has no price to show.
    if (!summary || (summary->lowRow < 0 && summary->highRow < 0))
        return std::nullopt;
    try {
        return RangeOfSummary(catalog, module);
    } catch (const std::exception&) {
        // Offers edited since their summary: the next summary tells.
        return std::nullopt;
    }
}

void SortByLow(std::vector<PriceRange>& ranges)
{
    // Stable, so modules with equal lows keep catalog order.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const PriceRange& a, const PriceRange& b) { return a.low < b.low; });
}

std::vector<PriceRange> PriceRanges(const Catalog& catalog)
{
    std::vector<PriceRange> ranges;
    for (int index = 0; index < catalog.ModuleCount(); ++index)
        if (std::optional<PriceRange> range = RangeOf(catalog, index))
            ranges.push_back(std::move(*range));
    SortByLow(ranges);
    return ranges;
}

std::vector<OfferPrice> OfferPrices(const Catalog& catalog, int module)
{
    std::vector<OfferPrice> prices;
    const OfferList& offers = catalog.At(module).offers;
    for (std::size_t row = 0; row < offers.size(); ++row) {
        if (offers.FieldCount(row) < 2)
            continue;
        try {
            const std::string price(offers.Field(row, 1));
            const float value = PriceValue(price);
            prices.push_back({static_cast<int>(row), std::string(offers.Field(row, 0)), price, value});
        } catch (const std::exception&) {
            // The summary reports a bad price; a chart just has no bar for it.
        }
    }
    return prices;
}

RangeSegments SegmentsOf(double low, double high)
{
    // Low 2, high 5 gives {2, 0, 3}; low -3, high -1 gives {-1, -2, 0}; low -2, high 3 gives {0,
    // -2, 3}.
    if (low >= 0)
        return {low, 0, high - low};
    if (high <= 0)
        return {high, low - high, 0};
    return {0, low, high};
}

} // namespace catalog
