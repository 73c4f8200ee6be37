// Check Catalog in a window of its own: the problems that `Plugdex --check`
// prints, one row each, and what activating a row asks the catalog window
// to show. It knows the catalog window only through showModule.
#pragma once

#include "catalog/CatalogCheck.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QListWidget;

namespace check {

class CheckWindow : public QWidget {
    Q_OBJECT

public:
    // Checks the catalog of the component list at listPath (as the window
    // opened it) at once. showModule is called with the module of an
    // activated row that concerns one.
    CheckWindow(std::string listPath, catalog::CheckOptions options, std::function<void(int module)> showModule,
                QWidget* parent = nullptr);

    QListWidget* Problems() const { return problems_; }
    QLabel* Summary() const { return summary_; }

    // Checks again (F5): the files may have been mended meanwhile.
    void Recheck();

private:
    std::string listPath_;
    catalog::CheckOptions options_;
    std::function<void(int)> showModule_;
    QListWidget* problems_;
    QLabel* summary_;
};

// Opens the check of listPath as a window of parent's, or checks again and
// raises the one already open.
void ShowCheckWindow(QWidget& parent, const std::string& listPath, const catalog::CheckOptions& options,
                     std::function<void(int module)> showModule);

} // namespace check
