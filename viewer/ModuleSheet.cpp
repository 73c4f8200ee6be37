// Building one module sheet: its controls, its record in the chain, its Info
// row, and loading the module's picture header, description and price list.
#include "Main.h"

#include "BackReference.h"
#include "GridLines.h"
#include "PictureView.h"
#include "SheetSplitter.h"
#include "SheetText.h"

#include "catalog/CatalogPaths.h"
#include "catalog/CommaText.h"
#include "catalog/Description.h"
#include "catalog/Errors.h"
#include "catalog/LineFile.h"
#include "catalog/Picture.h"
#include "ui/ErrorReport.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Starting sizes of the sheet's parts; with the window's 545 by 398 pixels they give the
// splitters' opening positions below.
constexpr int SidePanelWidth = 185;
constexpr int MemoHeight = 89;
constexpr int SplitterWidth = 3;

// The sheet's controls, laid out as: image panel | splitter 1 | side panel,
// the side panel holding memo / splitter 2 / price list.
void BuildControls(TrackingRec& record, QWidget& moduleSheet)
{
    auto* layout = new QHBoxLayout(&moduleSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split1 = new SheetSplitter(Qt::Horizontal, &moduleSheet);
    split1->setHandleWidth(SplitterWidth);
    split1->setChildrenCollapsible(false);
    layout->addWidget(split1);

    auto* imagePanel = new QWidget;
    imagePanel->setBackgroundRole(QPalette::Button);
    imagePanel->setAutoFillBackground(true);
    auto* sidePanel = new QFrame;
    sidePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    sidePanel->setLineWidth(1);
    split1->addWidget(imagePanel);
    split1->addWidget(sidePanel);
    // The image panel takes every change of the sheet's width.
    split1->setStretchFactor(0, 1);
    split1->setStretchFactor(1, 0);
    // 545 - 185 - 3 = 357 pixels for the image panel, so panel, handle and side panel fill the
    // window's starting width exactly.
    split1->setSizes({545 - SidePanelWidth - SplitterWidth, SidePanelWidth});

    auto* sideLayout = new QVBoxLayout(sidePanel);
    sideLayout->setContentsMargins(1, 1, 1, 1);
    auto* split2 = new SheetSplitter(Qt::Vertical, sidePanel);
    split2->setHandleWidth(SplitterWidth);
    split2->setChildrenCollapsible(false);
    sideLayout->addWidget(split2);

    auto* memo = new QPlainTextEdit;
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* priceList = new QTreeWidget;
    MakeReportList(*priceList);
    priceList->setHeaderLabels({QStringLiteral("Vendor"), QStringLiteral("Price")});
    priceList->setColumnWidth(0, 150);
    priceList->setColumnWidth(1, 50);
    split2->addWidget(memo);
    split2->addWidget(priceList);
    split2->setStretchFactor(0, 0);
    split2->setStretchFactor(1, 1);
    // 398 - 89 = 309 pixels for the price list below the 89-pixel memo.
    split2->setSizes({MemoHeight, 398 - MemoHeight});

    auto* image = new PictureView(imagePanel);
    // Sized to the panel before any layout has run; TTek::eventFilter keeps it matching the panel
    // on each resize until the picture reports Drawn.
    image->setGeometry(imagePanel->rect());

    record.ModuleSheet = &moduleSheet;
    record.SidePanel = sidePanel;
    record.ImagePanel = imagePanel;
    // Index 1 is the handle between the two widgets; QSplitter never shows the handle at index 0.
    record.Splitter1 = split1->handle(1);
    record.Splitter2 = split2->handle(1);
    record.Memo = memo;
    record.PriceList = priceList;
    record.Image = image;
    // Every control, splitter and handle carries the record, so RecordOf finds it from whichever
    // of them an event or signal names.
    for (QObject* control : {static_cast<QObject*>(&moduleSheet), static_cast<QObject*>(split1),
                             static_cast<QObject*>(split2), static_cast<QObject*>(sidePanel),
                             static_cast<QObject*>(imagePanel), static_cast<QObject*>(record.Splitter1),
                             static_cast<QObject*>(record.Splitter2), static_cast<QObject*>(memo),
                             static_cast<QObject*>(priceList), static_cast<QObject*>(image)})
        sheet::SetBackReference(control, &record);
}

// A missing picture file leaves the sheet blank without an error. InfoItem must already exist,
// because a loaded picture ticks the module's Info row.
void LoadPicture(TrackingRec& record, const catalog::ModulePaths& paths)
{
    if (!catalog::ModuleFileExists(paths, record.PictureFile))
        return;
    const catalog::PictureSize size = catalog::ReadPictureHeader(record.PictureFile);
    record.AspectRatio = catalog::AspectRatioOf(size);
    record.Image->SetPicture(record.PictureFile, size);
    record.Image->setToolTip(sheet::PathText(catalog::PictureHint(record.PictureFile, size, record.AspectRatio)));
    record.InfoItem->setCheckState(0, Qt::Checked);
}

void LoadDescription(TrackingRec& record, const catalog::ModulePaths& paths)
{
    if (!catalog::ModuleFileExists(paths, record.DescriptionFile))
        return;
    // Reading errors propagate to CreateTab's caller; by then the record is already chained, so it
    // is still freed later.
    const std::string bytes = catalog::ReadDescriptionFile(record.DescriptionFile);
    const catalog::TextEncoding encoding = catalog::DetectEncoding(bytes);
    const QString text = sheet::ToQString(bytes, encoding);
    // Length is counted in UTF-16 units after decoding; more than 4 * 1024 * 1024 of them fails
    // the whole sheet load here.
    if (text.size() > TTek::MemoCapacity)
        throw catalog::EInvalidOperation();
    // Setting the text fires textChanged, and MemoChange then marks the description changed; the
    // flag is cleared below, after the text is in.
    if (text != sheet::MemoText(*record.Memo))
        record.Memo->setPlainText(sheet::TextForMemo(text));
    record.Memo->setToolTip(sheet::PathText(record.DescriptionFile));
    record.DescriptionEncoding = encoding;
    record.DescriptionChanged = false;
}

void LoadPrices(TrackingRec& record, const catalog::ModulePaths& paths)
{
    if (!catalog::ModuleFileExists(paths, record.PricesFile))
        return;
    // Set before reading, so the tooltip names the file even when reading it fails.
    record.PriceList->setToolTip(sheet::PathText(record.PricesFile));
    const std::string bytes = catalog::ReadFileBytes(record.PricesFile);
    record.PricesEncoding = catalog::DetectEncoding(bytes);
    catalog::TextList lines;
    catalog::SplitLines(bytes, lines);
    catalog::TextList fields;
    for (const std::string& line : lines) {
        catalog::SplitFields(line, fields);
        // Each line goes to AddPriceRow however many fields it split into.
        sheet::AddPriceRow(*record.PriceList, fields, record.PricesEncoding);
    }
    // Cleared after the rows are added, so loading does not count as an edit.
    record.PricesChanged = false;
}

} // namespace

