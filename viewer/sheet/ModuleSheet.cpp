#include "sheet/ModuleSheet.h"

#include "pictures/PictureView.h"
#include "sheet/GridLines.h"
#include "sheet/MemoEdit.h"
#include "sheet/PriceListModel.h"
#include "sheet/SheetSplitter.h"
#include "sheet/SheetText.h"
#include "sheet/VirtualKey.h"
#include "sheet/WindowLayout.h"

#include "document/CatalogDocument.h"

#include "catalog/Catalog.h"
#include "catalog/Picture.h"
#include "ui/ErrorReport.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The hint of a memo or price list whose file was not read whole: such a
// file is never written, and the user should know why.
QString NotReadHint(const catalog::ModuleFile& file)
{
    const QString reason = file.reason.empty()
        ? ModuleSheet::tr("loading stopped at an earlier error")
        : sheet::ToQString(file.reason, catalog::DetectEncoding(file.reason));
    return ModuleSheet::tr("%1\nNot read, so it is never written: %2").arg(sheet::PathText(file.path), reason);
}

// The hint of a memo or price list whose file shows only a part of itself:
// writing that part back would lose the rest.
QString CutHint(const catalog::ModuleFile& file)
{
    return ModuleSheet::tr("%1\n%2, so it is never written")
        .arg(sheet::PathText(file.path), sheet::ToQString(file.reason, catalog::DetectEncoding(file.reason)));
}

// The hint of a memo or price list: its file's path, what stopped its reading,
// or nothing when it has no file.
QString FileHint(const catalog::ModuleFile& file)
{
    switch (file.state) {
    case catalog::LoadState::Absent:
        return {};
    case catalog::LoadState::Whole:
        return sheet::PathText(file.path);
    case catalog::LoadState::Cut:
        return CutHint(file);
    case catalog::LoadState::NotRead:
        break;
    }
    return NotReadHint(file);
}

void ShowPicture(PictureView& image, const catalog::Module& data)
{
    image.SetPicture(data.picture.path, data.pictureSize);
    image.setToolTip(sheet::PathText(catalog::PictureHint(data.picture.path, data.pictureSize, data.aspectRatio)));
}

} // namespace

