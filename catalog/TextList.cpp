/*
 * Bounds-checks TextList's vector: Get and Delete go through Check, which throws EStringListError
 * carrying the bad index. Add returns the new item's index, which is the last one.
 */
#include "TextList.h"

#include "Errors.h"

namespace catalog {

void TextList::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(index);
}

const std::string& TextList::Get(int index) const
{
    Check(index);
    return items_[static_cast<std::size_t>(index)];
}

int TextList::Add(std::string text)
{
    items_.push_back(std::move(text));
    return Count() - 1;
}

void TextList::AddAll(const TextList& other)
{
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

void TextList::Delete(int index)
{
    Check(index);
    items_.erase(items_.begin() + index);
}

} // namespace catalog
