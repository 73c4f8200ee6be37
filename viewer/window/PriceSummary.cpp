// The Info row's four summary cells: the cheapest and the dearest offer of a
// module with their vendors.
#include "window/Main.h"

#include "find/FindBar.h"
#include "info/InfoModel.h"

void TTek::PriceListChange(int module)
{
    // The row shows the outcome either way: the new summary, or blank cells
    // after a failure.
    struct Refresh {
        InfoModel* info;
        int module;
        ~Refresh()
        {
            if (info != nullptr)
                info->ModuleChanged(module);
        }
    } refresh{Info, module};
    // The offers changed: their vendors are searched anew.
    Find->ModuleEdited(module);
    Model.Summarize(module);
}
