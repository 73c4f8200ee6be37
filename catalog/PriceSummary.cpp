#include "PriceSummary.h"

#include "Errors.h"
#include "Number.h"

namespace catalog {

PriceSummary SummarizePrices(const std::vector<std::optional<std::string>>& priceCells)
{
    PriceSummary summary;
    float maximum = -1.0f;
    float minimum = 9999999.0f;
    for (std::size_t row = 0; row < priceCells.size(); ++row) {
        if (!priceCells[row])
            throw EStringListError(0);
        const float value = PriceValue(*priceCells[row]);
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
