/*
 * Wraps a catalog as a QObject: edits go through it, and signals tell the views which modules
 * changed. An edit to one module is announced to every module in its group, the module itself
 * first. Offer edits are undoable: SetOffer, AddOffer and DeleteOffer push a command whose apply
 * calls Set, Insert or Remove. Each of those signals around the change and then re-summarizes the
 * prices. An exception thrown inside a command is stored and rethrown once push, undo or redo has
 * returned.
 */
#include "document/CatalogDocument.h"

#include "catalog/Errors.h"

#include <QUndoCommand>

#include <utility>

CatalogDocument::CatalogDocument(QObject* parent) : QObject(parent), undo_(this) {}

void CatalogDocument::Load(const std::string& path, const catalog::LoadOptions& options)
{
    catalog_.Load(path, options);
}

std::vector<int> CatalogDocument::Group(int module) const
{
    std::vector<int> group = catalog_.Sharers(module);
    // The module leads its group, so its own views are told before those of the modules sharing
    // its files.
    group.insert(group.begin(), module);
    return group;
}

template <class Change> void CatalogDocument::ChangeOffers(int module, OfferEdit edit, int row, Change change)
{
    const std::vector<int> group = Group(module);
    // A Set changes a row in place, so only inserts and removals get an about-to-change signal.
    if (edit != OfferEdit::Set)
        for (const int each : group)
            emit offersAboutToChange(each, edit, row);
    change();
    for (const int each : group)
        emit offersChanged(each, edit, row);
}

void CatalogDocument::PricesEdited(int module)
{
    catalog_.MarkPricesChanged(module);
    // The rows show the outcome either way: the new summary, or blank cells
    // after a failure.
    const auto announce = [this, module] {
        for (const int each : Group(module))
            emit summaryChanged(each);
        emit edited(catalog_.revision);
    };
    try {
        catalog_.Summarize(module);
    } catch (...) {
        announce();
        // The exception still reaches the caller, but only after the views have been told.
        throw;
    }
    announce();
}

void CatalogDocument::Set(int module, int row, const catalog::PriceRow& offer)
{
    ChangeOffers(module, OfferEdit::Set, row, [&] { catalog_.SetOffer(module, row, offer.Get(0), offer.Get(1)); });
    PricesEdited(module);
}

void CatalogDocument::Insert(int module, int row, const catalog::PriceRow& offer)
{
    ChangeOffers(module, OfferEdit::Insert, row, [&] { catalog_.InsertOffer(module, row, offer); });
    PricesEdited(module);
}

void CatalogDocument::Remove(int module, int row)
{
    ChangeOffers(module, OfferEdit::Remove, row, [&] { catalog_.DeleteOffer(module, row); });
    PricesEdited(module);
}

namespace {

// One offer edit: what it changed, so undo puts back the row as it was and
// the selection as it was before the key; redo does the edit again. Both
// mark the prices changed, as any edit does.
class OfferCommand : public QUndoCommand {
public:
    OfferCommand(const QString& text, std::function<void(bool undo)> apply) : QUndoCommand(text), apply_(std::move(apply)) {}
    void redo() override { apply_(false); }
    void undo() override { apply_(true); }

private:
    std::function<void(bool undo)> apply_;
};

} // namespace

void CatalogDocument::Push(const QString& text, int module, int selected, int after,
                           std::function<void(bool undo)> apply)
{
    // QUndoStack::push runs redo at once; the lambda's own copy of first marks that call, which
    // sends no selection signal.
    bool first = true;
    auto* command = new OfferCommand(text, [this, module, selected, after, first, apply](bool undo) mutable {
        try {
            apply(undo);
        } catch (...) {
            failure_ = std::current_exception();
        }
        // The first time, the key's handler selects what it means to.
        if (!std::exchange(first, false))
            emit offerSelected(module, undo ? selected : after);
    });
    // Pushed even when apply failed, so the command stays in the undo history.
    undo_.push(command);
    Rethrow();
}

