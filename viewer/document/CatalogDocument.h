// document/: the catalog as a document. It uses the catalog model and Qt Core
// only; every view of the viewer reads the catalog through it and follows its
// signals.
//
// The catalog being edited. It owns the catalog model and is the only way to
// change it: views read it through Catalog() and follow the signals below;
// the window turns input into these calls. Every edit reaches each module
// that names the same files (catalog::Catalog::Sharers), and each of them is
// announced on its own, so a view need only watch the module it shows.
#pragma once

#include "catalog/Catalog.h"
#include "catalog/Journal.h"
#include "catalog/PictureReplace.h"

#include <QObject>
#include <QUndoStack>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class CatalogDocument : public QObject {
    Q_OBJECT

public:
    // How a module's offers change: one row set, inserted before row, or
    // removed; or all of them at once (row -1). Set comes without
    // offersAboutToChange.
    enum class OfferEdit { Set, Insert, Remove, Reset };
    Q_ENUM(OfferEdit)

    explicit CatalogDocument(QObject* parent = nullptr);

    const catalog::Catalog& Catalog() const { return catalog_; }

    // Reads the component list and the modules' files (catalog::Catalog::Load).
    // Announces nothing: the views are built over what was read.
    void Load(const std::string& path, const catalog::LoadOptions& options = {});

    // The offer edits of the price list keys, each one command on the undo
    // stack. Each marks the prices changed and summarises them again; a
    // summary that fails is thrown after every signal went out, so the views
    // show blank cells rather than stale ones. SetOffer throws
    // EStringListError(0) for a row without a price cell, before changing
    // anything. selected is the row selected when the key was pressed: undo
    // selects it again (offerSelected), redo what the edit selected.
    void SetOffer(int module, int row, const std::string& vendor, const std::string& price, int selected = -1);
    int AddOffer(int module, const std::string& vendor, const std::string& price, int selected = -1);
    void DeleteOffer(int module, int row);
    // The prices count as edited without a change of their rows (a vendor
    // dialog cancelled): a command too, named text.
    void TouchPrices(int module, const QString& text = {}, int selected = -1);

    // Undo and redo of the catalog's edits. The memo's typing is not on it:
    // the memo keeps its own. Commands of other catalog edits are pushed on
    // UndoStack() too. Undo and Redo throw what the edit throws (a summary).
    QUndoStack& UndoStack() { return undo_; }
    void Undo();
    void Redo();

    // The memo's text as typed (UTF-8, line breaks CR LF).
    void SetDescription(int module, std::string text);
    // The memo was typed into; its text comes with SetDescription later.
    void DescriptionTyped(int module);

    // Applies a recovery journal as edits of every module holding its files
    // (catalog::ApplyJournal). A summary that fails is passed to onFailure and
    // the rest are still made.
    catalog::RecoveryOutcome ApplyJournal(const catalog::Journal& journal,
                                          const std::function<void(std::exception_ptr)>& onFailure = {});

    // Writes the picture file and takes it into the model (catalog::ReplacePicture).
    void ReplacePicture(int module, const catalog::NewPicture& picture);

    // Writes every changed file (catalog::Catalog::SaveChanges); saved
    // follows a walk that was not cancelled, whether or not it threw.
    bool Save(const catalog::SaveHooks& hooks = {});

    // The module and every module sharing its files, the module first.
    std::vector<int> Group(int module) const;

signals:
    // Around a change of the module's offers: an item model begins and ends
    // its row change here.
    void offersAboutToChange(int module, CatalogDocument::OfferEdit edit, int row);
    void offersChanged(int module, CatalogDocument::OfferEdit edit, int row);
    // The description's text in the model, or its typing, changed.
    void descriptionChanged(int module);
    // The Info row's summary (catalog::Catalog::SummaryCells) was made anew.
    void summaryChanged(int module);
    void pictureChanged(int module);
    // Once per edit operation, after its other signals: the model's revision.
    void edited(quint64 revision);
    // After a save walk that was not cancelled.
    void saved();
    // Undo or redo of an offer edit: the row to select in the module's list.
    void offerSelected(int module, int row);

private:
    // Runs change on the offers of module, announced to every sharer.
    template <class Change> void ChangeOffers(int module, OfferEdit edit, int row, Change change);
    // Marks the prices changed, summarises them and announces both.
    void PricesEdited(int module);
    // The edits themselves, announced; each marks and summarises.
    void Set(int module, int row, const catalog::PriceRow& offer);
    void Insert(int module, int row, const catalog::PriceRow& offer);
    void Remove(int module, int row);
    // Pushes an offer edit whose apply(undo) does or undoes it, then throws
    // what it threw.
    void Push(const QString& text, int module, int selected, int after, std::function<void(bool undo)> apply);
    void Rethrow();

    catalog::Catalog catalog_;
    QUndoStack undo_;
    std::exception_ptr failure_; // of the command run last, until thrown
};
