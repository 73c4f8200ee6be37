// A module's offers, kept lean: a price file of millions of short lines must
// not cost hundreds of bytes a line. All rows share one block of bytes (each
// field its length, then its bytes) and a 4-byte start per row, so a loaded
// file takes little more than its own size.
#pragma once

#include "TextList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

// One offer: the vendor, then the price, then any extra fields, as UTF-8. A
// price file line with a vendor alone gives a row of one field (no price
// cell); every row has at least one field.
using PriceRow = TextList;

// The rows in order. Rows are handed out as copies: change them through Set.
// Indexes past the end throw std::out_of_range.
class OfferList {
public:
    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }

    PriceRow operator[](std::size_t row) const { return at(row); }
    PriceRow at(std::size_t row) const;
    int FieldCount(std::size_t row) const;
    // The field's bytes; empty past the row's last field. Valid until the
    // list changes.
    std::string_view Field(std::size_t row, int field) const;

    void push_back(const PriceRow& row);
    // Adds the row of one price-file line's fields (as SplitFields splits
    // them), made straight from the line: a line of millions of empty fields
    // takes about its own size, not a text per field on the way. Returns the
    // count of fields; a line without any adds no row.
    int push_back_line(std::string_view line);
    // Calls visit with each field of row, in order; valid during the call.
    void ForEachField(std::size_t row, const std::function<void(std::string_view field)>& visit) const;
    // Puts row before the row at index row (at the end for size()).
    void insert(std::size_t row, const PriceRow& fields);
    void Set(std::size_t row, const PriceRow& fields);
    void erase(std::size_t row);
    void clear();
    // Room for rows taking bytes in all: the rows of a price file's lines
    // take about as many bytes as those lines.
    void reserve(std::size_t bytes, std::size_t rows);

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PriceRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PriceRow;

        const_iterator() = default;
        const_iterator(const OfferList* list, std::size_t row) : list_(list), row_(row) {}
        PriceRow operator*() const { return (*list_)[row_]; }
        const_iterator& operator++()
        {
            ++row_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++row_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return row_ == other.row_; }

    private:
        const OfferList* list_ = nullptr;
        std::size_t row_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    bool operator==(const OfferList& other) const = default;

private:
    std::string_view RowBytes(std::size_t row) const;
    static std::string Encode(const PriceRow& row);

    std::string bytes_;
    std::vector<std::uint32_t> starts_;
};

} // namespace catalog
