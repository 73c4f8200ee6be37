// The catalog window: start-up, the Info list, category pages, and keeping
// the number of built pages bounded. Module sheets are in ModuleSheet.cpp.
#include "window/Main.h"

#include "find/FindBar.h"
#include "info/InfoModel.h"
#include "info/InfoSort.h"
#include "pictures/PictureView.h"
#include "sheet/GridLines.h"
#include "sheet/ImageFit.h"
#include "sheet/ModuleSheet.h"
#include "sheet/PriceListModel.h"
#include "sheet/SheetText.h"
#include "sheet/WindowLayout.h"
#include "tabs/PageControl.h"
#include "tabs/TabStrip.h"
#include "window/FindNavigator.h"
#include "window/PictureDrop.h"

#include "catalog/Number.h"
#include "platform/Locale.h"
#include "ui/ErrorReport.h"
#include "ui/LongWork.h"
#include "ui/PathBytes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

std::function<QString(QFileDialog&)> TTek::RunOpenDialog = [](QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};

namespace {

QWidget* FilledPage(QWidget* child)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return page;
}

PageControl* ModulePagesOf(QWidget* categoryPage)
{
    return categoryPage ? categoryPage->findChild<PageControl*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

std::vector<std::string> FileNames(const QStringList& texts)
{
    std::vector<std::string> names;
    for (const QString& text : texts)
        names.push_back(ui::PathBytes(text));
    return names;
}

} // namespace

TTek::TTek(const QStringList& arguments, QWidget* parent) : TTek(FileNames(arguments), parent) {}

TTek::TTek(const std::vector<std::string>& arguments, QWidget* parent)
    : QWidget(parent), SidePanelLevel(layout::SidePanelWidth), MemoLevel(layout::MemoHeight)
{
    setObjectName(QStringLiteral("Tek"));
    setWindowTitle(tr("Tektronix 7000"));
    move(layout::WindowPosition);
    resize(layout::WindowSize);
    // The design's controls are sized for an 8-point font; the desktop's
    // own family at that size keeps the list columns readable.
    QFont font = QApplication::font(this);
    font.setPointSize(8);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Page = new PageControl(QTabWidget::North, this);
    Page->setObjectName(QStringLiteral("Page"));
    layout->addWidget(Page);

    InfoList = new QTreeView;
    InfoList->setObjectName(QStringLiteral("InfoList"));
    MakeReportList(*InfoList);
    InfoList->viewport()->installEventFilter(this);
    AddInfoListMenu();
    TabInfo = FilledPage(InfoList);
    TabInfo->setObjectName(QStringLiteral("TabInfo"));
    Page->addTab(TabInfo, tr("Info"));
    Page->setPageFactory([this](int index) { return CreatePage(index - 1); });
    Find = new FindBar(*this, Document, std::make_unique<FindNavigator>(*this));
    layout->addWidget(Find);
    AddUndoKeys();
    AddSaveKey();
    connect(Page, &PageControl::currentChanged, this, [this](int index) {
        if (index > 0)
            CategoryShown(index - 1);
    });

    ui::RunReported([&] { FormCreate(arguments); });
    Page->setCurrentIndex(0);
}

TTek::~TTek()
{
    // Before the application object goes: see SettleShared.
    PictureLoader::SettleShared();
    // The pages go first: their sheets refer to the model.
    delete Page;
    Page = nullptr;
}

