/*
 * Writes back the description and price files of modules marked as changed, walking the module
 * chain from first. Each writer refuses a module whose name forms no path. The price writer picks
 * one encoding for the whole file and stores it in the record, so the next save starts from it.
 */
#include "Saving.h"

#include "Main.h"
#include "SheetText.h"

#include "catalog/CommaText.h"
#include "catalog/Description.h"
#include "catalog/Errors.h"
#include "catalog/LineFile.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

void SaveDescription(TrackingRec& module)
{
    if (!module.NamesFiles)
        throw catalog::EFCreateError(module.DescriptionFile);
    const std::string bytes = sheet::MemoBytes(*module.Memo, module.DescriptionEncoding);
    catalog::WriteDescriptionFile(module.DescriptionFile, bytes);
}

void SavePrices(TrackingRec& module)
{
    if (!module.NamesFiles)
        throw catalog::EFCreateError(module.PricesFile);
    const QTreeWidget& priceList = *module.PriceList;
    // One encoding for the whole file: the one it was read in, unless a typed
    // character needs UTF-8.
    const catalog::TextEncoding encoding = sheet::PriceListEncoding(priceList, module.PricesEncoding);
    catalog::TextList lines;
    for (int index = 0; index < priceList.topLevelItemCount(); ++index)
        lines.Add(catalog::JoinFields(sheet::PriceRowFields(*priceList.topLevelItem(index), encoding)));
    catalog::WriteLineFile(module.PricesFile, lines);
    // Reached only after a successful write, so a failed one leaves the old encoding in the
    // record.
    module.PricesEncoding = encoding;
}

} // namespace

void SaveChangedFiles(TrackingRec* first, const std::function<void(const std::exception&)>& onFailure)
{
    // Without a handler the exception propagates and stops the walk; with one it is handed over
    // and the loop goes on.
    const auto attempt = [&](void (*save)(TrackingRec&), TrackingRec& module) {
        if (!onFailure) {
            save(module);
            return;
        }
        try {
            save(module);
        } catch (const std::exception& error) {
            onFailure(error);
        }
    };
    for (TrackingRec* module = first; module; module = module->Next) {
        if (module->DescriptionChanged)
            attempt(SaveDescription, *module);
        if (module->PricesChanged)
            attempt(SavePrices, *module);
    }
}

void TTek::FormClose()
{
    // No handler is given, so the first failure is thrown out of FormClose.
    SaveChangedFiles(FirstModule);
}
