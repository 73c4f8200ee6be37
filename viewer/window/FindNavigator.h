// The find bar's way through the catalog window: its sheets and its Info list.
#pragma once

#include "find/FindNavigation.h"

class TTek;

class FindNavigator final : public FindNavigation {
public:
    explicit FindNavigator(TTek& window) : window_(window) {}

    void CommitTyped() override;
    int ModuleInFront() const override;
    bool ShowModule(int module) override;
    void SelectOffer(int module, int row) override;
    void SelectDescription(int module, int start, int length) override;
    void FilterInfo(std::vector<bool> shown) override;

private:
    TTek& window_;
};
