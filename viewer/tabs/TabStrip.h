// The tabs of a PageControl, painted with the style's own tab elements. Tabs
// that do not fit in one row wrap into more rows, up to MaxRows; beyond that
// the rows scroll, with two arrow buttons or the mouse wheel, so a category
// of hundreds of modules still leaves room for its pages. Built for thousands
// of tabs: appending stores the caption only; widths are measured when first
// needed and kept until the caption, font or style changes; laying out is one
// pass over the cached widths, and painting and hit testing look up only the
// tabs in view.
//
// Captions are shown exactly as written ('&' is not a mnemonic). The strip is
// a QAccessible::PageTabList whose children are one QAccessible::PageTab per
// tab (named by its caption, with a press action that selects it), then the
// two scroll buttons.
//
// A left press on a tab makes it current; with the focus, Left and Right move
// to the neighbouring tab. Other keys go on to the parent.
#pragma once

#include <QString>
#include <QTabBar>
#include <QWidget>

#include <vector>

class QStyleOptionTab;
class QToolButton;

class TabStrip : public QWidget {
    Q_OBJECT

public:
    // shape is QTabBar::RoundedNorth or QTabBar::RoundedSouth.
    explicit TabStrip(QTabBar::Shape shape, QWidget* parent = nullptr);

    // How many rows are shown at most before they scroll.
    static constexpr int MaxRows = 4;

    QTabBar::Shape shape() const { return shape_; }

    int count() const { return static_cast<int>(captions_.size()); }
    void reserve(int n);
    // Appends a tab and returns its index. The first tab becomes current.
    int addTab(const QString& caption);
    QString tabText(int index) const;
    void setTabText(int index, const QString& caption);

    // -1 only while there are no tabs. An index out of range is ignored.
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);

    // Where tab index is drawn now, in the strip's coordinates; it lies
    // partly or wholly outside tabArea() when scrolled out of view. Empty for
    // an index out of range.
    QRect tabRect(int index) const;
    // The tab drawn at pos, or -1 (no tab there, or a scroll button).
    int tabAt(const QPoint& pos) const;
    // The part of the strip the tabs are drawn in: all of it, less the scroll
    // buttons when they are shown.
    QRect tabArea() const;
    // Rows the tabs take at the strip's width, and the first one in view.
    int rowCount() const;
    int firstShownRow() const;

    // How far the tabs are scrolled, in pixels along the strip. StartScrolled
    // sets where a strip not shown yet starts when first shown, whether the
    // current tab is then in view or not.
    int scrollOffset() const { return scroll_; }
    void startScrolled(int offset) { startScroll_ = offset; }

    // What tab index is drawn with; the label is escaped so '&' shows.
    void initStyleOption(QStyleOptionTab* option, int index) const;

    // Like QTabBar: one tab high; as wide as all the tabs for sizeHint, but a
    // minimum width that does not grow with the number of tabs. At a given
    // width, as high as the rows shown there (at most MaxRows).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The current tab changed; it is scrolled into view.
    void currentChanged(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool valid(int index) const { return index >= 0 && index < count(); }
    // Tab offsets along the strip, before scrolling.
    int tabStart(int index) const { return index == 0 ? 0 : ends_[index - 1]; }
    int tabEnd(int index) const { return ends_[index]; }
    int totalWidth() const { return ends_.empty() ? 0 : ends_.back(); }
    // The tab covering offset x (0 <= x < totalWidth()).
    int tabAtOffset(int x) const;

    // Where rows start when the tabs wrap at width: the first tab of each.
    std::vector<int> wrap(int width) const;
    // The width the tabs wrap at in a strip this wide, and its row starts:
    // less the scroll buttons when there are more rows than are shown.
    int wrapWidth(int width, std::vector<int>* starts) const;
    int scrollButtonWidth() const;
    // How far a tab's drawing may reach beyond its rectangle, along its row.
    QMargins drawnBeyond() const;
    // Whether the style draws a tab differently beside the selected one, so
    // a new selection changes its neighbours too; asked of the style once.
    bool neighboursFollowSelection() const;
    int rowOf(int index) const;
    int shownRows() const;

    void invalidateWidths();
    void tabsChanged();
    void scheduleArrange();
    void layoutTabs() const;
    void arrange();
    void arrangeIfNeeded() const;
    void setScroll(int row);
    int maxScroll() const;
    void reveal(int index);
    void stepBack();
    void stepForward();
    void setHover(int index);

    QTabBar::Shape shape_;
    std::vector<QString> captions_;
    int current_ = -1;
    int hover_ = -1;

    // Tab geometry, filled lazily by layoutTabs(): widths_ holds -1 for a tab
    // not measured yet; ends_[i] is where tab i ends.
    mutable std::vector<int> widths_;
    mutable std::vector<int> ends_;
    mutable int tabHeight_ = 0;
    mutable bool layoutDirty_ = true;
    mutable int neighboursFollow_ = -1; // -1: not asked of this style yet

    // Rows and scrolling, kept by arrange(): rowStarts_[r] is the first tab
    // of row r; scroll_ is the first row in view.
    QToolButton* back_;
    QToolButton* forward_;
    QRect area_;
    std::vector<int> rowStarts_;
    int scroll_ = 0;
    int wheelAngle_ = 0;
    int wheelPixels_ = 0;
    bool arrangeDirty_ = true;
    bool arrangePosted_ = false;
    bool revealCurrent_ = false;
    int startScroll_ = -1; // startScrolled's offset until the first arrange while shown
    QSize announcedHint_;
    int announcedRows_ = 1;
    int announcedCount_ = 0;
};
