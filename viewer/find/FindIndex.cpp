#include "find/FindIndex.h"

#include "sheet/SheetText.h"

#include <QHash>

namespace {

bool IsDroppedMark(char32_t codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// One character folded on its own: decomposing a single character gives the
// same base characters as decomposing it within its text, and the marks that
// reordering would move are dropped anyway.
const QString& FoldedCharacter(char32_t codePoint)
{
    // Descriptions repeat the same few characters; normalizing each anew
    // would dominate folding a long text.
    thread_local QHash<char32_t, QString> folded;
    auto found = folded.constFind(codePoint);
    if (found != folded.constEnd())
        return *found;
    QString kept;
    const QList<uint> decomposed = QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_D).toUcs4();
    for (const uint part : decomposed)
        if (!IsDroppedMark(part))
            kept += QString::fromUcs4(reinterpret_cast<const char32_t*>(&part), 1);
    return *folded.insert(codePoint, kept.toCaseFolded());
}

} // namespace

int FoldedText::SourceEnd(int start, int length) const
{
    const int end = start + length;
    if (source.empty())
        return end;
    return static_cast<std::size_t>(end) < source.size() ? source[static_cast<std::size_t>(end)] : sourceLength;
}

FoldedText Fold(const QString& text)
{
    FoldedText result;
    result.sourceLength = static_cast<int>(text.size());
    result.text.reserve(text.size());
    result.source.reserve(static_cast<std::size_t>(text.size()));
    bool identity = true;
    for (qsizetype at = 0; at < text.size();) {
        const int from = static_cast<int>(at);
        const char16_t unit = text[at].unicode();
        if (unit < 0x80) {
            result.text += QChar(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit);
            result.source.push_back(from);
            ++at;
            continue;
        }
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, text[at + 1].unicode());
            ++at;
            identity = false;
        }
        ++at;
        const QString& folded = FoldedCharacter(codePoint);
        identity = identity && folded.size() == 1;
        result.text += folded;
        result.source.insert(result.source.end(), static_cast<std::size_t>(folded.size()), from);
    }
    if (identity)
        std::vector<int>().swap(result.source);
    return result;
}

const FindIndex::Entry& FindIndex::EntryOf(int module)
{
    if (entries_.size() != catalog_.modules.size())
        entries_.assign(catalog_.modules.size(), Entry{});
    Entry& entry = entries_[static_cast<std::size_t>(module)];
    if (entry.built)
        return entry;
    const catalog::Module& data = catalog_.At(module);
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
    if (static_cast<std::size_t>(module) < entries_.size())
        entries_[static_cast<std::size_t>(module)].built = false;
}

std::vector<FindMatch> FindIndex::FindAll(const QString& text)
{
    std::vector<FindMatch> matches;
    const QString query = Fold(text).text;
    if (query.isEmpty())
        return matches;
    for (int module = 0; module < catalog_.ModuleCount(); ++module) {
        const Entry& entry = EntryOf(module);
        if (entry.name.contains(query))
            matches.push_back({module, FindMatch::Name});
        const FoldedText& description = entry.description;
        for (qsizetype at = description.text.indexOf(query); at >= 0;
             at = description.text.indexOf(query, at + query.size())) {
            const int start = description.SourceStart(static_cast<int>(at));
            const int end = description.SourceEnd(static_cast<int>(at), static_cast<int>(query.size()));
            matches.push_back({module, FindMatch::Description, -1, start, end - start});
        }
        for (std::size_t row = 0; row < entry.vendors.size(); ++row)
            if (entry.vendors[row].contains(query))
                matches.push_back({module, FindMatch::Vendor, static_cast<int>(row)});
    }
    return matches;
}