void TTek::CreateTab(const std::string& name)
{
    // Runs once at most: after it, CategoryPages is set, and later "Tab" records before a "Page"
    // join the same "Modules" page.
    if (CategoryPages == nullptr)
        CreatePage(UnfiledCategory);

    // Linked first, so the record is in the chain whatever fails later.
    auto* record = new TrackingRec;
    // Appending before anything can throw lets the destructor's walk from FirstModule free this
    // record even if a load below fails.
    if (FirstModule == nullptr)
        FirstModule = record;
    else
        LastModule->Next = record;
    LastModule = record;

    const QString caption = sheet::ToQString(name, CatalogEncoding);
    auto* moduleSheet = new QWidget;
    CategoryPages->addTab(moduleSheet, sheet::TabCaption(caption));
    BuildControls(*record, *moduleSheet);

    record->InfoItem = new QTreeWidgetItem(InfoList, QStringList{caption});
    record->InfoItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    record->InfoItem->setCheckState(0, Qt::Unchecked);
    record->InfoItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(record)));
    // The QTabWidget was made as a child of the category widget in CreatePage, so its parent is
    // the category page that InfoListDblClick brings forward.
    record->CategorySheet = CategoryPages->parentWidget();
    record->ModuleName = name;

    // A splitter handle's parent is its splitter; each drag end is sent on with the handle, and
    // errors go to the error report.
    connect(static_cast<SheetSplitter*>(record->Splitter1->parent()), &SheetSplitter::DragFinished, this,
            [this](QSplitterHandle* handle) { ui::RunReported([&] { Splitter1Moved(handle); }); });
    connect(static_cast<SheetSplitter*>(record->Splitter2->parent()), &SheetSplitter::DragFinished, this,
            [this](QSplitterHandle* handle) { ui::RunReported([&] { Splitter2Moved(handle); }); });
    QPlainTextEdit* memo = record->Memo;
    // Connected before LoadDescription, which is why that function has to clear DescriptionChanged
    // after setting the text.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { MemoChange(memo); });
    record->PriceList->installEventFilter(this);
    record->ImagePanel->installEventFilter(this);
    // All three filters go to TTek::eventFilter, which finds the record through the back-reference
    // set in BuildControls.
    memo->installEventFilter(this);

    const catalog::ModulePaths paths = catalog::MakeModulePaths(CatalogDir, name);
    record->PictureFile = paths.picture;
    record->DescriptionFile = paths.description;
    record->PricesFile = paths.prices;
    record->NamesFiles = paths.namesFiles;

    LoadPicture(*record, paths);
    LoadDescription(*record, paths);
    LoadPrices(*record, paths);
    // Run once the prices are loaded, so the Info row's summary reflects the file; the picture is
    // then fitted to its panel.
    PriceListChange(record->PriceList);
    ResizeImagePanel(record->ImagePanel);
}

void TTek::MemoChange(QObject* sender)
{
    // A sender without a record is ignored.
    if (TrackingRec* record = RecordOf(sender))
        record->DescriptionChanged = true;
}