ModuleSheet::ModuleSheet(SheetEvents& events, CatalogDocument& document, int module, int sidePanelWidth,
                         int memoHeight)
    : events_(events), document_(document), module_(module)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split1 = new SheetSplitter(Qt::Horizontal, this);
    split1->setHandleWidth(layout::SplitterWidth);
    split1->setChildrenCollapsible(false);
    layout->addWidget(split1);

    ImagePanel = new QWidget;
    ImagePanel->setBackgroundRole(QPalette::Button);
    ImagePanel->setAutoFillBackground(true);
    auto* sidePanel = new QFrame;
    sidePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    sidePanel->setLineWidth(1);
    SidePanel = sidePanel;
    split1->addWidget(ImagePanel);
    split1->addWidget(SidePanel);
    // The image panel takes every change of the sheet's width.
    split1->setStretchFactor(0, 1);
    split1->setStretchFactor(1, 0);
    split1->setSizes({layout::WindowSize.width() - sidePanelWidth - layout::SplitterWidth, sidePanelWidth});

    auto* sideLayout = new QVBoxLayout(SidePanel);
    sideLayout->setContentsMargins(1, 1, 1, 1);
    auto* split2 = new SheetSplitter(Qt::Vertical, SidePanel);
    split2->setHandleWidth(layout::SplitterWidth);
    split2->setChildrenCollapsible(false);
    sideLayout->addWidget(split2);

    Memo = new MemoEdit;
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PriceList = new QTreeView;
    MakeReportList(*PriceList);
    split2->addWidget(Memo);
    split2->addWidget(PriceList);
    split2->setStretchFactor(0, 0);
    split2->setStretchFactor(1, 1);
    split2->setSizes({memoHeight, layout::WindowSize.height() - memoHeight});

    Image = new PictureView(ImagePanel);
    Image->setGeometry(ImagePanel->rect());
    Splitter1 = split1->handle(1);
    Splitter2 = split2->handle(1);

    // Filled from the model before any handler is bound, so showing what was
    // read never counts as an edit.
    const catalog::Module& data = document.Catalog().At(module);
    if (data.HasPicture())
        ShowPicture(*Image, data);
    if (!data.descriptionText.empty())
        Memo->setPlainText(sheet::TextForMemo(QString::fromStdString(data.descriptionText)));
    Memo->setToolTip(FileHint(data.description));
    Memo->setReadOnly(!data.description.Writable());

    Prices = new PriceListModel(document, module, this);
    PriceList->setModel(Prices);
    for (int column = 0; column < 2; ++column)
        PriceList->setColumnWidth(column, layout::PriceColumnWidths[column]);
    PriceList->setToolTip(FileHint(data.prices));
    pricesEditable_ = data.prices.Writable();

    connect(Memo, &QPlainTextEdit::textChanged, this, [this] {
        if (fillingMemo_)
            return;
        memoEdited_ = true;
        events_.MemoChange(*this);
    });
    connect(split1, &SheetSplitter::DragFinished, this,
            [this] { ui::RunReported([this] { events_.Splitter1Moved(*this); }); });
    connect(split2, &SheetSplitter::DragFinished, this,
            [this] { ui::RunReported([this] { events_.Splitter2Moved(*this); }); });
    // The selected row stays where it was when rows go or all are replaced;
    // the editing keys select afterwards what they mean to. The price list
    // model was connected first, so it has its new rows when reselected.
    connect(&document, &CatalogDocument::offersAboutToChange, this, [this](int changed) {
        if (changed == module_)
            keptRow_ = SelectedRow();
    });
    connect(&document, &CatalogDocument::offersChanged, this,
            [this](int changed, CatalogDocument::OfferEdit edit) {
                if (changed == module_
                    && (edit == CatalogDocument::OfferEdit::Remove || edit == CatalogDocument::OfferEdit::Reset))
                    SelectRow(std::min(keptRow_, Prices->rowCount() - 1));
            });
    connect(&document, &CatalogDocument::descriptionChanged, this, [this](int changed) {
        if (changed == module_)
            FollowDescription();
    });
    connect(&document, &CatalogDocument::pictureChanged, this, [this](int changed) {
        if (changed == module_)
            FollowPicture();
    });
    PriceList->installEventFilter(this);
    ImagePanel->installEventFilter(this);
    Memo->installEventFilter(this);
}

ModuleSheet::~ModuleSheet()
{
    events_.SheetDropped(*this);
}

SheetSplitter* ModuleSheet::VerticalSplitter() const
{
    return static_cast<SheetSplitter*>(Splitter1->splitter());
}

SheetSplitter* ModuleSheet::HorizontalSplitter() const
{
    return static_cast<SheetSplitter*>(Splitter2->splitter());
}

void ModuleSheet::CommitMemo()
{
    if (!memoEdited_)
        return;
    memoEdited_ = false;
    document_.SetDescription(module_, sheet::MemoText(*Memo).toStdString());
}

