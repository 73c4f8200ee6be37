// Entries of a widget's context menu (Qt::ActionsContextMenu).
#pragma once

#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace ui {

// Adds an entry captioned `caption` to the widget's menu; choosing it runs
// handler, and an error it throws goes to the program's error report.
QAction* AddAction(QWidget& widget, const QString& caption, std::function<void()> handler);
// Adds a separator line to the widget's menu.
void AddSeparator(QWidget& widget);

} // namespace ui
