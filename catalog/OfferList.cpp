/*
 * Stores offer rows in one byte block plus a vector of 32-bit start offsets, one per row. Each
 * field is a 7-bit-per-byte length followed by its bytes, so a row runs from its start to the next
 * row's start or to the end of the block. Readers slice a row with RowBytes and walk its lengths
 * with TakeLength. insert, Set and erase edit the block in place and shift every later start by
 * the bytes added or removed, and each growth is checked against UINT32_MAX.
 */
#include "OfferList.h"

#include "CommaText.h"

#include <stdexcept>

namespace catalog {
namespace {

// Lengths take 7 bits a byte, low bits first, so a short field costs one.
void PutLength(std::string& out, std::size_t length)
{
    // For example, 300 is written as 0xAC (its low 7 bits 0x2C plus the continuation bit) then
    // 0x02; any length under 128 takes one byte.
    while (length >= 0x80) {
        out += static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    out += static_cast<char>(length);
}

std::size_t TakeLength(std::string_view bytes, std::size_t& at)
{
    std::size_t length = 0;
    // Reads what PutLength wrote, ORing each 7-bit group in at the next shift until a byte without
    // the high bit, and leaves at on the field's first byte.
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return length;
    }
}

} // namespace

std::string OfferList::Encode(const PriceRow& row)
{
    std::string out;
    for (const std::string& field : row) {
        PutLength(out, field.size());
        out += field;
    }
    return out;
}

std::string_view OfferList::RowBytes(std::size_t row) const
{
    if (row >= starts_.size())
        throw std::out_of_range("OfferList: no such row");
    const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : bytes_.size();
    return std::string_view(bytes_).substr(starts_[row], end - starts_[row]);
}

PriceRow OfferList::at(std::size_t row) const
{
    const std::string_view bytes = RowBytes(row);
    PriceRow fields;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = TakeLength(bytes, at);
        fields.Add(std::string(bytes.substr(at, length)));
        at += length;
    }
    return fields;
}

int OfferList::FieldCount(std::size_t row) const
{
    const std::string_view bytes = RowBytes(row);
    int count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count)
        at += TakeLength(bytes, at);
    return count;
}

std::string_view OfferList::Field(std::size_t row, int field) const
{
    const std::string_view bytes = RowBytes(row);
    // field counts down with each field skipped. An index past the last field, or a negative one,
    // never reaches 0 and gets an empty view, the same as an empty field.
    for (std::size_t at = 0; at < bytes.size(); --field) {
        const std::size_t length = TakeLength(bytes, at);
        if (field == 0)
            return bytes.substr(at, length);
        at += length;
    }
    return {};
}

void OfferList::push_back(const PriceRow& row)
{
    const std::string encoded = Encode(row);
    // Offsets of 32 bits: far beyond any price file a catalog reads.
    if (bytes_.size() + encoded.size() > UINT32_MAX)
        throw std::length_error("OfferList: too many offers");
    // The check above runs before anything changes, so a row too large leaves the list as it was.
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    bytes_ += encoded;
}

int OfferList::push_back_line(std::string_view line)
{
    const std::size_t start = bytes_.size();
    const int count = catalog::ForEachField(line, [&](std::string_view field) {
        PutLength(bytes_, field.size());
        bytes_ += field;
        return true;
    });
    // The size is known only after the fields are written, so the check comes after, and resize
    // drops the partial row, leaving the list as before.
    if (bytes_.size() > UINT32_MAX) {
        bytes_.resize(start);
        throw std::length_error("OfferList: too many offers");
    }
    if (count > 0)
        starts_.push_back(static_cast<std::uint32_t>(start));
    return count;
}

void OfferList::ForEachField(std::size_t row, const std::function<void(std::string_view field)>& visit) const
{
    const std::string_view bytes = RowBytes(row);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = TakeLength(bytes, at);
        visit(bytes.substr(at, length));
        at += length;
    }
}

void OfferList::insert(std::size_t row, const PriceRow& fields)
{
    if (row > starts_.size())
        throw std::out_of_range("OfferList: no such row");
    const std::string encoded = Encode(fields);
    if (bytes_.size() + encoded.size() > UINT32_MAX)
        throw std::length_error("OfferList: too many offers");
    const std::size_t at = row < starts_.size() ? starts_[row] : bytes_.size();
    bytes_.insert(at, encoded);
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(row), static_cast<std::uint32_t>(at));
    // Every later start moves by the new row's size: inserting 5 bytes at a row starting at 40
    // moves that start to 45.
    for (std::size_t later = row + 1; later < starts_.size(); ++later)
        starts_[later] = static_cast<std::uint32_t>(starts_[later] + encoded.size());
}

void OfferList::Set(std::size_t row, const PriceRow& fields)
{
    const std::string_view old = RowBytes(row);
    const std::string encoded = Encode(fields);
    if (bytes_.size() - old.size() + encoded.size() > UINT32_MAX)
        throw std::length_error("OfferList: too many offers");
    bytes_.replace(starts_[row], old.size(), encoded);
    // The shift is signed because a shorter row shrinks the block: with an old row of 8 bytes and
    // a new one of 5, shift is -3 and a later start of 100 becomes 97.
    const auto shift = static_cast<std::int64_t>(encoded.size()) - static_cast<std::int64_t>(old.size());
    for (std::size_t later = row + 1; later < starts_.size(); ++later)
        starts_[later] = static_cast<std::uint32_t>(starts_[later] + shift);
}

void OfferList::erase(std::size_t row)
{
    // RowBytes checks the index before anything is erased; the later starts then drop by the
    // removed length.
    const std::size_t length = RowBytes(row).size();
    bytes_.erase(starts_[row], length);
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(row));
    for (std::size_t later = row; later < starts_.size(); ++later)
        starts_[later] = static_cast<std::uint32_t>(starts_[later] - length);
}

void OfferList::reserve(std::size_t bytes, std::size_t rows)
{
    bytes_.reserve(bytes);
    starts_.reserve(rows);
}

void OfferList::clear()
{
    bytes_.clear();
    starts_.clear();
}

} // namespace catalog
