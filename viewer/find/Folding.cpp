#include "find/Folding.h"

#include <QHash>

#include <algorithm>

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

int FoldedText::SourceStart(int start) const
{
    const auto after = std::upper_bound(runs.begin(), runs.end(), start,
                                        [](int folded, const Run& run) { return folded < run.folded; });
    if (after == runs.begin())
        return start;
    const Run& run = *(after - 1);
    return run.source + (start - run.folded);
}

int FoldedText::SourceEnd(int start, int length) const
{
    const int end = start + length;
    return end < text.size() ? SourceStart(end) : sourceLength;
}

FoldedText Fold(const QString& text)
{
    FoldedText result;
    result.sourceLength = static_cast<int>(text.size());
    result.text.reserve(text.size());
    // Where the run in force puts the next folded character; a character
    // from elsewhere starts a run.
    FoldedText::Run run{0, 0};
    const auto place = [&](int from) {
        const int folded = static_cast<int>(result.text.size());
        if (run.source + (folded - run.folded) != from) {
            run = {folded, from};
            result.runs.push_back(run);
        }
    };
    for (qsizetype at = 0; at < text.size();) {
        const int from = static_cast<int>(at);
        const char16_t unit = text[at].unicode();
        if (unit < 0x80) {
            place(from);
            result.text += QChar(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit);
            ++at;
            continue;
        }
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, text[at + 1].unicode());
            ++at;
        }
        ++at;
        const QString& folded = FoldedCharacter(codePoint);
        for (const QChar character : folded) {
            place(from);
            result.text += character;
        }
    }
    result.runs.shrink_to_fit();
    return result;
}
