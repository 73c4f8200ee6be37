// tabs/: the tab strip and the page control built on it, fast with thousands
// of tabs and accessible. Plain Qt widgets: they know nothing of catalogs.
//
// A tabbed page control that stays fast with thousands of pages: appending a
// tab stores its caption and nothing else, and a lazy tab's page is built by
// a factory only when it has to be shown. Reads like QTabWidget: tabs on top
// (North) or at the bottom (South), wrapped into rows that scroll by arrow
// buttons or the wheel beyond TabStrip::MaxRows, Ctrl+Tab / Ctrl+Shift+Tab and Ctrl+PageDown / Ctrl+PageUp anywhere
// in the control to switch pages (a page that uses those keys itself keeps
// them, as with QTabWidget).
//
// Building: a lazy page is built by the page factory when it must be shown,
// that is when it is current and the control is shown (or becomes current
// while the control is visible), or when ensurePage() asks for it. A hidden
// control builds nothing. The control owns every page it is given or builds;
// a built page can be dropped (deleted) and is built again when next needed.
//
// Tabs are never removed; indexes stay fixed for the control's life.
#pragma once

#include <QHash>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <vector>

class QStackedWidget;
class QStyleOptionTabWidgetFrame;
class TabStrip;

class PageControl : public QWidget {
    Q_OBJECT

public:
    // position is QTabWidget::North or QTabWidget::South (anything else is
    // taken as North).
    explicit PageControl(QTabWidget::TabPosition position, QWidget* parent = nullptr);

    QTabWidget::TabPosition tabPosition() const { return position_; }
    // The row of tabs, for what the control does not repeat (tab geometry).
    TabStrip* tabStrip() const { return strip_; }

    // Appends a tab showing page, which the control takes. A null page makes
    // a lazy tab. Returns the new index; the first tab becomes current.
    int addTab(QWidget* page, const QString& caption);
    // Appends a tab whose page the factory builds when first needed. Costs
    // the same whatever the number of tabs.
    int addLazyTab(const QString& caption);
    void reserve(int n);

    // Called with the index of a page to build; returns the page (the control
    // takes it) or nullptr, which leaves the page area empty. It must not ask
    // for the page it is building.
    void setPageFactory(std::function<QWidget*(int index)> factory);

    int count() const;
    // Captions are shown as written: '&' is a character, not a mnemonic.
    QString tabText(int index) const;
    void setTabText(int index, const QString& caption);

    // -1 only while there are no tabs. An index out of range is ignored.
    int currentIndex() const;
    void setCurrentIndex(int index);
    // The current page, nullptr while it is not built.
    QWidget* currentWidget() const;
    // Does nothing unless page is a built page of this control.
    void setCurrentWidget(QWidget* page);
    // The tab of a built page, -1 for anything else.
    int indexOf(QWidget* page) const;

    // The built page of tab index, or nullptr. A page deleted elsewhere
    // counts as dropped.
    QWidget* widget(int index) const;
    // The page of tab index, built now if it is not; nullptr when the index
    // is out of range or the factory gives none.
    QWidget* ensurePage(int index);
    // Deletes the built page of tab index so it is built again when next
    // needed. Does nothing for the current tab.
    void dropPage(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // After the new page is current; while the control is visible it is
    // built by then.
    void currentChanged(int index);
    void pageBuilt(int index, QWidget* page);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool valid(int index) const { return index >= 0 && index < count(); }
    void showCurrent(int index);
    void adopt(int index, QWidget* page);
    void syncStack();
    void relayout();
    void initFrameOption(QStyleOptionTabWidgetFrame* option) const;
    int appendTab(QWidget* page, const QString& caption);

    QTabWidget::TabPosition position_;
    TabStrip* strip_;
    QStackedWidget* stack_;
    QWidget* blank_; // shown while the current page is not built
    std::function<QWidget*(int)> factory_;
    std::vector<QPointer<QWidget>> pages_;
    QHash<const QWidget*, int> indexes_;
    int building_ = -1;
    // What the frame was last laid out for (see relayout); it is drawn in pane.
    struct FrameDrawn {
        QRect pane, tabBar, selectedTab;
        QSize tabBarSize;
        bool operator==(const FrameDrawn&) const = default;
    };
    FrameDrawn frameDrawn_;
};
