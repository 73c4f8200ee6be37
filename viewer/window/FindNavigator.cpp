/*
 * Turns the find bar's navigation calls into calls on the catalog window: its page controls,
 * module sheets and Info sort filter. It keeps only a reference to the window, so it must not
 * outlive it. Selecting an offer or description text in a module whose sheet is not built does
 * nothing.
 */
#include "window/FindNavigator.h"

#include "info/InfoSort.h"
#include "sheet/ModuleSheet.h"
#include "sheet/PriceListModel.h"
#include "tabs/PageControl.h"
#include "window/Main.h"

#include <QPlainTextEdit>
#include <QTreeView>

void FindNavigator::CommitTyped()
{
    window_.CommitSheets();
}

int FindNavigator::ModuleInFront() const
{
    const int page = window_.Page->currentIndex();
    // Page 0 is the Info list, so no module is in front there.
    if (page <= 0)
        return -1;
    const QWidget* categoryPage = window_.Page->widget(page);
    const auto* modules =
        categoryPage ? categoryPage->findChild<PageControl*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // Page p holds category p-1; the inner tab index is a position in that category's module list.
    const std::vector<int>& members = window_.Model.categories[static_cast<std::size_t>(page - 1)].modules;
    if (modules == nullptr || modules->currentIndex() < 0 || members.empty())
        return -1;
    return members[static_cast<std::size_t>(modules->currentIndex())];
}

bool FindNavigator::ShowModule(int module)
{
    return window_.ShowModule(module) != nullptr;
}

void FindNavigator::SelectOffer(int module, int row)
{
    if (ModuleSheet* sheet = window_.Sheet(module)) {
        sheet->SelectRow(row);
        sheet->PriceList->scrollTo(sheet->Prices->index(row, 0));
    }
}

void FindNavigator::SelectDescription(int module, int start, int length)
{
    if (ModuleSheet* sheet = window_.Sheet(module)) {
        QTextCursor cursor(sheet->Memo->document());
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        sheet->Memo->setTextCursor(cursor);
        sheet->Memo->ensureCursorVisible();
    }
}

void FindNavigator::FilterInfo(std::vector<bool> shown)
{
    InfoSortFilter* rows = window_.InfoView;
    if (rows == nullptr)
        return;
    // An empty vector clears the filter rather than hiding every row.
    if (shown.empty())
        rows->ClearFilter();
    else
        rows->SetFilter(std::move(shown));
}
