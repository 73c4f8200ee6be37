// The catalog window: start-up, category pages, the Info list and the events
// that reach the window. Module sheets are built in ModuleSheet.cpp.
#include "Main.h"

#include "BackReference.h"
#include "GridLines.h"
#include "PictureView.h"
#include "SheetText.h"
#include "VirtualKey.h"

#include "catalog/CommaText.h"
#include "catalog/LineFile.h"
#include "catalog/Number.h"
#include "platform/Locale.h"
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

std::function<QString(QFileDialog&)> TTek::RunOpenDialog = [](QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};

TTek::TTek(const QStringList& arguments, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tek"));
    setWindowTitle(QStringLiteral("Tektronix 7000"));
    move(298, 122);
    resize(545, 398);
    // The design's controls are sized for an 8-point font; the desktop's
    // own family at that size keeps the list columns readable.
    QFont font = QApplication::font(this);
    font.setPointSize(8);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Page = new QTabWidget(this);
    Page->setObjectName(QStringLiteral("Page"));
    layout->addWidget(Page);

    TabInfo = new QWidget;
    TabInfo->setObjectName(QStringLiteral("TabInfo"));
    auto* infoLayout = new QVBoxLayout(TabInfo);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    InfoList = new QTreeWidget(TabInfo);
    InfoList->setObjectName(QStringLiteral("InfoList"));
    MakeReportList(*InfoList);
    InfoList->setHeaderLabels(
        {QStringLiteral("Module"), QStringLiteral("Low "), QStringLiteral("Low Vendor"), QStringLiteral("High"),
         QStringLiteral("High Vendor")});
    const int widths[] = {80, 50, 165, 50, 165};
    for (int column = 0; column < 5; ++column)
        InfoList->setColumnWidth(column, widths[column]);
    InfoList->viewport()->installEventFilter(this);
    infoLayout->addWidget(InfoList);
    Page->addTab(TabInfo, QStringLiteral("Info"));

    ui::RunReported([&] { FormCreate(arguments); });
    Page->setCurrentWidget(TabInfo);
}

TTek::~TTek()
{
    // The sheets go first: their controls refer to the records.
    delete Page;
    Page = nullptr;
    for (TrackingRec* record = FirstModule; record != nullptr;) {
        TrackingRec* next = record->Next;
        delete record;
        record = next;
    }
}

void TTek::FormCreate(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        CatalogFile = QFile::encodeName(arguments.first()).toStdString();
    } else {
        OpenDialog1 = new QFileDialog(this, QStringLiteral("Component List"), QDir::currentPath(),
                                      QStringLiteral("Component List (*.Tek)"));
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog1->setFileMode(QFileDialog::AnyFile);
        OpenDialog1->setDefaultSuffix(QStringLiteral("Tek"));
        CatalogFile = QFile::encodeName(RunOpenDialog(*OpenDialog1)).toStdString();
    }
    if (!CatalogFile.empty())
        CatalogDir = catalog::CatalogDirOf(CatalogFile);

    FirstModule = nullptr;
    LastModule = nullptr;
    const std::string bytes = catalog::ReadFileBytes(CatalogFile);
    CatalogEncoding = catalog::DetectEncoding(bytes);
    catalog::TextList lines;
    catalog::SplitLines(bytes, lines);
    catalog::TextList fields;
    int built = 0;
    for (const std::string& line : lines) {
        catalog::SplitFields(line, fields);
        if (fields.Count() < 2)
            continue;
        const std::string& kind = fields.Get(0);
        const std::string& value = fields.Get(1);
        if (kind == "Page")
            CreatePage(value);
        else if (kind == "Tab")
            CreateTab(value);
        else if (kind == "Title")
            setWindowTitle(sheet::ToQString(value, CatalogEncoding));
        // Each new sheet leaves zero-time timers and posted layout events
        // behind; Qt keeps them in lists it scans linearly, so letting them run
        // now and then keeps start-up linear in the number of modules.
        if (kind == "Tab" && ++built % 64 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TTek::CreatePage(const std::string& name)
{
    auto* category = new QWidget;
    auto* layout = new QVBoxLayout(category);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* modules = new QTabWidget(category);
    modules->setTabPosition(QTabWidget::South);
    layout->addWidget(modules);
    Page->addTab(category, sheet::TabCaption(sheet::ToQString(name, CatalogEncoding)));
    CategoryPages = modules;
}

void TTek::InfoListDblClick()
{
    const QList<QTreeWidgetItem*> selected = InfoList->selectedItems();
    if (selected.isEmpty())
        return;
    const TrackingRec* record = RecordOfItem(selected.first());
    if (record == nullptr)
        return;
    if (auto* modules = record->CategorySheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
        modules->setCurrentWidget(record->ModuleSheet);
    Page->setCurrentWidget(record->CategorySheet);
}

TrackingRec* TTek::RecordOf(const QObject* control)
{
    return sheet::BackReference(control);
}

TrackingRec* TTek::RecordOfItem(const QTreeWidgetItem* item)
{
    if (item == nullptr)
        return nullptr;
    return static_cast<TrackingRec*>(item->data(0, Qt::UserRole).value<void*>());
}

void TTek::closeEvent(QCloseEvent* event)
{
    if (ui::RunReported([this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TTek::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        catalog::SetDecimalSeparator(platform::LocaleDecimalSeparator());
    QWidget::changeEvent(event);
}

bool TTek::eventFilter(QObject* watched, QEvent* event)
{
    // The Info list's viewport is the one child of InfoList watched here;
    // asking InfoList for it could reach a list that is being destroyed.
    if (watched->parent() == InfoList) {
        // Handled once the list has dealt with the click itself, so the row
        // under the mouse is the selected one.
        if (event->type() == QEvent::MouseButtonDblClick)
            QMetaObject::invokeMethod(
                this, [this] { ui::RunReported([this] { InfoListDblClick(); }); }, Qt::QueuedConnection);
        return false;
    }
    TrackingRec* record = RecordOf(watched);
    if (record == nullptr)
        return QWidget::eventFilter(watched, event);

    if (watched == record->PriceList && event->type() == QEvent::KeyPress) {
        const int key = sheet::VirtualKeyOf(static_cast<QKeyEvent*>(event)->key());
        ui::RunReported([&] { ListKeyDown(record->PriceList, key); });
        return key == 13 || key == 45 || key == 46;
    }
    if (watched == record->ImagePanel && event->type() == QEvent::Resize) {
        if (!record->Image->Drawn)
            record->Image->setGeometry(record->ImagePanel->rect());
        ui::RunReported([&] { ResizeImagePanel(record->ImagePanel); });
        return false;
    }
    if (watched == record->Memo && event->type() == QEvent::KeyPress) {
        // Shift+Return would insert a soft line break (U+2028), which the
        // description file cannot tell from a character; every break a user
        // types is a real line.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() != Qt::NoModifier) {
            record->Memo->textCursor().insertBlock();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
