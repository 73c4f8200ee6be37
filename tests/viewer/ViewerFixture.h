// A small catalog folder made by a test, and what a window test needs around
// it: JPEGs written with libjpeg, the error report recorded, sheets shown.
#pragma once

#include "Main.h"
#include "TrackingRec.h"

#include "ui/ErrorReport.h"

#include "JpegMaker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTabWidget>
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

    QString Path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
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

// Records every error report instead of showing a box.
class Reports {
public:
    Reports()
    {
        ui::SetErrorSink([this](const std::string&, const std::string& text) {
            texts.append(QString::fromStdString(text));
        });
    }
    ~Reports() { ui::SetErrorSink({}); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    QStringList texts;
};

inline std::unique_ptr<TTek> Open(const QString& listPath)
{
    return std::make_unique<TTek>(QStringList{listPath});
}

inline QList<TrackingRec*> Chain(const TTek& tek)
{
    QList<TrackingRec*> records;
    for (TrackingRec* record = tek.FirstModule; record != nullptr; record = record->Next)
        records.append(record);
    return records;
}

inline QTabWidget* ModulePages(const TrackingRec& record)
{
    return record.CategorySheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Brings the record's sheet to the front and lets it lay itself out.
inline void ShowSheet(TTek& tek, const TrackingRec& record)
{
    ModulePages(record)->setCurrentWidget(record.ModuleSheet);
    tek.Page->setCurrentWidget(record.CategorySheet);
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

} // namespace fixture
