/*
 * Implements a tab control from a TabStrip, which holds the captions and the current index, and a
 * QStackedWidget, which holds the built pages and a blank placeholder. pages_ maps each tab index
 * to its built page, with QPointer so a page deleted elsewhere reads as null, and indexes_ maps
 * pages back to indexes. The strip's currentChanged signal drives showCurrent: it builds the page
 * when the control is visible, switches the stack and re-emits the signal. Geometry and the frame
 * come from the style through a QStyleOptionTabWidgetFrame, as QTabWidget does, and relayout
 * repaints only the part of the frame that changed.
 */
#include "tabs/PageControl.h"

#include "tabs/TabStrip.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include <algorithm>
#include <utility>

// The position is folded to North or South, and the strip's shape follows it. blank_ is the
// stack's first widget, so the page area is blank until a page is shown. The strip is the focus
// proxy, so Tab focus lands where the arrow keys work.
PageControl::PageControl(QTabWidget::TabPosition position, QWidget* parent)
    : QWidget(parent), position_(position == QTabWidget::South ? position : QTabWidget::North),
      strip_(new TabStrip(position_ == QTabWidget::South ? QTabBar::RoundedSouth : QTabBar::RoundedNorth, this)),
      stack_(new QStackedWidget(this)), blank_(new QWidget(stack_))
{
    stack_->addWidget(blank_);
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(strip_);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::TabWidget));
    connect(strip_, &TabStrip::currentChanged, this, &PageControl::showCurrent);
}

int PageControl::addTab(QWidget* page, const QString& caption)
{
    return appendTab(page, caption);
}

int PageControl::addLazyTab(const QString& caption)
{
    return appendTab(nullptr, caption);
}

int PageControl::appendTab(QWidget* page, const QString& caption)
{
    // The page is stored before the strip gets its tab. For the first tab, strip_->addTab makes
    // index 0 current, which runs showCurrent, and that must already find the page in pages_.
    // pages_ always holds as many entries as the strip has tabs.
    const int index = count();
    pages_.emplace_back();
    if (page)
        adopt(index, page);
    strip_->addTab(caption); // the first tab becomes current here
    return index;
}

void PageControl::reserve(int n)
{
    strip_->reserve(n);
    // A negative n is treated as 0 before it is cast to size_t.
    pages_.reserve(static_cast<std::size_t>(std::max(n, 0)));
}

void PageControl::setPageFactory(std::function<QWidget*(int index)> factory)
{
    factory_ = std::move(factory);
    // A factory set while the control is visible builds the current page at once; a hidden control
    // waits for showEvent.
    if (isVisible())
        ensurePage(currentIndex());
}

int PageControl::count() const
{
    return strip_->count();
}

QString PageControl::tabText(int index) const
{
    return strip_->tabText(index);
}

void PageControl::setTabText(int index, const QString& caption)
{
    strip_->setTabText(index, caption);
}

int PageControl::currentIndex() const
{
    return strip_->currentIndex();
}

void PageControl::setCurrentIndex(int index)
{
    strip_->setCurrentIndex(index);
}

QWidget* PageControl::currentWidget() const
{
    return widget(currentIndex());
}

void PageControl::setCurrentWidget(QWidget* page)
{
    setCurrentIndex(indexOf(page));
}

int PageControl::indexOf(QWidget* page) const
{
    // Entries of pages deleted elsewhere linger; the slot tells whether the
    // entry is still true.
    const auto found = indexes_.constFind(page);
    if (!page || found == indexes_.cend())
        return -1;
    // A stale entry, left by a page deleted elsewhere or moved to another tab, is caught here. Its
    // slot no longer holds that page: the QPointer is null or points to another page, so the
    // result is -1.
    return pages_[static_cast<std::size_t>(*found)] == page ? *found : -1;
}

QWidget* PageControl::widget(int index) const
{
    // After the page is deleted, the QPointer in the slot yields nullptr, so such a page reads as
    // not built.
    return valid(index) ? pages_[static_cast<std::size_t>(index)].data() : nullptr;
}

