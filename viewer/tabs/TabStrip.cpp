/*
 * Implements a tab row that keeps only captions and per-tab widths, wraps the tabs greedily into
 * rows, shows at most MaxRows of them and scrolls the rest with two auto-repeating buttons or the
 * wheel. layoutTabs measures only tabs marked with width -1 and fills ends_ with running end
 * offsets. Positions are then found by binary search over ends_ and rowStarts_. Each change sets
 * layoutDirty_ or arrangeDirty_ and posts at most one LayoutRequest per event-loop turn, and every
 * query calls arrangeIfNeeded first, so it sees pending changes at once. An accessibility factory
 * presents each tab as a TabAccessible child of StripAccessible, followed by the two buttons.
 */
#include "tabs/TabStrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The style draws tab labels with mnemonics; doubling '&' shows it as written.
QString Label(const QString& caption)
{
    // Most captions have no '&' and are returned as they are; for example, "R&D" becomes "R&&D",
    // which the style draws as "R&D".
    if (!caption.contains(QLatin1Char('&')))
        return caption;
    QString label = caption;
    return label.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The buttons get these object names in the constructor, and StripAccessible finds them again by
// name.
const char* const BackButtonName = "ScrollUpButton";
const char* const ForwardButtonName = "ScrollDownButton";

// One tab, as the accessibility tree sees it. Tabs have no object of their
// own; the strip's interface makes these on demand and deletes them with it.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The strip is held by QPointer, so once the strip is deleted isValid turns false and every
    // query gives an empty answer. index_ is never negative, because child() creates these only
    // for indexes of 0 and above.
    TabAccessible(TabStrip* strip, int index) : strip_(strip), index_(index) {}

    const TabStrip* strip() const { return strip_; }
    int index() const { return index_; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // A tab offers only the action interface, for its press action.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    bool isValid() const override { return strip_ && index_ < strip_->count(); }
    // No QObject stands behind a tab; it exists only as this interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return strip_ ? strip_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name && isValid() ? strip_->tabText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = strip_->tabRect(index_);
        // The accessibility tree wants screen coordinates, so the strip-local rectangle is mapped
        // to global.
        return QRect(strip_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = strip_->currentIndex() == index_;
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        state.focused = current && strip_->hasFocus();
        state.disabled = !strip_->isEnabled();
        state.invisible = !strip_->isVisible();
        // A tab on a row scrolled out of view has a rectangle above or below the tab area, so it
        // is reported as offscreen.
        state.offscreen = !strip_->tabArea().intersects(strip_->tabRect(index_));
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Pressing a tab makes it current, the same as a click.
        if (name == pressAction() && isValid())
            strip_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TabStrip> strip_;
    int index_;
};

// The strip: its tabs, then the two scroll buttons (as QTabBar lists them).
class StripAccessible : public QAccessibleWidget {
public:
    explicit StripAccessible(TabStrip* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}
    ~StripAccessible() override
    {
        // The cached tab interfaces were registered by child(), so they are deleted together with
        // the strip's own interface.
        for (const QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The two scroll buttons always count, even while they are hidden, so child indexes keep a
    // fixed meaning.
    int childCount() const override { return strip()->count() + 2; }

    QAccessibleInterface* child(int index) const override
    {
        const int count = strip()->count();
        // Indexes count and count + 1 are the back and forward buttons; anything beyond those
        // gives nullptr.
        if (index >= count)
            return index - count < 2 ? QAccessible::queryAccessibleInterface(button(index - count)) : nullptr;
        if (index < 0)
            return nullptr;
        // Each index gets one interface, registered once and returned again on every later call,
        // so the tree sees a stable object for each tab.
        if (const auto known = tabs_.constFind(index); known != tabs_.cend())
            return QAccessible::accessibleInterface(*known);
        auto* tab = new TabAccessible(strip(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        // A tab that belongs to another strip, or whose index is now out of range, is not a child.
        if (const auto* tab = dynamic_cast<const TabAccessible*>(child))
            return tab->strip() == strip() && tab->isValid() ? tab->index() : -1;
        for (int which = 0; which < 2; ++which) {
            // The buttons are real widgets, so they are matched by their QObject.
            if (child->object() == button(which))
                return strip()->count() + which;
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // x and y arrive in screen coordinates and are mapped into the strip. The visible buttons
        // are tried first, since they lie outside the tab area.
        const QPoint local = strip()->mapFromGlobal(QPoint(x, y));
        for (int which = 0; which < 2; ++which) {
            QToolButton* scroll = button(which);
            if (scroll->isVisible() && scroll->geometry().contains(local))
                return QAccessible::queryAccessibleInterface(scroll);
        }
        const int index = strip()->tabAt(local);
        return index < 0 ? nullptr : child(index);
    }

    QString text(QAccessible::Text type) const override
    {
        // The strip is named after its current tab; with no tabs it falls back to the widget's own
        // text.
        if (type == QAccessible::Name && strip()->currentIndex() >= 0)
            return strip()->tabText(strip()->currentIndex());
        return QAccessibleWidget::text(type);
    }

private:
    TabStrip* strip() const { return static_cast<TabStrip*>(widget()); }
    QToolButton* button(int which) const
    {
        // The buttons are looked up by name among the strip's direct children on every call, so no
        // pointer to them is kept here.
        return strip()->findChild<QToolButton*>(QLatin1String(which == 0 ? BackButtonName : ForwardButtonName),
                                                 Qt::FindDirectChildrenOnly);
    }

    // The cache is mutable because child() is const yet fills it.
    mutable QHash<int, QAccessible::Id> tabs_;
};

// The factory answers only for TabStrip objects; for every other object it returns nullptr and
// leaves the decision to other factories.
QAccessibleInterface* StripInterface(const QString&, QObject* object)
{
    auto* strip = qobject_cast<TabStrip*>(object);
    return strip ? new StripAccessible(strip) : nullptr;
}

void InstallStripInterface()
{
    // The local static runs the installation once per process, on the first TabStrip constructed.
    static const bool installed = [] {
        QAccessible::installFactory(StripInterface);
        return true;
    }();
    (void)installed;
}

} // namespace

// Any shape other than RoundedSouth is taken as RoundedNorth.
TabStrip::TabStrip(QTabBar::Shape shape, QWidget* parent)
    : QWidget(parent), shape_(shape == QTabBar::RoundedSouth ? shape : QTabBar::RoundedNorth),
      back_(new QToolButton(this)), forward_(new QToolButton(this))
{
    InstallStripInterface();
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // A fixed height that depends on the width lets a parent layout ask heightForWidth how many
    // wrapped rows the strip needs.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    back_->setObjectName(QLatin1String(BackButtonName));
    back_->setArrowType(Qt::UpArrow);
    back_->setAccessibleName(tr("Scroll Up"));
    connect(back_, &QToolButton::clicked, this, &TabStrip::stepBack);
    forward_->setObjectName(QLatin1String(ForwardButtonName));
    forward_->setArrowType(Qt::DownArrow);
    forward_->setAccessibleName(tr("Scroll Down"));
    connect(forward_, &QToolButton::clicked, this, &TabStrip::stepForward);
    // The buttons stay hidden until arrange finds more than MaxRows rows; auto-repeat keeps
    // scrolling while a button is held.
    for (QToolButton* button : {back_, forward_}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus); // clicking them leaves the focus where it was
        button->hide();
    }
}

void TabStrip::reserve(int n)
{
    // A negative n is treated as 0 before it is cast to size_t.
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    captions_.reserve(size);
    widths_.reserve(size);
    ends_.reserve(size);
}

int TabStrip::addTab(const QString& caption)
{
    captions_.push_back(caption);
    // -1 marks the width as not measured yet, and layoutTabs measures it on the next pass.
    widths_.push_back(-1);
    tabsChanged();
    // The first tab added becomes current, which emits currentChanged.
    if (current_ < 0)
        setCurrentIndex(0);
    return count() - 1;
}

QString TabStrip::tabText(int index) const
{
    return valid(index) ? captions_[static_cast<std::size_t>(index)] : QString();
}

void TabStrip::setTabText(int index, const QString& caption)
{
    if (!valid(index) || captions_[static_cast<std::size_t>(index)] == caption)
        return;
    captions_[static_cast<std::size_t>(index)] = caption;
    // Only this tab is measured again; the other widths are kept.
    widths_[static_cast<std::size_t>(index)] = -1;
    tabsChanged();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
}

void TabStrip::setCurrentIndex(int index)
{
    // An index out of range, or the index already current, changes nothing and emits no signal.
    if (!valid(index) || index == current_)
        return;
    // Only around the two tabs whose look changes, while the tabs stay where
    // they are (a scroll repaints the rest).
    if (arrangeDirty_ || !isVisible()) {
        update();
    } else {
        // The old and the new current tab are repainted, widened by drawnBeyond, because a style
        // may draw a tab over part of its neighbours.
        for (const int changed : {current_, index})
            if (valid(changed))
                update(tabRect(changed).marginsAdded(drawnBeyond()));
        // Only styles that draw a tab differently next to the selected one make this repaint the
        // neighbours of both tabs.
        if (neighboursFollowSelection())
            for (const int neighbour : {current_ - 1, current_ + 1, index - 1, index + 1})
                if (valid(neighbour))
                    update(tabRect(neighbour).marginsAdded(drawnBeyond()));
    }
    current_ = index;
    // Scrolled on the next arrange, so selecting while filling stays cheap.
    revealCurrent_ = true;
    arrangeDirty_ = true;
    scheduleArrange();
    // A Focus event is sent only while the strip has the focus; the Selection event is always
    // sent.
    if (QAccessible::isActive()) {
        if (hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(index);
            QAccessible::updateAccessibility(&focus);
        }
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(index);
        QAccessible::updateAccessibility(&selection);
    }
    emit currentChanged(index);
}

QRect TabStrip::tabRect(int index) const
{
    if (!valid(index))
        return {};
    arrangeIfNeeded();
    const int row = rowOf(index);
    // x is the tab's offset within its own row. For example, if its row starts at a tab whose
    // tabStart is 300 and this tab's tabStart is 420, x is area_.left() + 120. Rows above the
    // scroll get a negative y.
    const int x = area_.left() + tabStart(index) - tabStart(rowStarts_[static_cast<std::size_t>(row)]);
    return QRect(x, (row - scroll_) * tabHeight_, widths_[static_cast<std::size_t>(index)], tabHeight_);
}

int TabStrip::tabAt(const QPoint& pos) const
{
    arrangeIfNeeded();
    // Points outside the area, or below the shown rows, hit no tab.
    if (!area_.contains(pos) || tabHeight_ <= 0 || pos.y() >= shownRows() * tabHeight_)
        return -1;
    const int row = scroll_ + pos.y() / tabHeight_;
    if (row >= rowCount())
        return -1;
    const int first = rowStarts_[static_cast<std::size_t>(row)];
    // The last tab of the row is the one before the next row's start, or the final tab on the last
    // row.
    const int last = row + 1 < rowCount() ? rowStarts_[static_cast<std::size_t>(row) + 1] - 1 : count() - 1;
    // The x within the row is turned back into a strip-wide offset. A point past the row's last
    // tab lies in the row's empty tail and hits no tab.
    const int offset = pos.x() - area_.left() + tabStart(first);
    return offset < tabEnd(last) ? tabAtOffset(offset) : -1;
}

QRect TabStrip::tabArea() const
{
    arrangeIfNeeded();
    return area_;
}

int TabStrip::rowCount() const
{
    arrangeIfNeeded();
    return static_cast<int>(rowStarts_.size());
}

int TabStrip::firstShownRow() const
{
    arrangeIfNeeded();
    return scroll_;
}

int TabStrip::tabAtOffset(int x) const
{
    // upper_bound finds the first tab whose end is greater than x. With ends {50, 120, 200}, x =
    // 10 gives 0 and x = 50 gives 1, since each end belongs to the next tab. An x past every end
    // is clamped to the last tab.
    const auto end = std::upper_bound(ends_.begin(), ends_.end(), x);
    return std::min(static_cast<int>(end - ends_.begin()), count() - 1);
}

int TabStrip::rowOf(int index) const
{
    // With rowStarts_ {0, 4, 9}, index 6 finds 9 at position 2, which gives row 1. With no rows,
    // the result is held at 0.
    const auto next = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), index);
    return std::max(static_cast<int>(next - rowStarts_.begin()) - 1, 0);
}

int TabStrip::shownRows() const
{
    return std::min(static_cast<int>(rowStarts_.size()), MaxRows);
}

// Greedy, as a multi-line tab control wraps: a tab goes on the row it fits
// on, else starts the next one; a tab wider than the row has a row of its own.
std::vector<int> TabStrip::wrap(int width) const
{
    // Widths are measured first. rowStart is the offset of the current row's first tab, and tab 0
    // always opens row 0, however wide it is. For example, at width 100, with tabEnd giving 60,
    // 110 and 140 and tabStart(1) being 60: tab 1 opens a new row because 110 - 0 > 100, while tab
    // 2 stays on it because 140 - 60 ≤ 100. The starts are then {0, 1}.
    layoutTabs();
    std::vector<int> starts;
    if (captions_.empty())
        return starts;
    starts.push_back(0);
    for (int index = 1, rowStart = 0; index < count(); ++index) {
        if (tabEnd(index) - rowStart > width) {
            starts.push_back(index);
            rowStart = tabStart(index);
        }
    }
    return starts;
}

int TabStrip::scrollButtonWidth() const
{
    QStyleOption option;
    option.initFrom(this);
    // The button width is the larger of the style's scroll-button metric and half the button's own
    // size hint.
    return std::max(style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, &option, this),
                    back_->sizeHint().width() / 2);
}

int TabStrip::wrapWidth(int width, std::vector<int>* starts) const
{
    *starts = wrap(width);
    // If the tabs fit in MaxRows rows at full width, no buttons are needed. Otherwise the tabs are
    // wrapped again in the width left beside the buttons, which may give still more rows, and
    // those are scrolled.
    if (static_cast<int>(starts->size()) <= MaxRows)
        return width;
    width = std::max(0, width - scrollButtonWidth());
    *starts = wrap(width);
    return width;
}

int TabStrip::heightForWidth(int width) const
{
    if (captions_.empty())
        return 0;
    std::vector<int> starts;
    wrapWidth(width, &starts);
    // The height covers at most MaxRows rows. tabHeight_ is the value set by the layoutTabs that
    // wrap ran.
    return std::min(static_cast<int>(starts.size()), MaxRows) * tabHeight_;
}

void TabStrip::initStyleOption(QStyleOptionTab* option, int index) const
{
    option->initFrom(this);
    // initFrom copies the strip's own focus and hover state; both are cleared here and then set
    // only for the current tab and the hovered tab.
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (!valid(index))
        return;
    option->rect = tabRect(index);
    option->shape = shape_;
    option->text = Label(captions_[static_cast<std::size_t>(index)]);
    const int row = rowOf(index);
    option->row = row;
    option->tabIndex = index;
    option->features = QStyleOptionTab::HasFrame;
    if (index == current_) {
        option->state |= QStyle::State_Selected;
        if (hasFocus())
            option->state |= QStyle::State_HasFocus;
    }
    if (index == hover_)
        option->state |= QStyle::State_MouseOver;
    // Each row begins and ends as a row of its own would.
    const int first = rowStarts_[static_cast<std::size_t>(row)];
    const int last = row + 1 < static_cast<int>(rowStarts_.size()) ? rowStarts_[static_cast<std::size_t>(row) + 1] - 1
                                                                    : count() - 1;
    // Each row gets its own beginning and end, so a style rounds the row's outer tabs as it would
    // in a single-row bar.
    if (first == last)
        option->position = QStyleOptionTab::OnlyOneTab;
    else if (index == first)
        option->position = QStyleOptionTab::Beginning;
    else
        option->position = index == last ? QStyleOptionTab::End : QStyleOptionTab::Middle;
    if (index - 1 == current_)
        option->selectedPosition = QStyleOptionTab::PreviousIsSelected;
    else if (index + 1 == current_)
        option->selectedPosition = QStyleOptionTab::NextIsSelected;
    else
        option->selectedPosition = QStyleOptionTab::NotAdjacent;
}

QSize TabStrip::sizeHint() const
{
    layoutTabs();
    // The hint is one unwrapped row, as wide as all the tabs together.
    return captions_.empty() ? QSize(0, 0) : QSize(totalWidth(), tabHeight_);
}

QSize TabStrip::minimumSizeHint() const
{
    layoutTabs();
    if (captions_.empty())
        return QSize(0, 0);
    // Room for both scroll buttons and part of a tab, as QTabBar leaves.
    return QSize(std::min(totalWidth(), 2 * forward_->sizeHint().width() + 75), tabHeight_);
}

void TabStrip::invalidateWidths()
{
    // Every width is marked unmeasured, so the next layoutTabs measures all of them again.
    std::fill(widths_.begin(), widths_.end(), -1);
    tabsChanged();
}

void TabStrip::tabsChanged()
{
    layoutDirty_ = true;
    arrangeDirty_ = true;
    scheduleArrange();
}

// A hidden strip arranges when shown or asked; a visible one once per turn of
// the event loop, however many tabs were added in it.
void TabStrip::scheduleArrange()
{
    // The flag is cleared again when the LayoutRequest arrives in event(). A hidden strip posts
    // nothing, and showEvent or the next query arranges it instead.
    if (arrangePosted_ || !isVisible())
        return;
    arrangePosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void TabStrip::layoutTabs() const
{
    // Only tabs marked -1 are measured, but ends_ is rebuilt in full on every pass so the offsets
    // stay cumulative.
    if (!layoutDirty_)
        return;
    layoutDirty_ = false;
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = shape_;
    option.features = QStyleOptionTab::HasFrame;
    const QStyle* style = this->style();
    const QFontMetrics metrics = fontMetrics();
    const int hspace = style->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int contentHeight = metrics.height() + style->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    // All tabs share one height: the style's tab size around one line of text plus the vertical
    // tab spacing.
    tabHeight_ = style->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(hspace, contentHeight), this).height();

    ends_.resize(captions_.size());
    int end = 0;
    for (std::size_t index = 0; index < captions_.size(); ++index) {
        int& width = widths_[index];
        if (width < 0) {
            const QString& caption = captions_[index];
            option.text = Label(caption);
            option.tabIndex = static_cast<int>(index);
            const QSize content(metrics.horizontalAdvance(caption) + hspace, contentHeight);
            width = style->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this).width();
        }
        end += width;
        ends_[index] = end;
    }
}

// Queries see pending changes at once, as QTabBar's do, rather than after the
// posted arrange.
void TabStrip::arrangeIfNeeded() const
{
    // Queries are const while arrange updates cached state, so constness is cast away here.
    if (arrangeDirty_)
        const_cast<TabStrip*>(this)->arrange();
}

void TabStrip::arrange()
{
    // Repainted only when the tabs moved: arranging runs after every change
    // of the current tab, which repaints what it changed itself.
    const bool measured = layoutDirty_;
    const QRect oldArea = area_;
    const std::vector<int> oldStarts = rowStarts_;
    layoutTabs();
    arrangeDirty_ = false;
    const QRect whole = rect();
    // Until it is given a place, a strip's width says nothing: one row.
    const int width = testAttribute(Qt::WA_Resized) ? wrapWidth(whole.width(), &rowStarts_)
                                                    : wrapWidth(std::numeric_limits<int>::max(), &rowStarts_);
    const bool overflow = static_cast<int>(rowStarts_.size()) > MaxRows;
    area_ = QRect(whole.left(), whole.top(), width, whole.height());
    // The buttons take what wrapWidth left to the right of the narrowed area, one above the other,
    // each half the strip's height.
    if (overflow) {
        // The two buttons one above the other at the end of the rows.
        const int half = whole.height() / 2;
        back_->setGeometry(whole.left() + width, whole.top(), whole.width() - width, half);
        forward_->setGeometry(whole.left() + width, whole.top() + half, whole.width() - width, whole.height() - half);
    }
    back_->setVisible(overflow);
    forward_->setVisible(overflow);
    // A saved starting scroll, kept in startScroll_, is applied once the strip is visible and
    // takes precedence over revealing the current tab; it is used only once.
    if (startScroll_ >= 0 && isVisible()) {
        // Where it was left: the current tab may have been scrolled out of view.
        setScroll(startScroll_);
        startScroll_ = -1;
        revealCurrent_ = false;
    }
    if (revealCurrent_) {
        revealCurrent_ = false;
        reveal(current_);
    }
    // Fewer rows may leave the old scroll beyond the new maximum, so it is clamped, and the
    // buttons' enabled state is refreshed.
    setScroll(scroll_); // the range may have shrunk

    const QSize hint = sizeHint();
    // updateGeometry is called only when the hint or the number of shown rows really changed, so
    // the parent is not asked to relayout after every arrange.
    if (hint != announcedHint_ || shownRows() != announcedRows_) {
        announcedHint_ = hint;
        announcedRows_ = shownRows();
        updateGeometry();
    }
    // Assistive tools are told that the children changed only when the tab count differs from the
    // count last announced.
    if (announcedCount_ != count()) {
        announcedCount_ = count();
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Tabs that did not move need no repaint here; setCurrentIndex has already repainted the tabs
    // it changed.
    if (measured || area_ != oldArea || rowStarts_ != oldStarts)
        update();
}

int TabStrip::maxScroll() const
{
    // For example, with MaxRows + 2 rows the first shown row can range from 0 to 2.
    return std::max(0, static_cast<int>(rowStarts_.size()) - MaxRows);
}

void TabStrip::setScroll(int row)
{
    // Clamped into range. A real change repaints the strip and forgets the hover, since other tabs
    // now lie under the mouse.
    row = std::clamp(row, 0, maxScroll());
    if (row != scroll_) {
        scroll_ = row;
        hover_ = -1;
        update();
    }
    back_->setEnabled(scroll_ > 0);
    forward_->setEnabled(scroll_ < maxScroll());
}

void TabStrip::reveal(int index)
{
    if (!valid(index))
        return;
    const int row = rowOf(index);
    // The view scrolls as little as needed: a row above the view becomes the first shown row, and
    // a row below it becomes the last shown row.
    if (row < scroll_)
        setScroll(row);
    else if (row >= scroll_ + MaxRows)
        setScroll(row - MaxRows + 1);
}

void TabStrip::stepBack()
{
    // The layout is brought up to date first, so the scroll is clamped against the current number
    // of rows.
    arrangeIfNeeded();
    setScroll(scroll_ - 1);
}

void TabStrip::stepForward()
{
    arrangeIfNeeded();
    setScroll(scroll_ + 1);
}

void TabStrip::setHover(int index)
{
    if (index == hover_)
        return;
    const int previous = hover_;
    hover_ = index;
    // tabRect of -1 is an empty rectangle, so updating it does nothing.
    update(tabRect(previous));
    update(tabRect(index));
}

bool TabStrip::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The flag is cleared before arranging, so a change made during this arrange can post a
        // new request.
        arrangePosted_ = false;
        arrangeIfNeeded();
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Hover events arrive only because WA_Hover is set in the constructor.
        setHover(tabAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
        setHover(-1);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

QMargins TabStrip::drawnBeyond() const
{
    // Styles draw a tab over its neighbours' overlap; rows are drawn apart.
    const int across = style()->pixelMetric(QStyle::PM_TabBarTabOverlap, nullptr, this) + 4;
    return {across, 0, across, 0};
}

bool TabStrip::neighboursFollowSelection() const
{
    // -1 means not yet tested. The result is cached until a font or style change resets it.
    if (neighboursFollow_ < 0) {
        // One tab drawn as each neighbour of the selected one and as neither.
        QStyleOptionTab option;
        option.initFrom(this);
        option.shape = shape_;
        // A sample tab 64 pixels wide, and at least 16 tall, is drawn off screen.
        option.rect = QRect(0, 0, 64, std::max(tabHeight_, 16));
        option.position = QStyleOptionTab::Middle;
        option.features = QStyleOptionTab::HasFrame;
        const auto drawn = [&](QStyleOptionTab::SelectedPosition position) {
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            option.selectedPosition = position;
            style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
            return image;
        };
        const QImage alone = drawn(QStyleOptionTab::NotAdjacent);
        // If the tab looks different next to a selected neighbour than it does alone, the
        // neighbours must repaint whenever the selection moves.
        neighboursFollow_ = drawn(QStyleOptionTab::NextIsSelected) != alone
            || drawn(QStyleOptionTab::PreviousIsSelected) != alone;
    }
    return neighboursFollow_ > 0;
}

void TabStrip::paintEvent(QPaintEvent* event)
{
    arrangeIfNeeded();
    // Only the tab area is painted here; the buttons beside it paint themselves.
    const QRegion dirty = event->region() & area_;
    if (captions_.empty() || dirty.isEmpty() || tabHeight_ <= 0)
        return;

    // The tabs in view whose drawing may reach a dirty part, each once and in
    // order, so a few tabs changed repaint only what is around them.
    const QMargins beyond = drawnBeyond();
    const int lastRow = std::min(scroll_ + shownRows(), rowCount()) - 1;
    std::vector<int> tabs;
    for (const QRect& dirtyPart : dirty) {
        // Each dirty part is widened sideways, so tabs whose drawing spills into it are found too.
        const QRect part = dirtyPart.marginsAdded(QMargins(beyond.left(), 0, beyond.right(), 0));
        // Rows come from the part's vertical extent. For example, with tabHeight_ 20, scroll_ 1
        // and a part from y 25 to 50, rows 2 and 3 are covered, no further than lastRow.
        for (int row = scroll_ + std::max(part.top(), 0) / tabHeight_;
             row <= std::min(lastRow, scroll_ + part.bottom() / tabHeight_); ++row) {
            const int rowFirst = rowStarts_[static_cast<std::size_t>(row)];
            const int rowLast =
                row < rowCount() - 1 ? rowStarts_[static_cast<std::size_t>(row) + 1] - 1 : count() - 1;
            // base turns an x within the area into a strip-wide offset for the row, as in tabAt.
            const int base = tabStart(rowFirst) - area_.left();
            const int from = std::max(part.left() + base, 0);
            // The range is cut at the row's last tab, so the empty tail of a short row picks no
            // tabs.
            const int to = std::min(part.right() + base, tabEnd(rowLast) - 1);
            if (from > to)
                continue;
            // The current tab is left out here and drawn after all the others.
            for (int index = std::max(tabAtOffset(from), rowFirst); index <= std::min(tabAtOffset(to), rowLast);
                 ++index)
                if (index != current_)
                    tabs.push_back(index);
        }
    }
    // Dirty parts can overlap and pick the same tab twice, so the list is sorted and duplicates
    // are dropped.
    std::sort(tabs.begin(), tabs.end());
    tabs.erase(std::unique(tabs.begin(), tabs.end()), tabs.end());

    QStylePainter painter(this);
    QStyleOptionTab option;
    // Drawn as if in the top row: styles flip a south tab about its own
    // height, as if it stood at the strip's top (QTabBar has one row). Each
    // within its own row: styles let the current tab rise over what lies
    // beside it (in QTabBar, the page), which here is another row of tabs.
    const auto draw = [&](int index) {
        initStyleOption(&option, index);
        const int top = option.rect.top();
        option.rect.moveTop(0);
        painter.save();
        // The clip keeps each tab to the dirty part of its own row, so a current tab that rises is
        // not drawn over the row above it.
        painter.setClipRegion(dirty & QRect(0, top, width(), tabHeight_));
        painter.translate(0, top);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
        painter.restore();
    };
    for (const int index : tabs)
        draw(index);
    // Last, so styles can let the current tab overlap its neighbours.
    const int currentRow = valid(current_) ? rowOf(current_) : -1;
    // The current tab is drawn only when its row is in view and the dirty region reaches near it.
    if (currentRow >= scroll_ && currentRow <= lastRow && dirty.intersects(tabRect(current_).marginsAdded(beyond)))
        draw(current_);
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can rewrap the rows, so the current tab is revealed again and the strip is
    // arranged at once rather than on a posted request.
    revealCurrent_ = true;
    arrange();
}

void TabStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A pending starting scroll needs an arrange now that the strip is visible, even when nothing
    // else changed.
    if (startScroll_ >= 0)
        arrangeDirty_ = true;
    arrangeIfNeeded();
}

void TabStrip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both the tab widths and the neighbour test depend on the font and the style, so both are
        // done again.
        neighboursFollow_ = -1;
        invalidateWidths();
        update();
    }
    QWidget::changeEvent(event);
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a tab selects; any other press is ignored and goes to the parent.
    const int index = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    if (index < 0) {
        event->ignore();
        return;
    }
    setCurrentIndex(index);
}

void TabStrip::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Left and Right move without wrapping, clamped to the first and last tab; with Ctrl or Alt
    // held they go to the parent instead.
    if (step == 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || captions_.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    setCurrentIndex(std::clamp(current_ + step, 0, count() - 1));
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    arrangeIfNeeded();
    // With nothing to scroll, the wheel event is ignored so that an enclosing widget can scroll.
    if (maxScroll() == 0) {
        event->ignore();
        return;
    }
    const auto dominant = [](QPoint delta) { return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y(); };
    // A notch (120), or a row's height of pixels, steps one row; finer
    // movements add up to one.
    int& sum = event->pixelDelta().isNull() ? wheelAngle_ : wheelPixels_;
    const int step = event->pixelDelta().isNull() ? 120 : std::max(tabHeight_, 1);
    sum += event->pixelDelta().isNull() ? dominant(event->angleDelta()) : dominant(event->pixelDelta());
    // A positive delta, the wheel turned away from the user, steps back. For example, two angle
    // deltas of 60 make one row back, and 200 makes one row with 80 carried over.
    for (; sum >= step; sum -= step)
        stepBack();
    for (; sum <= -step; sum += step)
        stepForward();
}
