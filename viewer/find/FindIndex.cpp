/*
 * Searches folded copies of each module's name, description and vendor texts and maps match
 * numbers to places and back. Find walks the modules, or only those the previous search found when
 * the new query extends it, folding each module's texts on first use through EntryOf. It records
 * per matching module a Group with its counts and sparse description marks. Locate turns a match
 * number into a module, row or memo range by rescanning from the nearest mark, and NumberOf does
 * the reverse. Both need the module's texts unchanged since Find; Invalidate drops a module's
 * folded texts and the narrowing state.
 */
#include "find/FindIndex.h"

#include "sheet/SheetText.h"

#include <QStringMatcher>

#include <algorithm>
#include <string>

const FindIndex::Entry& FindIndex::EntryOf(int module)
{
    // A change in the module count discards every built entry, so all modules are folded again;
    // module itself is not range-checked.
    if (entries_.size() != catalog_.modules.size())
        entries_.assign(catalog_.modules.size(), Entry{});
    Entry& entry = entries_[static_cast<std::size_t>(module)];
    if (entry.built)
        return entry;
    const catalog::Module& data = catalog_.At(module);
    // Only the folded text of a name is kept, since a name match carries no range.
    entry.name = Fold(sheet::ToQString(data.name, catalog_.encoding)).text;
    // Folded as the memo holds it, so a match's range is a range of the memo.
    entry.description = Fold(sheet::TextForMemo(QString::fromStdString(data.descriptionText)));
    entry.vendors.clear();
    for (const catalog::PriceRow& offer : data.offers)
        entry.vendors.push_back(Fold(QString::fromStdString(offer.Get(0))).text);
    entry.built = true;
    return entry;
}

void FindIndex::Invalidate(int module)
{
    // A negative module converts to a huge size_t and is ignored.
    if (static_cast<std::size_t>(module) < entries_.size())
        entries_[static_cast<std::size_t>(module)].built = false;
    // The module may hold the text now: the next search looks at every one.
    last_ = FindResult{};
}

const FindResult::Group& FindResult::GroupOf(int match) const
{
    // The group before the first one starting after match holds it: with firsts 0, 3 and 7, match
    // 5 lands in the group starting at 3. match must lie in [0, count_).
    const auto after = std::upper_bound(groups_.begin(), groups_.end(), match,
                                        [](int number, const Group& group) { return number < group.first; });
    return *(after - 1);
}

int FindResult::ModuleOf(int match) const
{
    return GroupOf(match).module;
}

int FindResult::FirstFrom(int module) const
{
    // Groups are in ascending module order, as Find visits modules in order, so the first group at
    // or past module wins; otherwise the search wraps to match 0.
    for (const Group& group : groups_)
        if (group.module >= module)
            return group.first;
    return Empty() ? -1 : 0;
}

int FindResult::LastUpTo(int module) const
{
    // Starts at the very last match and keeps the end of the last group at or below module. With
    // modules 2 (matches 0 to 2) and 5 (matches 3 and 4), module 4 gives 2 and module 1 wraps to
    // 4.
    int last = count_ - 1;
    for (const Group& group : groups_)
        if (group.module <= module)
            last = group.first + group.Count() - 1;
    return last;
}

std::vector<bool> FindResult::Modules(int moduleCount) const
{
    // Every grouped module must be below moduleCount.
    std::vector<bool> shown(static_cast<std::size_t>(moduleCount), false);
    for (const Group& group : groups_)
        shown[static_cast<std::size_t>(group.module)] = true;
    return shown;
}

namespace {

// Counts the non-overlapping occurrences of query in text, left to right,
// and keeps where every stride-th one starts. One pass: a text of millions
// of characters costs a scan, however many times the query occurs.
int CountOccurrences(const QString& text, const QString& query, const QStringMatcher& matcher, int stride,
                     std::vector<int>& marks)
{
    int count = 0;
    // query is never empty here, as Find returns before counting an empty query.
    if (text.size() >= 4096) {
        // A plain scan for the first character, the rest compared where it
        // is: faster on a long text than a matcher that skips a few at a time.
        const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
        const char16_t* const wanted = reinterpret_cast<const char16_t*>(query.constData());
        const qsizetype length = query.size();
        const char16_t first = wanted[0];
        // When the query is longer than the text, last is negative and the loop does not run.
        for (qsizetype at = 0, last = text.size() - length; at <= last; ++at) {
            if (units[at] != first || std::char_traits<char16_t>::compare(units + at + 1, wanted + 1, length - 1) != 0)
                continue;
            // Occurrences 0, stride, 2×stride and so on are marked, so Locate can start near any
            // occurrence.
            if (count % stride == 0)
                marks.push_back(static_cast<int>(at));
            ++count;
            // With the loop's ++at this resumes just past the match, keeping matches
            // non-overlapping: "aa" counts twice in "aaaa".
            at += length - 1;
        }
        return count;
    }
    // Restarting past each hit gives the same non-overlapping count as the long-text path.
    for (qsizetype at = matcher.indexIn(text); at >= 0; at = matcher.indexIn(text, at + query.size())) {
        if (count % stride == 0)
            marks.push_back(static_cast<int>(at));
        ++count;
    }
    return count;
}

} // namespace

