/*
 * Finds the rows of a module's cheapest and dearest price. The vector form wraps its cells in a
 * row accessor and hands them to the accessor form, which does the only scan.
 */
#include "PriceSummary.h"

#include "Errors.h"
#include "Number.h"

namespace catalog {

PriceSummary SummarizePrices(const std::vector<std::optional<std::string>>& priceCells)
{
    return SummarizePrices(priceCells.size(), [&priceCells](std::size_t row) -> std::optional<std::string_view> {
        if (!priceCells[row])
            return std::nullopt;
        return *priceCells[row];
    });
}

PriceSummary SummarizePrices(std::size_t count,
                             const std::function<std::optional<std::string_view>(std::size_t row)>& cellOf)
{
    PriceSummary summary;
    // With these starting bounds, a price of -1 or less never becomes the high and one of 9999999
    // or more never the low, so that row stays -1. For example, prices "5" and "5" give lowRow 0
    // and highRow 0.
    float maximum = -1.0f;
    float minimum = 9999999.0f;
    std::string cell;
    for (std::size_t row = 0; row < count; ++row) {
        const std::optional<std::string_view> text = cellOf(row);
        if (!text)
            throw EStringListError(0);
        // One buffer is reused for every row, so each cell is copied into it before PriceValue
        // reads it.
        cell.assign(*text);
        const float value = PriceValue(cell);
        if (value > maximum) {
            maximum = value;
            summary.highRow = static_cast<int>(row);
        }
        if (value < minimum) {
            minimum = value;
            summary.lowRow = static_cast<int>(row);
        }
    }
    return summary;
}

} // namespace catalog
