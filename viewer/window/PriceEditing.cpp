// The price list keys: Return edits the selected offer, Insert adds one,
// Delete removes the selected one. Cells are never edited in place.
#include "window/Main.h"

#include "sheet/ModuleSheet.h"
#include "sheet/Unit1.h"
#include "sheet/VirtualKey.h"

#include "catalog/Errors.h"

namespace {

// Selects a row once the edit is done, also when its summary failed: the
// list shows the edit either way.
struct SelectAfter {
    ModuleSheet& sheet;
    int row;
    ~SelectAfter() { sheet.SelectRow(row); }
};

} // namespace

void TTek::ListKeyDown(ModuleSheet& sheet, int key)
{
    // A list whose file was not read whole shows only part of it; editing it
    // would lose the rest, so its keys do nothing.
    if (!vk::IsPriceListKey(key) || !sheet.PricesEditable())
        return;
    bool edited = false;
    switch (key) {
    case vk::Return:
        edited = EditListEntry(sheet);
        break;
    case vk::Insert:
        edited = InsertListEntry(sheet);
        break;
    case vk::Delete:
        edited = DeleteListEntry(sheet);
        break;
    }
    // Whatever the operation did, cancelled or not, the list counts as edited.
    if (!edited)
        Document.TouchPrices(sheet.Module(),
                             key == vk::Insert   ? CatalogDocument::tr("Add Offer")
                             : key == vk::Delete ? CatalogDocument::tr("Delete Offer")
                                                 : CatalogDocument::tr("Edit Offer"),
                             sheet.SelectedRow());
}

void TTek::PriceListChange(int module)
{
    Document.TouchPrices(module);
}

bool TTek::EditListEntry(ModuleSheet& sheet)
{
    const int row = sheet.SelectedRow();
    if (row < 0)
        return false;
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
        return false;
    Document.SetOffer(sheet.Module(), row, vendor.toStdString(), price.toStdString(), row);
    return true;
}

bool TTek::InsertListEntry(ModuleSheet& sheet)
{
    QString vendor, price;
    Q_ASSERT(EditVendor);
    if (!EditVendor->Execute(vendor, price))
        return false;
    SelectAfter select{sheet, static_cast<int>(Model.At(sheet.Module()).offers.size())};
    Document.AddOffer(sheet.Module(), vendor.toStdString(), price.toStdString(), sheet.SelectedRow());
    return true;
}

bool TTek::DeleteListEntry(ModuleSheet& sheet)
{
    const int row = sheet.SelectedRow();
    if (row < 0)
        return false;
    const int count = static_cast<int>(Model.At(sheet.Module()).offers.size()) - 1;
    SelectAfter select{sheet, row < count ? row : row - 1};
    Document.DeleteOffer(sheet.Module(), row);
    return true;
}
