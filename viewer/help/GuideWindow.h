// The user's guide (docs/guide.md, installed with the program) in a window of
// its own, opened by F1. It reaches the catalog window through nothing but
// the key it listens to.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace help {

// Where the guide is installed for a program in programFolder: in
// ../share/doc/plugdex (Linux) or beside the program (Windows). The first of
// them that exists; the first of them when none does.
QString FindGuide(const QString& programFolder);

// The guide's window: the guide as Markdown, its pictures from beside it,
// its "#..." links moving within it, other links opened by the desktop.
class GuideWindow : public QWidget {
    Q_OBJECT

public:
    explicit GuideWindow(const QString& guidePath, QWidget* parent = nullptr);
    QTextBrowser* Text() const { return text_; }

private:
    QTextBrowser* text_;
};

// F1 (the platform's help key) in window opens the guide at guidePath, or
// raises its window when open; a guide that cannot be read is reported
// ("Cannot open file <path>").
void InstallHelp(QWidget& window, const QString& guidePath);

} // namespace help
