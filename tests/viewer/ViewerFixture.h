// A small catalog folder made by a test, and what a window test needs around
// it: JPEGs written with libjpeg, the error report recorded, sheets shown.
#pragma once

#include "info/InfoModel.h"
#include "info/InfoSort.h"
#include "sheet/ModuleSheet.h"
#include "tabs/PageControl.h"
#include "window/Main.h"

#include "ui/ErrorReport.h"

#include "JpegMaker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace fixture {

class Catalog {
public:
    Catalog()
    {
        for (const char* folder : {"Pictures", "Disc", "Prices"})
            QDir(dir_.path()).mkdir(QString::fromLatin1(folder));
    }

    // In the system's style, as the window shows and forms paths.
    QString Path(const QString& relative) const
    {
        return QDir::toNativeSeparators(dir_.path() + QLatin1Char('/') + relative);
    }
    QString ListPath() const { return Path(QStringLiteral("List.Tek")); }

    void Write(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(Path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture file %s", qPrintable(relative));
    }
    void List(const QByteArray& lines) const { Write(QStringLiteral("List.Tek"), lines); }
    void Description(const QString& module, const QByteArray& bytes) const { Write("Disc/" + module + ".txt", bytes); }
    void Prices(const QString& module, const QByteArray& lines) const { Write("Prices/" + module + ".txt", lines); }

    // A baseline colour JPEG of width x height: a gradient, so a scaled
    // decode has something to show.
    void Picture(const QString& module, int width, int height) const
    {
        WriteJpeg(Path("Pictures/" + module + ".jpg"), width, height);
    }

    static void WriteJpeg(const QString& path, int width, int height)
    {
        QFile file(path);
        const std::string jpeg = testsupport::MakeJpeg(width, height);
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg.data(), static_cast<qint64>(jpeg.size())) != static_cast<qint64>(jpeg.size()))
            qFatal("cannot create %s", qPrintable(path));
    }

private:
    QTemporaryDir dir_;
};

// Records every error report instead of showing a box: its first line, and
// the file its second line names (empty when it has none).
class Reports {
public:
    Reports()
    {
        ui::SetErrorSink([this](const std::string&, const std::string& text, const std::string& file) {
            texts.append(QString::fromStdString(text));
            files.append(QString::fromStdString(file));
        });
    }
    ~Reports() { ui::SetErrorSink({}); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    QStringList texts;
    QStringList files;
};

inline std::unique_ptr<TTek> Open(const QString& listPath)
{
    return std::make_unique<TTek>(QStringList{listPath});
}

// The module tabs of a module's category, its page built if needed.
inline PageControl* ModulePages(TTek& tek, int module)
{
    QWidget* page = tek.Page->ensurePage(TTek::PageIndexOf(tek.Model.At(module).category));
    return page->findChild<PageControl*>(QString(), Qt::FindDirectChildrenOnly);
}

// Brings the module's sheet to the front and lets it lay itself out.
inline ModuleSheet* ShowSheet(TTek& tek, int module)
{
    ModuleSheet* sheet = tek.ShowModule(module);
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    return sheet;
}

// The Info row's texts: module name, low, low vendor, high, high vendor.
inline QStringList InfoRow(const TTek& tek, int module)
{
    QStringList cells;
    for (int column = 0; column < 5; ++column)
        cells << tek.Info->index(module, column).data().toString();
    return cells;
}

// Where the Info list shows a module's row (invalid while it is filtered out).
inline QModelIndex InfoViewIndex(const TTek& tek, int module, int column = 0)
{
    return tek.InfoView->mapFromSource(tek.Info->index(module, column));
}

inline QStringList InfoCells(const TTek& tek, int module)
{
    return InfoRow(tek, module).mid(1);
}

inline Qt::CheckState InfoCheck(const TTek& tek, int module)
{
    return tek.Info->index(module, 0).data(Qt::CheckStateRole).value<Qt::CheckState>();
}

} // namespace fixture
