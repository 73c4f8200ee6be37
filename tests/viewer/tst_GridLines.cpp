// Report lists draw their cells' text with a quicker path of their own: it
// must put every pixel where the toolkit's item delegate puts it, in every
// state a cell is drawn in.
#include "sheet/GridLines.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// The cells as the toolkit's delegate draws them, with the same grid lines.
class ToolkitCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// Short and long texts (elided at the column widths), right-aligned and
// centred ones, an empty cell, a right-to-left script, a fallback font's
// characters, a tab, and a cell with a line break (drawn the toolkit's way);
// the first column with check boxes in their three states.
std::unique_ptr<QStandardItemModel> Cells()
{
    const QStringList texts {
        QStringLiteral("7A24"),
        QStringLiteral("Four channel amplifier, differential, 500 MHz"),
        QStringLiteral("1,234.50"),
        QString(),
        QStringLiteral("מגבר ארבעה ערוצים"),
        QStringLiteral("Résumé ß Ωμ 日本語"),
        QStringLiteral("tab\tstop"),
        QStringLiteral("two\nlines"),
    };
    auto model = std::make_unique<QStandardItemModel>(static_cast<int>(texts.size()), 3);
    for (int row = 0; row < texts.size(); ++row) {
        for (int column = 0; column < 3; ++column) {
            auto* item = new QStandardItem(texts.at((row + column) % texts.size()));
            if (column == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column == 2 && row % 2 == 0)
                item->setTextAlignment(Qt::AlignCenter);
            if (column == 0) {
                item->setCheckable(true);
                item->setCheckState(row % 3 == 0 ? Qt::Checked : row % 3 == 1 ? Qt::Unchecked : Qt::PartiallyChecked);
            }
            model->setItem(row, column, item);
        }
    }
    return model;
}

QImage Drawn(QTreeView& view)
{
    view.viewport()->update();
    return view.grab().toImage();
}

} // namespace

class tst_GridLines : public QObject {
    Q_OBJECT

private slots:
    void cellsAsTheToolkitDrawsThem_data();
    void cellsAsTheToolkitDrawsThem();
};

void tst_GridLines::cellsAsTheToolkitDrawsThem_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("focused");
    QTest::newRow("default style") << QString() << Qt::LeftToRight << true << true;
    QTest::newRow("fusion") << QStringLiteral("fusion") << Qt::LeftToRight << true << true;
    QTest::newRow("fusion, not focused") << QStringLiteral("fusion") << Qt::LeftToRight << true << false;
    QTest::newRow("fusion, right to left") << QStringLiteral("fusion") << Qt::RightToLeft << true << true;
    QTest::newRow("fusion, disabled") << QStringLiteral("fusion") << Qt::LeftToRight << false << false;
    QTest::newRow("windows") << QStringLiteral("windows") << Qt::LeftToRight << true << true;
}

void tst_GridLines::cellsAsTheToolkitDrawsThem()
{
    QFETCH(QString, style);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, enabled);
    QFETCH(bool, focused);
    std::unique_ptr<QStyle> chosen;
    if (!style.isEmpty()) {
        chosen.reset(QStyleFactory::create(style));
        if (!chosen)
            QSKIP("the style is not built in here");
    }
    const std::unique_ptr<QStandardItemModel> model = Cells();
    QTreeView view;
    if (chosen)
        view.setStyle(chosen.get());
    view.setLayoutDirection(direction);
    MakeReportList(view);
    view.setModel(model.get());
    for (int column = 0; column < 3; ++column)
        view.setColumnWidth(column, 60 + 40 * column);
    view.resize(320, 240);
    view.setEnabled(enabled);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A selected row, and the current cell with the focus frame.
    view.setCurrentIndex(model->index(2, 1));
    if (focused) {
        view.activateWindow();
        view.setFocus();
    }
    QCoreApplication::processEvents();

    // Drawn twice, the second time from the texts shaped the first; then again
    // in a larger font, which shapes them anew.
    auto* quick = new GridLineDelegate(&view);
    const auto compare = [&](const char* when) {
        view.setItemDelegate(quick);
        const QImage first = Drawn(view);
        const QImage again = Drawn(view);
        view.setItemDelegate(new ToolkitCells(&view));
        const QImage reference = Drawn(view);
        for (const QImage* drawn : {&first, &again}) {
            QCOMPARE(drawn->size(), reference.size());
            for (int y = 0; y < reference.height(); ++y)
                for (int x = 0; x < reference.width(); ++x)
                    if (drawn->pixel(x, y) != reference.pixel(x, y))
                        QFAIL(qPrintable(QStringLiteral("%1: the pixel at %2,%3 differs").arg(when).arg(x).arg(y)));
        }
    };
    compare("first");
    QFont larger = view.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    view.setFont(larger);
    compare("in a larger font");
}

QTEST_MAIN(tst_GridLines)
#include "tst_GridLines.moc"