int ModuleSheet::SelectedRow() const
{
    const QModelIndexList selected = PriceList->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ModuleSheet::SelectRow(int row)
{
    if (row < 0) {
        PriceList->clearSelection();
        return;
    }
    const bool autoScroll = PriceList->hasAutoScroll();
    PriceList->setAutoScroll(false);
    PriceList->setCurrentIndex(Prices->index(row, 0));
    PriceList->setAutoScroll(autoScroll);
}

SheetState ModuleSheet::State() const
{
    SheetState state;
    state.selectedRow = SelectedRow();
    const QTextCursor cursor = Memo->textCursor();
    state.memoCursor = cursor.position();
    state.memoAnchor = cursor.anchor();
    // Not laid out since it was restored: what it was given still holds.
    state.memoScroll = scrollPending_ ? restored_.memoScroll : Memo->verticalScrollBar()->value();
    state.priceScrollX = scrollPending_ ? restored_.priceScrollX : PriceList->horizontalScrollBar()->value();
    state.priceScrollY = scrollPending_ ? restored_.priceScrollY : PriceList->verticalScrollBar()->value();
    // What a sheet is built with anyway is left at the default, so a sheet
    // nobody touched keeps nothing.
    for (int column = 0; column < 2; ++column)
        if (PriceList->columnWidth(column) != layout::PriceColumnWidths[column])
            state.priceColumns[column] = PriceList->columnWidth(column);
    // Only a picture that is not fitted to its panel keeps its size.
    const catalog::Module& data = document_.Catalog().At(module_);
    const bool fitted = data.aspectRatio > 1000 || data.pictureSize.width < data.pictureSize.height;
    if (data.HasPicture() && !fitted)
        state.image = Image->Drawn ? Image->size() : keptImage_;
    return state;
}

void ModuleSheet::Restore(const SheetState& state)
{
    if (state.selectedRow >= 0 && state.selectedRow < Prices->rowCount())
        SelectRow(state.selectedRow);
    SetMemoSelection(state.memoAnchor, state.memoCursor);
    for (int column = 0; column < 2; ++column)
        if (state.priceColumns[column] > 0)
            PriceList->setColumnWidth(column, state.priceColumns[column]);
    keptImage_ = state.image;
    if (!keptImage_.isEmpty() && !Image->Drawn)
        Image->setGeometry(QRect(QPoint(), keptImage_));
    restored_ = state;
    scrollPending_ = true;
}

void ModuleSheet::SetMemoSelection(int anchor, int cursor)
{
    const int end = Memo->document()->characterCount() - 1;
    QTextCursor selection(Memo->document());
    selection.setPosition(std::clamp(anchor, 0, end));
    selection.setPosition(std::clamp(cursor, 0, end), QTextCursor::KeepAnchor);
    Memo->setTextCursor(selection);
}

void ModuleSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!scrollPending_)
        return;
    // Scroll ranges are known only once the controls have their sizes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!scrollPending_)
                return;
            scrollPending_ = false;
            Memo->verticalScrollBar()->setValue(restored_.memoScroll);
            PriceList->horizontalScrollBar()->setValue(restored_.priceScrollX);
            PriceList->verticalScrollBar()->setValue(restored_.priceScrollY);
        },
        Qt::QueuedConnection);
}

void ModuleSheet::FollowDescription()
{
    const std::string& text = document_.Catalog().At(module_).descriptionText;
    if (memoEdited_ || sheet::MemoText(*Memo).toStdString() == text)
        return;
    const QTextCursor cursor = Memo->textCursor();
    const int scroll = Memo->verticalScrollBar()->value();
    fillingMemo_ = true;
    Memo->setPlainText(sheet::TextForMemo(QString::fromStdString(text)));
    fillingMemo_ = false;
    SetMemoSelection(cursor.anchor(), cursor.position());
    Memo->verticalScrollBar()->setValue(scroll);
}

void ModuleSheet::FollowPicture()
{
    const catalog::Module& data = document_.Catalog().At(module_);
    ShowPicture(*Image, data);
    ui::RunReported([&] { events_.ResizeImagePanel(*this); });
}

bool ModuleSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PriceList && event->type() == QEvent::KeyPress) {
        const int key = vk::Of(static_cast<QKeyEvent*>(event)->key());
        ui::RunReported([&] { events_.ListKeyDown(*this, key); });
        return vk::IsPriceListKey(key);
    }
    if (watched == ImagePanel && event->type() == QEvent::Resize) {
        // Until first drawn the image takes its panel's whole client area: a
        // sheet is laid out only when first shown, so that is where it starts.
        // A sheet built again starts from the size its image had before.
        if (!Image->Drawn)
            Image->setGeometry(keptImage_.isEmpty() ? ImagePanel->rect() : QRect(QPoint(), keptImage_));
        ui::RunReported([&] { events_.ResizeImagePanel(*this); });
        return false;
    }
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        // Shift+Return would insert a soft line break (U+2028), which the
        // description file cannot tell from a character; every break a user
        // types is a real line.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() != Qt::NoModifier
            && !Memo->isReadOnly()) {
            Memo->textCursor().insertBlock();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
