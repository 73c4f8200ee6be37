// The context menus of the Info list and the price lists: the way to the
// charts, the export and printing, and the price list's commands and undo,
// which add nothing else to the window.
#include "window/Main.h"

#include "check/CheckWindow.h"
#include "sheet/ModuleSheet.h"
#include "sheet/VirtualKey.h"
#include "structure/CatalogWindows.h"

#include "ui/ErrorReport.h"
#include "ui/MenuActions.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QUndoStack>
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
    QTreeView& list = *sheet.PriceList;
    list.setContextMenuPolicy(Qt::ActionsContextMenu);
    // The keys' commands, for those who look for them here: each runs as its
    // key does, so a list not read whole ignores them too.
    AddAction(list, tr("Add Offer…"), [this, &sheet] { ListKeyDown(sheet, vk::Insert); });
    QAction* edit = AddAction(list, tr("Edit Offer…"), [this, &sheet] { ListKeyDown(sheet, vk::Return); });
    AddAction(list, tr("Delete Offer"), [this, &sheet] { ListKeyDown(sheet, vk::Delete); });
    const auto follow = [edit, &sheet] { edit->setEnabled(sheet.SelectedRow() >= 0); };
    follow();
    connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, edit, follow);
    connect(list.model(), &QAbstractItemModel::rowsRemoved, edit, follow);
    connect(list.model(), &QAbstractItemModel::modelReset, edit, follow);

    AddSeparator(list);
    // The stack's own actions name what they undo and follow whether there
    // is any; they run through the document, so a failing summary is told.
    QUndoStack& stack = Document.UndoStack();
    for (const auto& [action, run] :
         {std::pair{stack.createUndoAction(&list), &CatalogDocument::Undo},
          std::pair{stack.createRedoAction(&list), &CatalogDocument::Redo}}) {
        disconnect(action, &QAction::triggered, &stack, nullptr);
        connect(action, &QAction::triggered, this, [this, run] { ui::RunReported([&] { (Document.*run)(); }); });
        list.addAction(action);
    }

    AddSeparator(list);
    AddAction(list, tr("Offers Chart…"), [this, module = sheet.Module()] { ShowOffersChart(module); });
}
