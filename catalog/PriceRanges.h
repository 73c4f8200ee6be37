// What the price charts show, taken from the catalog model alone so it can be
// checked without drawing anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace catalog {

class Catalog;

// One module's offers from its cheapest to its dearest.
struct PriceRange {
    int module = 0;
    float low = 0;  // the values the summary compared (PriceValue)
    float high = 0;
    std::string lowText, lowVendor;   // the summary's cells as written
    std::string highText, highVendor;
    std::vector<std::string> vendors; // every vendor of its offers, first appearance first
};

// Every module whose summary found a cheapest or a dearest offer, sorted by
// low, modules with equal lows in file order. A module with only one of the
// two (a price of 9999999 or more is never the low, one of -1 or less never
// the high) spans that one price. A module whose summary failed has none and
// is left out.
std::vector<PriceRange> PriceRanges(const Catalog& catalog);
// One module's range as PriceRanges finds it, or none; for a chart that
// follows an edit of a few modules without going over all of them.
std::optional<PriceRange> RangeOf(const Catalog& catalog, int module);
// PriceRanges' order: by low, equal lows in the order given.
void SortByLow(std::vector<PriceRange>& ranges);

// One offer of a module.
struct OfferPrice {
    int row = 0;        // in the module's offers
    std::string vendor; // UTF-8
    std::string text;   // the price as written
    float value = 0;
};

// The module's offers that have a price the number rule reads, in list order;
// a vendor-only row or a price that is not a number is left out.
std::vector<OfferPrice> OfferPrices(const Catalog& catalog, int module);

// Where a range's bar lies when drawn as three stacked segments: a stacked
// bar grows from zero, positive parts rightward and negative parts leftward,
// each in segment order. The first segment is left undrawn; the other two
// together cover exactly low..high.
struct RangeSegments {
    double offset = 0;   // undrawn
    double negative = 0; // drawn, below zero
    double positive = 0; // drawn, above zero
};
RangeSegments SegmentsOf(double low, double high);

} // namespace catalog
