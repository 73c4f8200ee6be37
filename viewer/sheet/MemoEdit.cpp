/*
 * A text box that refuses to grow past its capacity, counting length as the description file does:
 * one UTF-16 code unit per character and two per line break. Room is the capacity minus the
 * current length, plus whatever the selection would give back. Typed keys that need more than that
 * are refused with a beep. A paste, a drop or an input method's committed text is cut by Fitting
 * to the longest start that fits.
 */
#include "sheet/MemoEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A typed or pasted line break (LF, CR, or a paragraph separator) becomes a
// new line, which the file holds as CR LF.
bool IsBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// Counts line breaks as two because the file holds them as CR LF.
int Cost(const QString& text)
{
    int cost = 0;
    for (const QChar c : text)
        cost += IsBreak(c) ? 2 : 1;
    return cost;
}

// The longest start of text that costs at most room, never half a surrogate
// pair.
QString Fitting(const QString& text, int room)
{
    int cost = 0;
    qsizetype keep = 0;
    while (keep < text.size()) {
        // A high surrogate with a code unit after it moves forward two units, so the pair is kept
        // or dropped whole; a lone one at the end moves forward one.
        const qsizetype step = text.at(keep).isHighSurrogate() && keep + 1 < text.size() ? 2 : 1;
        // With text "a", LF, "b" and room 3: "a" costs 1 and the LF brings it to 3; "b" would make
        // 4, so the loop stops and keeps two units.
        const int more = IsBreak(text.at(keep)) ? 2 : static_cast<int>(step);
        if (cost + more > room)
            break;
        cost += more;
        keep += step;
    }
    return text.left(keep);
}

} // namespace

MemoEdit::MemoEdit(int capacity, QWidget* parent) : QPlainTextEdit(parent), capacity_(capacity) {}

int MemoEdit::Length() const
{
    // For "ab", a break, then "cd" there are 2 blocks and characterCount is 6, so the result is 6
    // - 1 + 2 - 1 = 6, the length of ab CR LF cd.
    const QTextDocument& text = *document();
    // characterCount holds one separator per block, the last one included.
    return text.characterCount() - 1 + text.blockCount() - 1;
}

int MemoEdit::Room() const
{
    // With capacity 10, length 8 and "xy" selected, the room is 10 - 8 + 2 = 4; selected breaks
    // come back as U+2029 and so cost two.
    return capacity_ - Length() + Cost(textCursor().selectedText());
}

void MemoEdit::keyPressEvent(QKeyEvent* event)
{
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QString text = event->text();
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Return, Enter, printable text or a tab is checked, so Backspace, Delete and arrow keys
    // always pass through.
    const bool typed = newLine || (!shortcut && !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t'));
    if (typed && !isReadOnly() && (newLine ? 2 : Cost(text)) > Room()) {
        QApplication::beep();
        // Accepting the event keeps the refused key from reaching the parent.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const QString fitting = Fitting(text, Room());
    if (fitting.size() == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QApplication::beep();
    if (fitting.isEmpty())
        return;
    QMimeData cut;
    cut.setText(fitting);
    QPlainTextEdit::insertFromMimeData(&cut);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const QString fitting = Fitting(commit, Room());
    if (fitting.size() == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Keeps the preedit, its attributes and the replacement range; only the committed text is
    // shortened.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}
