// The price list keys: Return edits the selected offer, Insert adds one,
// Delete removes the selected one. Cells are never edited in place.
#include "Main.h"
#include "Unit1.h"

#include "catalog/Errors.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

constexpr int VK_RETURN = 13;
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;

QTreeWidgetItem* SelectedRow(QTreeWidget* priceList)
{
    const QList<QTreeWidgetItem*> selected = priceList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Makes row the one selected row (and the current one for the arrow keys)
// without scrolling the list to it.
void SelectRow(QTreeWidget* priceList, QTreeWidgetItem* row)
{
    const bool autoScroll = priceList->hasAutoScroll();
    priceList->setAutoScroll(false);
    priceList->setCurrentItem(row);
    priceList->setAutoScroll(autoScroll);
}

} // namespace

void TTek::ListKeyDown(QTreeWidget* priceList, int key)
{
    if (key != VK_RETURN && key != VK_INSERT && key != VK_DELETE)
        return;
    TrackingRec* record = RecordOf(priceList);
    if (!record)
        return;
    switch (key) {
    case VK_RETURN:
        EditListEntry(priceList);
        break;
    case VK_INSERT:
        InsertListEntry(priceList);
        break;
    case VK_DELETE:
        DeleteListEntry(priceList);
        break;
    }
    // Whatever the operation did, cancelled or not, the list counts as edited.
    record->PricesChanged = true;
    PriceListChange(priceList);
}

void TTek::EditListEntry(QTreeWidget* priceList)
{
    QTreeWidgetItem* row = SelectedRow(priceList);
    if (!row)
        return;
    // A vendor-only row has no price cell to show.
    if (row->columnCount() < 2)
        throw catalog::EStringListError(0);
    QString vendor = row->text(0);
    QString price = row->text(1);
    Q_ASSERT(EditVendor);
    if (!EditVendor->Execute(vendor, price))
        return;
    row->setText(0, vendor);
    row->setText(1, price);
}

void TTek::InsertListEntry(QTreeWidget* priceList)
{
    QString vendor, price;
    Q_ASSERT(EditVendor);
    if (!EditVendor->Execute(vendor, price))
        return;
    auto* row = new QTreeWidgetItem(QStringList{vendor, price});
    priceList->addTopLevelItem(row);
    SelectRow(priceList, row);
}

void TTek::DeleteListEntry(QTreeWidget* priceList)
{
    QTreeWidgetItem* row = SelectedRow(priceList);
    if (!row)
        return;
    const int index = priceList->indexOfTopLevelItem(row);
    delete row;
    const int count = priceList->topLevelItemCount();
    const int next = index < count ? index : index - 1;
    if (next >= 0)
        SelectRow(priceList, priceList->topLevelItem(next));
    else
        priceList->clearSelection();
}
