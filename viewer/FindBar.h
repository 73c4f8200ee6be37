// The catalog window's find bar: hidden until Ctrl+F, hidden again by Esc. It
// searches module names, descriptions and vendors as the user types (see
// FindIndex) and shows "n of m". Enter or F3 goes to the next match, with
// Shift to the previous one: its module's sheet comes to the front with the
// matching offer selected in the price list, or the matching text selected in
// the memo. While the bar is shown with a text, the Info list shows only the
// modules that match; hiding it or clearing the text shows them all again.
#pragma once

#include "FindIndex.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class TTek;

class FindBar : public QWidget {
    Q_OBJECT

public:
    // Adds the shortcuts Ctrl+F, F3 and Shift+F3 to window. The bar starts
    // hidden; the window places it.
    explicit FindBar(TTek& window);

    QLineEdit* Edit = nullptr;
    QLabel* Count = nullptr; // "n of m"; n is 0 until a match is gone to

    // Shows the bar with its text selected and the Info filter applied.
    void Open();
    // Hides the bar and shows every Info row again.
    void Close();
    // Goes to the next or previous match, round the end; does nothing when
    // there is none.
    void Next();
    void Previous();

    // The module's texts changed: its matches are found anew.
    void ModuleEdited(int module);

    const std::vector<FindMatch>& Matches() const { return matches_; }
    int Current() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Searches the text anew; typed is true while the user types, when a
    // module sheet in front is followed to the first match from it on.
    void Search(bool typed);
    void Go(int match);
    void ShowCount();
    void ApplyFilter();
    // The module whose sheet is in front, -1 while Info is.
    int ModuleInFront() const;
    // The first match at or after module (round the end), or -1.
    int FirstFrom(int module) const;

    TTek& window_;
    FindIndex index_;
    std::vector<FindMatch> matches_;
    int current_ = -1;
    QTimer* refresh_ = nullptr; // coalesces the searches that edits cause
    QPointer<QWidget> returnFocus_; // where the keyboard was before Open
};