void TTek::FormCreate(const std::vector<std::string>& arguments)
{
    if (!arguments.empty()) {
        CatalogFile = arguments.front();
    } else {
        OpenDialog1 = new QFileDialog(this, tr("Component List"), QDir::currentPath(), tr("Component List (*.Tek)"));
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog1->setFileMode(QFileDialog::AnyFile);
        OpenDialog1->setDefaultSuffix(QStringLiteral("Tek"));
        CatalogFile = ui::PathBytes(RunOpenDialog(*OpenDialog1));
    }

    catalog::LoadOptions options;
    options.descriptionCapacity = MemoCapacity;
    // A very large catalog takes longer than a moment to read; stopping it
    // keeps the modules read so far, as an error there would.
    ui::LongWork work(this, tr("Reading the catalog..."));
    options.progress = [&work](std::size_t done, std::size_t total) { return work.Step(done, total); };
    Document.Load(CatalogFile, options);
    CatalogDir = Model.dir;
    if (Model.title)
        setWindowTitle(sheet::CaptionText(*Model.title, catalog::TextEncoding::Utf8));

    Info = new InfoModel(Document, this);
    InfoView = new InfoSortFilter(this);
    InfoView->setSourceModel(Info);
    InfoList->setModel(InfoView);
    InfoSortFilter::SortOnHeaderClicks(*InfoList, *InfoView);
    for (int column = 0; column < InfoModel::ColumnCount; ++column)
        InfoList->setColumnWidth(column, layout::InfoColumnWidths[column]);

    sheets_.assign(Model.modules.size(), nullptr);
    categoryCurrent_.assign(Model.categories.size(), 0);
    categoryScroll_.assign(Model.categories.size(), 0);
    tabOf_.assign(Model.modules.size(), 0);
    for (const catalog::Category& category : Model.categories)
        for (std::size_t tab = 0; tab < category.modules.size(); ++tab)
            tabOf_[static_cast<std::size_t>(category.modules[tab])] = static_cast<int>(tab);
    Page->reserve(static_cast<int>(Model.categories.size()) + 1);
    for (const catalog::Category& category : Model.categories)
        Page->addLazyTab(category.unfiled ? tr(UnfiledCategory) : sheet::CaptionText(category.name, Model.encoding));

    // Start-up stops at the first error; the window shows what was read.
    if (Model.loadError)
        std::rethrow_exception(Model.loadError);
}

QWidget* TTek::CreatePage(int category)
{
    auto* modules = new PageControl(QTabWidget::South);
    const std::vector<int>& members = Model.categories[static_cast<std::size_t>(category)].modules;
    // The sheet in front is built after the page and its strip: the decode of
    // its picture starts now, alongside them.
    if (showing_ >= 0)
        PrefetchPicture(showing_, panelSize_);
    else if (!members.empty())
        PrefetchPicture(members[static_cast<std::size_t>(categoryCurrent_[static_cast<std::size_t>(category)])],
                        panelSize_);
    modules->reserve(static_cast<int>(members.size()));
    for (const int module : members)
        modules->addLazyTab(sheet::CaptionText(Model.At(module).name, Model.encoding));
    modules->setPageFactory([this, category](int tab) {
        return CreateTab(Model.categories[static_cast<std::size_t>(category)].modules[static_cast<std::size_t>(tab)]);
    });
    // A category shows its first module until the user picks another, also
    // after its page was dropped and built again.
    if (!members.empty())
        modules->setCurrentIndex(categoryCurrent_[static_cast<std::size_t>(category)]);
    modules->tabStrip()->startScrolled(categoryScroll_[static_cast<std::size_t>(category)]);
    const auto shown = [this, category](int tab) {
        categoryCurrent_[static_cast<std::size_t>(category)] = tab;
        SheetShown(Model.categories[static_cast<std::size_t>(category)].modules[static_cast<std::size_t>(tab)]);
    };
    connect(modules, &PageControl::currentChanged, this, shown);
    connect(modules, &PageControl::pageBuilt, this, [shown](int tab, QWidget*) { shown(tab); });
    return FilledPage(modules);
}

ModuleSheet* TTek::CreateTab(int module)
{
    auto* sheet = new ModuleSheet(*this, Document, module, SidePanelLevel, MemoLevel);
    AddPriceListMenu(*sheet);
    sheets_[static_cast<std::size_t>(module)] = sheet;
    if (const auto kept = sheetStates_.find(module); kept != sheetStates_.end()) {
        sheet->Restore(kept->second);
        sheetStates_.erase(kept);
    }
    // The sheet is laid out like the one before it: its picture's decode can
    // start now rather than at its first paint.
    PrefetchPicture(module, panelSize_);
    // Once its own picture is on screen, the neighbours' are fetched, at the
    // size its laid-out panel gives; so they never hold up its own.
    connect(sheet->Image, &PictureView::PictureDrawn, this, [this, module] { PrefetchNeighbours(module); });
    connect(sheet->Image, &PictureView::OpenWanted, this, [this, module] { OpenPhoto(module); });
    connect(sheet, &QObject::destroyed, this, [this, module] {
        sheets_[static_cast<std::size_t>(module)] = nullptr;
        shownSheets_.remove(module);
    });
    picturedrop::AcceptDrops(*sheet->ImagePanel, [this, module](const std::string& file) {
        ui::RunReported([&] { picturedrop::DropPicture(*this, module, file); });
    });
    ResizeImagePanel(*sheet);
    return sheet;
}

