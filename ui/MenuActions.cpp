/*
 * Builds context-menu entries owned by the widget; each entry's handler runs through RunReported,
 * so an error thrown from a menu choice becomes a report instead of leaving the event loop.
 */
#include "MenuActions.h"

#include "ErrorReport.h"

#include <QAction>
#include <QWidget>

namespace ui {

QAction* AddAction(QWidget& widget, const QString& caption, std::function<void()> handler)
{
    auto* action = new QAction(caption, &widget);
    QObject::connect(action, &QAction::triggered, &widget, [handler = std::move(handler)] { RunReported(handler); });
    widget.addAction(action);
    return action;
}

void AddSeparator(QWidget& widget)
{
    auto* separator = new QAction(&widget);
    separator->setSeparator(true);
    widget.addAction(separator);
}

} // namespace ui
