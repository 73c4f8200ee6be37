/*
 * Finds the installed guide, shows it as Markdown in a browser window of its own, and binds the
 * help key to open it. InstallHelp keeps at most one GuideWindow as a direct child of the window
 * and reuses it on later presses. The constructor reads the file, sets where pictures and relative
 * links resolve, loads the Markdown and only then adds the heading anchors, since those need the
 * parsed blocks. A guide that cannot be opened throws from the constructor, inside the reporting
 * call InstallHelp wraps it in.
 */
#include "GuideWindow.h"

#include "catalog/Errors.h"
#include "ui/ErrorReport.h"
#include "ui/PathBytes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace help {
namespace {

// The anchor a Markdown viewer such as GitHub's gives a heading: lower case,
// only letters, digits, blanks and dashes kept, blanks made dashes, "-1",
// "-2", ... added to a repeated one. The guide's table of contents links to
// these, and Qt's Markdown reader makes none.
void AddHeadingAnchors(QTextDocument& document)
{
    // Static so the pattern is compiled once; with Unicode properties \w keeps accented letters.
    // For example "Étape 2: Ébène" is lowered to "étape 2: ébène", loses the colon, and becomes
    // "étape-2-ébène".
    static const QRegularExpression dropped(QStringLiteral("[^\\w\\- ]"), QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, int> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0)
            continue;
        QString slug = block.text().toLower().remove(dropped).replace(QLatin1Char(' '), QLatin1Char('-'));
        // The count is read before the increment: the first "setup" gets 0 and stays "setup", the
        // second gets 1 and becomes "setup-1".
        const int count = seen[slug]++;
        if (count > 0)
            slug += QStringLiteral("-%1").arg(count);
        // The selection spans the heading's whole text; merging keeps its bold and size and only
        // adds the anchor name.
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({slug});
        cursor.mergeCharFormat(anchor);
    }
}

} // namespace

QString FindGuide(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QStringList places = {folder.filePath(QStringLiteral("../share/doc/plugdex/guide.md")),
                                folder.filePath(QStringLiteral("guide.md"))};
    // The share/doc place relative to the program is tried first; cleanPath folds the ".." away.
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QDir::cleanPath(place);
    // Returning a path that does not exist lets the later open fail with the first place in its
    // message.
    return QDir::cleanPath(places.front());
}

// Qt::Window makes it a separate top-level window while still a child, so findChild in InstallHelp
// finds it and it is deleted with its parent.
GuideWindow::GuideWindow(const QString& guidePath, QWidget* parent) : QWidget(parent, Qt::Window), text_(new QTextBrowser(this))
{
    setWindowTitle(tr("Plugdex User's Guide"));
    setObjectName(QStringLiteral("GuideWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(760, 640);

    QFile file(guidePath);
    if (!file.open(QIODevice::ReadOnly))
        throw catalog::EFOpenError(ui::PathBytes(guidePath));
    // Search paths let QTextBrowser find picture files named relative to the guide.
    const QString folder = QFileInfo(guidePath).absolutePath();
    // Pictures are named relative to the guide.
    text_->setSearchPaths({folder});
    // The trailing slash matters: resolving "pics/a.png" against "/x/doc/" gives
    // "/x/doc/pics/a.png", against "/x/doc" it would give "/x/pics/a.png".
    text_->document()->setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    text_->setMarkdown(QString::fromUtf8(file.readAll()));
    // Must follow setMarkdown, which replaces the document's blocks.
    AddHeadingAnchors(*text_->document());

    // The browser navigates nowhere itself; every click goes to the handler below.
    text_->setOpenLinks(false);
    connect(text_, &QTextBrowser::anchorClicked, this, [this, folder](const QUrl& link) {
        // A "#install" link has no scheme, an empty path and a fragment, so it scrolls;
        // "pics/x.png" is resolved against the guide's folder and opened by the desktop.
        if (link.isRelative() && link.path().isEmpty() && link.hasFragment())
            text_->scrollToAnchor(link.fragment());
        else
            QDesktopServices::openUrl(link.isRelative() ? QUrl::fromLocalFile(folder + QLatin1Char('/')).resolved(link)
                                                        : link);
    });
}

void InstallHelp(QWidget& window, const QString& guidePath)
{
    // Parented to the window and in window context, so the key works wherever focus is within that
    // window.
    auto* key = new QShortcut(QKeySequence::HelpContents, &window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window, [&window, guidePath] {
        ui::RunReported([&] {
            // Direct children only, so a repeated press raises the one guide window instead of
            // building another.
            GuideWindow* open = window.findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
            if (open == nullptr)
                open = new GuideWindow(guidePath, &window);
            open->show();
            open->raise();
            open->activateWindow();
        });
    });
}

} // namespace help
