// New Catalog and Open Catalog. Each opens its catalog in a window of its
// own: a Plugdex of its own, with its own journal, lock and saving, so
// nothing of the window they are asked from changes.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace structure {

// How the user is asked and how a catalog is opened; tests replace them.
struct CatalogPrompts {
    // A component list to open; empty when cancelled.
    std::function<QString(QWidget* parent)> askList;
    // The folder to make the new catalog in and its title; false when cancelled.
    std::function<bool(QWidget* parent, QString& folder, QString& title)> askNew;
    // Opens the component list at path in a window of its own.
    std::function<void(const QString& path)> open;
};
CatalogPrompts& Prompts();

// Asks for a component list and opens it.
void OpenCatalog(QWidget* parent);
// Asks for a folder and a title, makes the catalog there
// (catalog::CreateCatalog: "<folder>/<title>/<title>.Tek") and opens it.
// Refusals and failures are reported.
void NewCatalog(QWidget* parent);

// Ctrl+O (the platform's Open key) in window: OpenCatalog.
void InstallOpenKey(QWidget& window);

} // namespace structure
