// The description memo: a plain text box that, like the design's memo, holds
// no more than its capacity. Typing past it is refused; a paste, a drop or an
// input method's text is cut to what fits. So no description is ever saved
// that the next start would refuse as "Text exceeds memo capacity".
#pragma once

#include <QPlainTextEdit>

namespace sheet {

// The most UTF-16 code units a description takes, its line breaks counted as
// the file holds them (CR LF, two each).
inline constexpr int MemoCapacity = 4 * 1024 * 1024;

} // namespace sheet

// No Q_OBJECT: it adds no signals, and to everything that looks at its class
// (styles, accessibility, the window's pinned tree) it stays the plain text
// box it is.
class MemoEdit : public QPlainTextEdit {
public:
    explicit MemoEdit(int capacity = sheet::MemoCapacity, QWidget* parent = nullptr);

    // The text's length as its file holds it: UTF-16 code units, each line
    // break two.
    int Length() const;
    int Capacity() const { return capacity_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // What may still be put in place of the selection.
    int Room() const;

    int capacity_;
};
