// find/: the find bar and its index over module names, descriptions and
// vendors. It uses the catalog model and sheet/'s texts, and reaches the
// window only through FindNavigation.
//
// The catalog window's find bar: hidden until Ctrl+F, hidden again by Esc. It
// searches module names, descriptions and vendors as the user types (see
// FindIndex) and shows "n of m". Enter or F3 goes to the next match, with
// Shift to the previous one: its module's sheet comes to the front with the
// matching offer selected in the price list, or the matching text selected in
// the memo. While the bar is shown with a text, the Info list shows only the
// modules that match; hiding it or clearing the text shows them all again.
#pragma once

#include "document/CatalogDocument.h"
#include "find/FindIndex.h"
#include "find/FindNavigation.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;

class FindBar : public QWidget {
    Q_OBJECT

public:
    // Adds the shortcuts Ctrl+F, F3 and Shift+F3 to window, and searches the
    // document, following its edits of offers and descriptions; navigation
    // moves through the window's sheets and Info list. The bar starts hidden;
    // the window places it.
    FindBar(QWidget& window, const CatalogDocument& document, std::unique_ptr<FindNavigation> navigation);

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

    int MatchCount() const { return result_.Count(); }
    // Every match, located: for tests, as it costs a location per match.
    std::vector<FindMatch> Matches();
    int Current() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The module's texts changed: its matches are found anew.
    void ModuleEdited(int module);
    // Searches the text anew; typed is true while the user types, when a
    // module sheet in front is followed to the first match from it on.
    void Search(bool typed);
    void SearchIfDue();
    void Go(int match);
    void ShowCount();
    void ApplyFilter();

    const catalog::Catalog& model_;
    std::unique_ptr<FindNavigation> navigation_;
    FindIndex index_;
    FindResult result_;
    int current_ = -1;
    FindMatch currentMatch_; // match current_, located
    QTimer* refresh_ = nullptr; // coalesces the searches that edits cause
    QPointer<QWidget> returnFocus_; // where the keyboard was before Open
};
