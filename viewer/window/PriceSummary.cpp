// The Info row's four summary cells: the cheapest and the dearest offer of a
// module with their vendors.
#include "window/Main.h"

#include "find/FindBar.h"
#include "info/InfoModel.h"
#include "sheet/ModuleSheet.h"

void TTek::PriceListChange(int module)
{
    // The modules sharing its price file show the same offers.
    std::vector<int> changed = Model.Sharers(module);
    for (const int other : changed)
        if (ModuleSheet* sheet = Sheet(other))
            sheet->FollowOffers();
    changed.insert(changed.begin(), module);
    // The rows show the outcome either way: the new summary, or blank cells
    // after a failure.
    struct Refresh {
        InfoModel* info;
        const std::vector<int>& modules;
        ~Refresh()
        {
            if (info != nullptr)
                for (const int each : modules)
                    info->ModuleChanged(each);
        }
    } refresh{Info, changed};
    // The offers changed: their vendors are searched anew.
    for (const int each : changed)
        Find->ModuleEdited(each);
    Model.Summarize(module);
}