ModuleSheet* TTek::Sheet(int module) const
{
    return module >= 0 && static_cast<std::size_t>(module) < sheets_.size() ? sheets_[static_cast<std::size_t>(module)]
                                                                             : nullptr;
}

ModuleSheet* TTek::ShowModule(int module)
{
    const catalog::Module& data = Model.At(module);
    const int pageIndex = PageIndexOf(data.category);
    struct Showing {
        int& showing;
        int outer;
        ~Showing() { showing = outer; }
    } showing{showing_, std::exchange(showing_, module)};
    PageControl* modules = ModulePagesOf(Page->ensurePage(pageIndex));
    const int tab = tabOf_[static_cast<std::size_t>(module)];
    modules->setCurrentIndex(tab);
    Page->setCurrentIndex(pageIndex);
    return static_cast<ModuleSheet*>(modules->ensurePage(tab));
}

void TTek::InfoListDblClick()
{
    const QModelIndexList selected = InfoList->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        ShowModule(InfoView->ModuleAt(selected.first()));
}

void TTek::MemoChange(ModuleSheet& sheet)
{
    Document.DescriptionTyped(sheet.Module());
}

void TTek::AddUndoKeys()
{
    // Keys only: the window looks as it did. A memo or line edit with the
    // keyboard takes Ctrl+Z for its own typing first.
    const auto add = [this](const QString& caption, QKeySequence::StandardKey key, void (CatalogDocument::*run)()) {
        auto* action = new QAction(caption, this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, run] { ui::RunReported([&] { (Document.*run)(); }); });
        addAction(action);
    };
    add(tr("Undo"), QKeySequence::Undo, &CatalogDocument::Undo);
    add(tr("Redo"), QKeySequence::Redo, &CatalogDocument::Redo);
    // Undoing shows the list it changed, with the row it is about.
    connect(&Document, &CatalogDocument::offerSelected, this, [this](int module, int row) {
        if (ModuleSheet* sheet = ShowModule(module))
            sheet->SelectRow(std::min(row, sheet->Prices->rowCount() - 1));
    });
}

void TTek::SheetDropped(ModuleSheet& sheet)
{
    // Kept only where it differs from a new sheet's, so flipping through
    // thousands of sheets keeps nothing for them.
    const SheetState state = sheet.State();
    if (state == SheetState())
        sheetStates_.erase(sheet.Module());
    else
        sheetStates_[sheet.Module()] = state;
}

void TTek::ShowSharedText(int module)
{
    if (Model.At(module).nextSharer < 0)
        return;
    for (const int member : Document.Group(module))
        if (ModuleSheet* sheet = Sheet(member))
            sheet->CommitMemo();
}

void TTek::SheetShown(int module)
{
    // The neighbours of the sheet left behind are not wanted any more; this
    // one's own picture, asked for as its sheet was built, is.
    PictureLoader::Shared().DropPrefetches(Model.At(module).picture.path);
    ShowSharedText(module);
    shownSheets_.remove(module);
    shownSheets_.push_front(module);
    // Drops the least recently shown sheets that are not in front of their
    // category; what was typed into them is in the model first.
    auto candidate = shownSheets_.end();
    while (static_cast<int>(shownSheets_.size()) > KeptSheets && candidate != shownSheets_.begin()) {
        --candidate;
        const int old = *candidate;
        const catalog::Module& data = Model.At(old);
        PageControl* modules = ModulePagesOf(Page->widget(PageIndexOf(data.category)));
        ModuleSheet* sheet = Sheet(old);
        if (modules == nullptr || sheet == nullptr || modules->currentWidget() == sheet)
            continue;
        sheet->CommitMemo();
        candidate = std::next(candidate);
        modules->dropPage(modules->indexOf(sheet)); // its destruction takes it off the list
    }
}