FindResult FindIndex::Find(const QString& text)
{
    FindResult result;
    result.query_ = Fold(text).text;
    const QString& query = result.query_;
    // A longer text found anywhere holds the shorter one it began with: typing
    // on looks only at the modules the last search found.
    const bool narrowing = !last_.query_.isEmpty() && query.startsWith(last_.query_)
                           && last_.count_ == catalog_.ModuleCount();
    std::vector<int> modules;
    if (narrowing) {
        for (const FindResult::Group& group : last_.groups_)
            modules.push_back(group.module);
    }
    // Cleared before the early return, so an empty query never enables narrowing next time.
    last_ = FindResult{};
    if (query.isEmpty())
        return result;
    const QStringMatcher matcher(query);
    const int count = narrowing ? static_cast<int>(modules.size()) : catalog_.ModuleCount();
    for (int at = 0; at < count; ++at) {
        const int module = narrowing ? modules[static_cast<std::size_t>(at)] : at;
        const Entry& entry = EntryOf(module);
        FindResult::Group group;
        group.module = module;
        // Numbering runs on from the previous group, which keeps match numbers in catalog order.
        group.first = result.count_;
        group.name = entry.name.contains(query);
        group.descriptions = CountOccurrences(entry.description.text, query, matcher, FindResult::MarkStride,
                                              group.marks);
        for (std::size_t row = 0; row < entry.vendors.size(); ++row)
            if (entry.vendors[row].contains(query))
                group.vendorRows.push_back(static_cast<int>(row));
        // Modules without matches get no group, so groups_ is sparse.
        if (group.Count() > 0) {
            result.count_ += group.Count();
            result.groups_.push_back(std::move(group));
        }
    }
    // Only what narrowing needs: the text, the modules and (in count_) how
    // many modules there were.
    last_.query_ = query;
    last_.count_ = catalog_.ModuleCount();
    last_.groups_.reserve(result.groups_.size());
    for (const FindResult::Group& group : result.groups_)
        last_.groups_.push_back(FindResult::Group{group.module, 0, false, 0, {}, {}});
    return result;
}

FindMatch FindIndex::Locate(const FindResult& result, int match)
{
    const FindResult::Group& group = result.GroupOf(match);
    int within = match - group.first;
    // The name is match 0 of its group, and the post-decrement shifts within to count description
    // occurrences. With a name, 3 occurrences and vendorRows {1,4}, within 4 becomes 3 and yields
    // vendor row 1.
    if (group.name && within-- == 0)
        return {group.module, FindMatch::Name};
    if (within >= group.descriptions)
        return {group.module, FindMatch::Vendor, group.vendorRows[static_cast<std::size_t>(within - group.descriptions)]};
    const FoldedText& description = EntryOf(group.module).description;
    const QString& query = result.query_;
    // Starts at the mark at or before the occurrence: within 600 uses the mark of occurrence 512,
    // then steps 88 more searches.
    qsizetype at = group.marks[static_cast<std::size_t>(within / FindResult::MarkStride)];
    for (int step = within % FindResult::MarkStride; step > 0 && at >= 0; --step)
        at = description.text.indexOf(query, at + query.size());
    // Catches a description shortened or changed since the search.
    if (at < 0 || at + query.size() > description.text.size())
        return {group.module, FindMatch::Description, -1, 0, 0}; // the text changed since the search
    // Maps the folded range back to a range of the memo's text.
    const int start = description.SourceStart(static_cast<int>(at));
    const int end = description.SourceEnd(static_cast<int>(at), static_cast<int>(query.size()));
    return {group.module, FindMatch::Description, -1, start, end - start};
}

int FindIndex::NumberOf(const FindResult& result, const FindMatch& match)
{
    for (const FindResult::Group& group : result.groups_) {
        if (group.module != match.module)
            continue;
        // The number of the group's first description occurrence, just after its name match if
        // any.
        const int descriptions = group.first + int(group.name);
        switch (match.kind) {
        case FindMatch::Name:
            return group.name ? group.first : -1;
        case FindMatch::Vendor: {
            const auto row = std::find(group.vendorRows.begin(), group.vendorRows.end(), match.row);
            return row == group.vendorRows.end()
                       ? -1
                       : descriptions + group.descriptions + static_cast<int>(row - group.vendorRows.begin());
        }
        case FindMatch::Description:
            break;
        }
        // The occurrences in order, up to where the match starts.
        const FoldedText& description = EntryOf(group.module).description;
        const QString& query = result.query_;
        // Occurrences ascend, so the scan stops once one starts past the match.
        qsizetype at = group.descriptions > 0 ? description.text.indexOf(query) : -1;
        for (int number = 0; at >= 0 && number < group.descriptions; ++number) {
            const int start = description.SourceStart(static_cast<int>(at));
            if (start > match.start)
                return -1;
            const int end = description.SourceEnd(static_cast<int>(at), static_cast<int>(query.size()));
            if (start == match.start && end - start == match.length)
                return descriptions + number;
            at = description.text.indexOf(query, at + query.size());
        }
        return -1;
    }
    return -1;
}

std::vector<FindMatch> FindIndex::FindAll(const QString& text)
{
    // As a Find, this also replaces the narrowing state.
    const FindResult result = Find(text);
    std::vector<FindMatch> matches;
    matches.reserve(static_cast<std::size_t>(result.Count()));
    for (int match = 0; match < result.Count(); ++match)
        matches.push_back(Locate(result, match));
    return matches;
}
