// The price list keys: Return edits the selected offer, Insert adds one,
// Delete removes the selected one. Cells are never edited in place.
#include "window/Main.h"

#include "sheet/ModuleSheet.h"
#include "sheet/PriceListModel.h"
#include "sheet/Unit1.h"
#include "sheet/VirtualKey.h"

#include "catalog/Errors.h"

void TTek::ListKeyDown(ModuleSheet& sheet, int key)
{
    // A list whose file was not read whole shows only part of it; editing it
    // would lose the rest, so its keys do nothing.
    if (!vk::IsPriceListKey(key) || !sheet.PricesEditable())
        return;
    switch (key) {
    case vk::Return:
        EditListEntry(sheet);
        break;
    case vk::Insert:
        InsertListEntry(sheet);
        break;
    case vk::Delete:
        DeleteListEntry(sheet);
        break;
    }
    // Whatever the operation did, cancelled or not, the list counts as edited.
    Model.MarkPricesChanged(sheet.Module());
    PriceListChange(sheet.Module());
}

void TTek::EditListEntry(ModuleSheet& sheet)
{
    const int row = sheet.SelectedRow();
    if (row < 0)
        return;
    const catalog::Module& module = Model.At(sheet.Module());
    // A vendor-only row has no price cell to show.
    if (!module.HasPriceCell(row)) {
        catalog::EStringListError error(0);
        error.SetFile(module.prices.path);
        throw error;
    }
    const catalog::PriceRow& offer = module.offers[static_cast<std::size_t>(row)];
    QString vendor = QString::fromStdString(offer.Get(0));
    QString price = QString::fromStdString(offer.Get(1));
    Q_ASSERT(EditVendor);
    if (!EditVendor->Execute(vendor, price))
        return;
    sheet.Prices->SetOffer(row, vendor.toStdString(), price.toStdString());
}

void TTek::InsertListEntry(ModuleSheet& sheet)
{
    QString vendor, price;
    Q_ASSERT(EditVendor);
    if (!EditVendor->Execute(vendor, price))
        return;
    sheet.SelectRow(sheet.Prices->AddOffer(vendor.toStdString(), price.toStdString()));
}

void TTek::DeleteListEntry(ModuleSheet& sheet)
{
    const int row = sheet.SelectedRow();
    if (row < 0)
        return;
    sheet.Prices->DeleteOffer(row);
    const int count = sheet.Prices->rowCount();
    sheet.SelectRow(row < count ? row : row - 1);
}
