// An ordered list of 8-bit texts: the lines of a file or the fields of a line.
#pragma once

#include <string>
#include <vector>

namespace catalog {

// Indexed from 0, never sorted, duplicates allowed. Get and Delete with an
// index outside 0 .. Count()-1 throw EStringListError.
class TextList {
public:
    TextList() = default;
    TextList(std::initializer_list<std::string> texts) : items_(texts) {}

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const std::string& Get(int index) const;
    int Add(std::string text);
    void AddAll(const TextList& other);
    void Delete(int index);
    void Clear() { items_.clear(); }

    std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
    std::vector<std::string>::const_iterator end() const { return items_.end(); }
    const std::vector<std::string>& Items() const { return items_; }

    bool operator==(const TextList&) const = default;

private:
    void Check(int index) const;
    std::vector<std::string> items_;
};

} // namespace catalog