QWidget* PageControl::ensurePage(int index)
{
    if (!valid(index))
        return nullptr;
    if (QWidget* page = widget(index))
        return page;
    // building_ holds the index being built, so a factory that asks for its own page gets nullptr
    // instead of recursing. std::exchange keeps the outer value, so a nested build of another
    // index restores it afterwards.
    if (!factory_ || index == building_)
        return nullptr;
    const int outer = std::exchange(building_, index);
    QWidget* page = factory_(index);
    building_ = outer;
    // Nothing is stored for a null page, so the placeholder stays and the next request calls the
    // factory again.
    if (!page)
        return nullptr;
    // The page joins the stack in any case, but the stack switches only when this tab is current.
    adopt(index, page);
    if (index == currentIndex())
        syncStack();
    emit pageBuilt(index, page);
    // widget(index) is read again rather than returning page, so the result is nullptr if a
    // pageBuilt handler deleted the page.
    return widget(index);
}

void PageControl::dropPage(int index)
{
    QWidget* page = widget(index);
    // The current page is kept, so the stack never loses the widget it is showing.
    if (!page || index == currentIndex())
        return;
    pages_[static_cast<std::size_t>(index)] = nullptr;
    indexes_.remove(page);
    // Deleting the widget also takes it out of the stack. The slot and the hash entry are cleared
    // first, so nothing is left pointing at it.
    delete page;
}

void PageControl::adopt(int index, QWidget* page)
{
    // A page already held at another index moves: its old slot is cleared, and insert replaces its
    // hash entry.
    if (const int previous = indexOf(page); previous >= 0)
        pages_[static_cast<std::size_t>(previous)] = nullptr;
    pages_[static_cast<std::size_t>(index)] = page;
    indexes_.insert(page, index);
    // Adding the page to the stack reparents it there, which is how the control comes to own it.
    stack_->addWidget(page);
}

void PageControl::syncStack()
{
    QWidget* page = currentWidget();
    stack_->setCurrentWidget(page ? page : blank_);
}

void PageControl::showCurrent(int index)
{
    // A hidden control builds nothing here; showEvent builds the current page when the control
    // appears.
    if (isVisible())
        ensurePage(index);
    syncStack();
    emit currentChanged(index);
}

void PageControl::initFrameOption(QStyleOptionTabWidgetFrame* option) const
{
    option->initFrom(this);
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option->shape = strip_->shape();
    // As wide as its tabs, up to the control's width, where they wrap.
    const QSize hint = strip_->sizeHint();
    // The strip is as wide as its tabs but no wider than the control, and as tall as its wrapped
    // rows. For example, a strip wanting 900 pixels in a 400-pixel control gets width 400 and
    // heightForWidth(400), which is several rows.
    const int width = std::min(hint.width(), this->width());
    option->tabBarSize = QSize(width, std::max(strip_->heightForWidth(width), hint.height()));
    option->leftCornerWidgetSize = QSize(0, 0);
    option->rightCornerWidgetSize = QSize(0, 0);
    option->tabBarRect = strip_->geometry();
    // tabRect is in strip coordinates, so it is moved by the strip's top-left into control
    // coordinates.
    option->selectedTabRect = strip_->tabRect(currentIndex()).translated(option->tabBarRect.topLeft());
}

void PageControl::relayout()
{
    QStyleOptionTabWidgetFrame option;
    initFrameOption(&option);
    // The style places the strip, the framed pane and the contents inside the pane; the stack gets
    // the contents rectangle.
    strip_->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this));
    const QRect pane = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    stack_->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this));
    // The frame is redrawn only when what it is drawn from changed: a page
    // shown or a size hint changed asks for a layout, and repainting the
    // whole control would repaint the page and the strip inside it as well.
    const FrameDrawn drawn {pane, option.tabBarRect, option.selectedTabRect, option.tabBarSize};
    if (drawn == frameDrawn_)
        return;
    // The pane stayed put, so only the ring between the pane and the stack needs repainting.
    if (pane == frameDrawn_.pane && !pane.isEmpty()) {
        // Only the frame's own pixels: the pages and the strip draw themselves.
        QRegion frame = QRegion(pane) - QRegion(stack_->geometry());
        if (drawn.tabBar == frameDrawn_.tabBar && drawn.tabBarSize == frameDrawn_.tabBarSize) {
            // Only another tab selected: a style that opens the frame under
            // the selected tab changes it there alone. The rest of the frame
            // borders the strip, which would otherwise redraw every tab.
            constexpr int kBeyond = 4;
            // For example, when the selection moves from a tab spanning 10 to 59 to one spanning
            // 70 to 119, the columns are 6 to 67 and 66 to 127, each over the pane's full height.
            QRegion columns;
            for (const QRect& tab : {frameDrawn_.selectedTab, drawn.selectedTab})
                if (!tab.isEmpty())
                    columns += QRect(tab.left() - kBeyond, pane.top(), tab.width() + 2 * kBeyond, pane.height());
            frame &= columns;
        }
        update(frame);
    } else {
        // The pane moved, resized or is empty, so the whole control is repainted.
        update();
    }
    frameDrawn_ = drawn;
}

