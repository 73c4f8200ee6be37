// The price summary of a module: its cheapest and its dearest offer.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

// Row indexes of the cheapest and the dearest offer, -1 for none.
struct PriceSummary {
    int lowRow = -1;
    int highRow = -1;
    bool operator==(const PriceSummary&) const = default;
};

// Compares the price cells in list order (each by PriceValue, so commas are
// removed and the value is rounded to single precision) against a running
// maximum starting at -1 and a running minimum starting at 9999999, strictly,
// so the first of equal prices wins and one row may be both. A row without a
// price cell (nullopt) throws EStringListError(0); a bad price throws as
// PriceValue does (EConvertError, EOverflow). The first failure ends it.
PriceSummary SummarizePrices(const std::vector<std::optional<std::string>>& priceCells);

// The same over count rows whose price cells cellOf gives, so a long list
// needs no copy of its cells.
PriceSummary SummarizePrices(std::size_t count,
                             const std::function<std::optional<std::string_view>(std::size_t row)>& cellOf);

} // namespace catalog
