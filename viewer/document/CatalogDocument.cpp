#include "document/CatalogDocument.h"

#include "catalog/Errors.h"

CatalogDocument::CatalogDocument(QObject* parent) : QObject(parent) {}

void CatalogDocument::Load(const std::string& path, const catalog::LoadOptions& options)
{
    catalog_.Load(path, options);
}

std::vector<int> CatalogDocument::Group(int module) const
{
    std::vector<int> group = catalog_.Sharers(module);
    group.insert(group.begin(), module);
    return group;
}

template <class Change> void CatalogDocument::ChangeOffers(int module, OfferEdit edit, int row, Change change)
{
    const std::vector<int> group = Group(module);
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
        throw;
    }
    announce();
}

void CatalogDocument::SetOffer(int module, int row, const std::string& vendor, const std::string& price)
{
    // Checked before anything is announced.
    if (!catalog_.At(module).HasPriceCell(row)) {
        catalog::EStringListError error(0);
        error.SetFile(catalog_.At(module).prices.path);
        throw error;
    }
    ChangeOffers(module, OfferEdit::Set, row, [&] { catalog_.SetOffer(module, row, vendor, price); });
    PricesEdited(module);
}

int CatalogDocument::AddOffer(int module, const std::string& vendor, const std::string& price)
{
    const int row = static_cast<int>(catalog_.At(module).offers.size());
    ChangeOffers(module, OfferEdit::Insert, row, [&] { catalog_.AddOffer(module, vendor, price); });
    PricesEdited(module);
    return row;
}

void CatalogDocument::DeleteOffer(int module, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= catalog_.At(module).offers.size())
        return;
    ChangeOffers(module, OfferEdit::Remove, row, [&] { catalog_.DeleteOffer(module, row); });
    PricesEdited(module);
}

void CatalogDocument::TouchPrices(int module)
{
    PricesEdited(module);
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
            if (onFailure)
                onFailure(std::current_exception());
        }
        for (const int each : Group(module))
            emit summaryChanged(each);
    }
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