QSize PageControl::sizeHint() const
{
    QSize pages(0, 0);
    // Only the pages in the stack count, which means the built pages and blank_; unbuilt lazy
    // pages add nothing.
    for (int index = 0; index < stack_->count(); ++index)
        pages = pages.expandedTo(stack_->widget(index)->sizeHint());
    // The strip scrolls, so it asks for no more than QTabWidget gives a
    // scrolling tab bar.
    const QSize strip = strip_->sizeHint().boundedTo(QSize(200, 200));
    QStyleOptionTabWidgetFrame option;
    initFrameOption(&option);
    // The contents take the wider of pages and strip, and stack the two heights, since the strip
    // sits above or below the pages.
    const QSize contents(std::max(pages.width(), strip.width()), pages.height() + strip.height());
    return style()->sizeFromContents(QStyle::CT_TabWidget, &option, contents, this);
}

QSize PageControl::minimumSizeHint() const
{
    const QSize pages = stack_->minimumSizeHint();
    const QSize strip = strip_->minimumSizeHint();
    QStyleOptionTabWidgetFrame option;
    initFrameOption(&option);
    const QSize contents(std::max(pages.width(), strip.width()), pages.height() + strip.height());
    return style()->sizeFromContents(QStyle::CT_TabWidget, &option, contents, this);
}

bool PageControl::event(QEvent* event)
{
    // The strip's or a page's size hint changed: so may the control's.
    if (event->type() == QEvent::LayoutRequest) {
        // Posted when the strip's or a page's size hint changes. relayout places the children
        // again, and updateGeometry makes the parent layout ask for this control's hints again.
        relayout();
        updateGeometry();
    }
    return QWidget::event(event);
}

void PageControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The layout comes first so the page is built into a placed stack, and syncStack then shows
    // it, or blank_ when the factory gives no page.
    relayout();
    ensurePage(currentIndex());
    syncStack();
}

void PageControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PageControl::changeEvent(QEvent* event)
{
    // A new style brings new frame metrics and sub-element rectangles.
    if (event->type() == QEvent::StyleChange)
        relayout();
    QWidget::changeEvent(event);
}

void PageControl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option;
    initFrameOption(&option);
    // The frame is drawn in the pane relayout last stored, so painting matches what relayout
    // invalidated.
    option.rect = frameDrawn_.pane;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

void PageControl::keyPressEvent(QKeyEvent* event)
{
    // These keys reach the control only when the focused child did not take them.
    int step = 0;
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Tab:
            step = event->modifiers() & Qt::ShiftModifier ? -1 : 1;
            break;
        case Qt::Key_Backtab: // how Shift+Tab usually arrives
        case Qt::Key_PageUp:
            step = -1;
            break;
        case Qt::Key_PageDown:
            step = 1;
            break;
        default:
            break;
        }
    }
    // With fewer than two tabs there is nothing to switch to, so the key goes on to the parent.
    if (step == 0 || count() < 2) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Adding count() keeps the sum non-negative before the modulo. For example, at index 0 with
    // step -1 and 5 tabs, (0 - 1 + 5) % 5 = 4, the last tab.
    setCurrentIndex((currentIndex() + step + count()) % count());
}
