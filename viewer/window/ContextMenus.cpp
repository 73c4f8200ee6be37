// The context menus of the Info list and the price lists: the way to the
// charts, the export and printing, which add nothing else to the window.
#include "window/Main.h"

#include "check/CheckWindow.h"
#include "sheet/ModuleSheet.h"
#include "structure/CatalogWindows.h"

#include "ui/MenuActions.h"

#include <QAction>
#include <QTreeView>

using ui::AddAction;
using ui::AddSeparator;

void TTek::AddInfoListMenu()
{
    InfoList->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddAction(*InfoList, tr("Price Chart…"), [this] { ShowPriceChart(); });
    AddSeparator(*InfoList);
    AddAction(*InfoList, tr("Export Summary as CSV…"), [this] { ExportSummaryCsv(); });
    AddAction(*InfoList, tr("Print Catalog…"), [this] { PrintCatalog(); });
    AddAction(*InfoList, tr("Export Catalog as PDF…"), [this] { ExportCatalogPdf(); });
    AddSeparator(*InfoList);
    AddAction(*InfoList, tr("Check Catalog…"), [this] {
        catalog::CheckOptions options;
        options.descriptionCapacity = MemoCapacity;
        check::ShowCheckWindow(*this, Model.file, options, [this](int module) {
            if (module < Model.ModuleCount())
                ShowModule(module);
        });
    });
    AddAction(*InfoList, tr("New Catalog…"), [this] { structure::NewCatalog(this); });
    AddAction(*InfoList, tr("Open Catalog…"), [this] { structure::OpenCatalog(this); });
    structure::InstallOpenKey(*this);
}

void TTek::AddPriceListMenu(ModuleSheet& sheet)
{
    sheet.PriceList->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddAction(*sheet.PriceList, tr("Offers Chart…"), [this, module = sheet.Module()] { ShowOffersChart(module); });
}