void TTek::PrefetchNeighbours(int module)
{
    const ModuleSheet* shown = Sheet(module);
    if (shown == nullptr || !shown->isVisible())
        return;
    const std::vector<int>& members = Model.categories[static_cast<std::size_t>(Model.At(module).category)].modules;
    const int tab = tabOf_[static_cast<std::size_t>(module)];
    for (const int next : {tab + 1, tab - 1}) {
        if (next >= 0 && next < static_cast<int>(members.size())
            && Sheet(members[static_cast<std::size_t>(next)]) == nullptr)
            PrefetchPicture(members[static_cast<std::size_t>(next)], shown->ImagePanel->size());
    }
}

void TTek::PrefetchPicture(int module, QSize panel)
{
    const catalog::Module& data = Model.At(module);
    if (!data.HasPicture() || panel.isEmpty())
        return;
    const QSize picture(data.pictureSize.width, data.pictureSize.height);
    const QRect fitted = sheet::FitImage(panel, picture, data.aspectRatio, QRect(QPoint(), panel));
    if (!fitted.isEmpty())
        PictureView::Prefetch(data.picture.path, data.pictureSize, fitted.size());
}

void TTek::CategoryShown(int category)
{
    const std::vector<int>& members = Model.categories[static_cast<std::size_t>(category)].modules;
    if (!members.empty())
        ShowSharedText(members[static_cast<std::size_t>(categoryCurrent_[static_cast<std::size_t>(category)])]);
    shownCategories_.remove(category);
    shownCategories_.push_front(category);
    while (static_cast<int>(shownCategories_.size()) > KeptCategories) {
        const int old = shownCategories_.back();
        shownCategories_.pop_back();
        DropCategory(old);
    }
}

void TTek::DropCategory(int category)
{
    if (Page->currentIndex() == PageIndexOf(category))
        return;
    for (const int module : Model.categories[static_cast<std::size_t>(category)].modules)
        if (ModuleSheet* sheet = Sheet(module))
            sheet->CommitMemo();
    if (const PageControl* modules = ModulePagesOf(Page->widget(PageIndexOf(category))))
        categoryScroll_[static_cast<std::size_t>(category)] = modules->tabStrip()->scrollOffset();
    Page->dropPage(PageIndexOf(category));
}

void TTek::CommitSheets()
{
    for (ModuleSheet* sheet : sheets_)
        if (sheet != nullptr)
            sheet->CommitMemo();
}

void TTek::closeEvent(QCloseEvent* event)
{
    bool closing = false;
    if (ui::RunReported([&] { closing = FormClose(); }) && closing)
        event->accept();
    else
        event->ignore();
}

void TTek::showEvent(QShowEvent* event)
{
    // The frame is known only once the window exists; the position already
    // places the frame, the size so far was the client area's.
    if (!framed_ && isWindow()) {
        framed_ = true;
        const QRect outer = frameGeometry();
        const QRect client = geometry();
        resize(layout::WindowSize.shrunkBy(QMargins(client.left() - outer.left(), client.top() - outer.top(),
                                                    outer.right() - client.right(),
                                                    outer.bottom() - client.bottom())));
    }
    QWidget::showEvent(event);
}

void TTek::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        catalog::SetDecimalSeparator(platform::LocaleDecimalSeparator());
    QWidget::changeEvent(event);
}

bool TTek::eventFilter(QObject* watched, QEvent* event)
{
    // The Info list's viewport is the one object watched here. The
    // double-click is handled once the list has dealt with the click itself,
    // so the row under the mouse is the selected one.
    if (event->type() == QEvent::MouseButtonDblClick && InfoList != nullptr && watched == InfoList->viewport())
        QMetaObject::invokeMethod(
            this, [this] { ui::RunReported([this] { InfoListDblClick(); }); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