void CatalogDocument::Rethrow()
{
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void CatalogDocument::Undo()
{
    undo_.undo();
    Rethrow();
}

void CatalogDocument::Redo()
{
    undo_.redo();
    Rethrow();
}

void CatalogDocument::SetOffer(int module, int row, const std::string& vendor, const std::string& price,
                               int selected)
{
    // Checked before anything is announced.
    if (!catalog_.At(module).HasPriceCell(row)) {
        catalog::EStringListError error(0);
        error.SetFile(catalog_.At(module).prices.path);
        throw error;
    }
    // The old row is copied whole so that undo restores it exactly.
    const catalog::PriceRow before = catalog_.At(module).offers.at(static_cast<std::size_t>(row));
    const catalog::PriceRow after{vendor, price};
    Push(tr("Edit Offer"), module, selected, row,
         [this, module, row, before, after](bool undo) { Set(module, row, undo ? before : after); });
}

int CatalogDocument::AddOffer(int module, const std::string& vendor, const std::string& price, int selected)
{
    // A new offer always goes at the end: with 3 offers it becomes row 3, and undo removes row 3.
    const int row = static_cast<int>(catalog_.At(module).offers.size());
    const catalog::PriceRow offer{vendor, price};
    Push(tr("Add Offer"), module, selected, row, [this, module, row, offer](bool undo) {
        if (undo)
            Remove(module, row);
        else
            Insert(module, row, offer);
    });
    return row;
}

void CatalogDocument::DeleteOffer(int module, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= catalog_.At(module).offers.size())
        return;
    const catalog::PriceRow offer = catalog_.At(module).offers.at(static_cast<std::size_t>(row));
    const int count = static_cast<int>(catalog_.At(module).offers.size()) - 1;
    // After the delete, the row that moved up is selected, or the one before when the last row
    // went: deleting row 4 of 5 gives count 4, so row 3 is selected.
    Push(tr("Delete Offer"), module, row, row < count ? row : row - 1, [this, module, row, offer](bool undo) {
        if (undo)
            Insert(module, row, offer);
        else
            Remove(module, row);
    });
}

void CatalogDocument::TouchPrices(int module, const QString& text, int selected)
{
    // Nothing in the data is changed; both ways re-mark the prices as changed and re-summarize
    // them.
    Push(text.isEmpty() ? tr("Edit Offer") : text, module, selected, selected,
         [this, module](bool) { PricesEdited(module); });
}

void CatalogDocument::SetDescription(int module, std::string text)
{
    catalog_.SetDescription(module, std::move(text));
    for (const int each : Group(module))
        emit descriptionChanged(each);
    emit edited(catalog_.revision);
}

void CatalogDocument::DescriptionTyped(int module)
{
    catalog_.MarkDescriptionChanged(module);
    for (const int each : Group(module))
        emit descriptionChanged(each);
    emit edited(catalog_.revision);
}

catalog::RecoveryOutcome CatalogDocument::ApplyJournal(const catalog::Journal& journal,
                                                       const std::function<void(std::exception_ptr)>& onFailure)
{
    // Views are warned for each module the journal is about to change; afterwards each changed
    // module gets a full reset and a new summary.
    const catalog::RecoveryOutcome outcome = catalog::ApplyJournal(catalog_, journal, [this](int module) {
        for (const int each : Group(module))
            emit offersAboutToChange(each, OfferEdit::Reset, -1);
    });
    for (const int module : outcome.modules) {
        for (const int each : Group(module)) {
            emit offersChanged(each, OfferEdit::Reset, -1);
            emit descriptionChanged(each);
        }
        try {
            catalog_.Summarize(module);
        } catch (...) {
            // Without onFailure a failed summary is dropped; either way the remaining modules are
            // still processed.
            if (onFailure)
                onFailure(std::current_exception());
        }
        for (const int each : Group(module))
            emit summaryChanged(each);
    }
    // One edited signal for the whole journal, after every module is done.
    emit edited(catalog_.revision);
    return outcome;
}

void CatalogDocument::ReplacePicture(int module, const catalog::NewPicture& picture)
{
    catalog::ReplacePicture(catalog_, module, picture);
    for (const int each : Group(module))
        emit pictureChanged(each);
}

bool CatalogDocument::Save(const catalog::SaveHooks& hooks)
{
    const bool done = catalog_.SaveChanges(hooks);
    if (done)
        emit saved();
    return done;
}
