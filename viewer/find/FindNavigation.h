// What the find bar asks of the window it searches: the sheets and the Info
// list it moves through. The window supplies it (window/FindNavigator.h).
#pragma once

#include <vector>

class FindNavigation {
public:
    virtual ~FindNavigation() = default;

    // Puts every text typed into a sheet but not yet into the model there,
    // so it is searched too.
    virtual void CommitTyped() = 0;
    // The module whose sheet is in front, -1 while Info is.
    virtual int ModuleInFront() const = 0;
    // Brings a module's sheet to the front; false when it has none.
    virtual bool ShowModule(int module) = 0;
    // On the module's sheet (brought to the front): selects an offer row of
    // its price list and scrolls to it, or selects a range of its memo's text
    // and scrolls to it.
    virtual void SelectOffer(int module, int row) = 0;
    virtual void SelectDescription(int module, int start, int length) = 0;
    // Shows only the Info rows of the modules marked true; an empty vector
    // shows every row.
    virtual void FilterInfo(std::vector<bool> shown) = 0;
};
