#include "find/FindBar.h"


#include "ui/ErrorReport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include <functional>

FindBar::FindBar(QWidget& window, const CatalogDocument& document, std::unique_ptr<FindNavigation> navigation)
    : QWidget(&window), model_(document.Catalog()), navigation_(std::move(navigation)), index_(model_)
{
    connect(&document, &CatalogDocument::offersChanged, this, [this](int module) { ModuleEdited(module); });
    connect(&document, &CatalogDocument::descriptionChanged, this, &FindBar::ModuleEdited);
    setObjectName(QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    Edit = new QLineEdit;
    Edit->setObjectName(QStringLiteral("FindEdit"));
    Edit->setPlaceholderText(tr("Find in names, descriptions and vendors"));
    // The clear button comes with the bar's first showing (showEvent): its
    // icon is looked up in the icon themes on disk, which would lengthen
    // every start for a bar most sessions never open.
    Count = new QLabel;
    Count->setObjectName(QStringLiteral("FindCount"));
    layout->addWidget(Edit, 1);
    layout->addWidget(Count);
    const auto button = [this, layout](const QString& text, const QString& hint, std::function<void()> slot) {
        auto* tool = new QToolButton;
        tool->setText(text);
        tool->setToolTip(hint);
        tool->setAutoRaise(true);
        tool->setFocusPolicy(Qt::NoFocus);
        connect(tool, &QToolButton::clicked, this, [slot] { ui::RunReported(slot); });
        layout->addWidget(tool);
    };
    button(QStringLiteral("\u25B2"), tr("Previous match (Shift+F3)"), [this] { Previous(); });
    button(QStringLiteral("\u25BC"), tr("Next match (F3)"), [this] { Next(); });
    button(QStringLiteral("\u2715"), tr("Close (Esc)"), [this] { Close(); });
    hide();

    Edit->installEventFilter(this);
    connect(Edit, &QLineEdit::textChanged, this, [this] { ui::RunReported([this] { Search(true); }); });
    auto* escape = new QShortcut(Qt::Key_Escape, this, [this] { Close(); });
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    new QShortcut(QKeySequence::Find, &window, [this] { ui::RunReported([this] { Open(); }); });
    new QShortcut(Qt::Key_F3, &window, [this] {
        ui::RunReported([this] {
            if (isHidden())
                Open();
            Next();
        });
    });
    new QShortcut(Qt::SHIFT | Qt::Key_F3, &window, [this] {
        ui::RunReported([this] {
            if (isHidden())
                Open();
            Previous();
        });
    });

    // An edit of a description or an offer moves matches; searching once its
    // keystrokes pause keeps typing in a long description smooth.
    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(250);
    connect(refresh_, &QTimer::timeout, this, [this] { ui::RunReported([this] { Search(false); }); });
}

void FindBar::Open()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && !isAncestorOf(focus))
        returnFocus_ = focus;
    show();
    Edit->setFocus(Qt::ShortcutFocusReason);
    Edit->selectAll();
    Search(false);
}

void FindBar::Close()
{
    refresh_->stop();
    hide();
    ApplyFilter();
    if (returnFocus_ != nullptr && returnFocus_->isVisible())
        returnFocus_->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::ModuleEdited(int module)
{
    index_.Invalidate(module);
    if (isVisible() && !Edit->text().isEmpty())
        refresh_->start();
}

void FindBar::Search(bool typed)
{
    const bool hadCurrent = current_ >= 0;
    const FindMatch previous = currentMatch_;
    // What was typed into a memo is searched too.
    navigation_->CommitTyped();
    result_ = index_.Find(Edit->text());
    current_ = -1;
    ApplyFilter();
    if (typed) {
        // Typing follows the text on a module sheet; on the Info page it only
        // filters the list.
        const int module = navigation_->ModuleInFront();
        if (module >= 0 && !result_.Empty()) {
            Go(result_.FirstFrom(module));
            return;
        }
    } else if (hadCurrent) {
        current_ = index_.NumberOf(result_, previous);
    }
    ShowCount();
}

// Matches are located when gone to, so a search an edit made due is run
// first: the texts the last one counted in may have changed.
void FindBar::SearchIfDue()
{
    if (refresh_->isActive()) {
        refresh_->stop();
        Search(false);
    }
}

void FindBar::Next()
{
    SearchIfDue();
    if (result_.Empty())
        return;
    const int count = result_.Count();
    if (current_ >= 0) {
        Go((current_ + 1) % count);
        return;
    }
    const int module = navigation_->ModuleInFront();
    Go(module >= 0 ? result_.FirstFrom(module) : 0);
}

void FindBar::Previous()
{
    SearchIfDue();
    if (result_.Empty())
        return;
    const int count = result_.Count();
    if (current_ >= 0) {
        Go((current_ + count - 1) % count);
        return;
    }
    // The last match up to the module in front, else the last of all.
    const int module = navigation_->ModuleInFront();
    Go(module >= 0 ? result_.LastUpTo(module) : count - 1);
}

void FindBar::Go(int match)
{
    current_ = match;
    ShowCount();
    // Kept as located, since the texts may change before the next search.
    currentMatch_ = index_.Locate(result_, match);
    const FindMatch& found = currentMatch_;
    if (!navigation_->ShowModule(found.module))
        return;
    switch (found.kind) {
    case FindMatch::Name:
        break;
    case FindMatch::Vendor:
        navigation_->SelectOffer(found.module, found.row);
        break;
    case FindMatch::Description:
        navigation_->SelectDescription(found.module, found.start, found.length);
        break;
    }
}

void FindBar::ShowCount()
{
    if (Edit->text().isEmpty())
        Count->clear();
    else
        Count->setText(tr("%1 of %2").arg(current_ + 1).arg(result_.Count()));
}

void FindBar::ApplyFilter()
{
    if (isHidden() || Edit->text().isEmpty()) {
        navigation_->FilterInfo({});
        return;
    }
    navigation_->FilterInfo(result_.Modules(model_.ModuleCount()));
}

std::vector<FindMatch> FindBar::Matches()
{
    std::vector<FindMatch> matches;
    for (int match = 0; match < result_.Count(); ++match)
        matches.push_back(index_.Locate(result_, match));
    return matches;
}

void FindBar::showEvent(QShowEvent* event)
{
    Edit->setClearButtonEnabled(true);
    QWidget::showEvent(event);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool back = key->modifiers() & Qt::ShiftModifier;
            ui::RunReported([this, back] { back ? Previous() : Next(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
