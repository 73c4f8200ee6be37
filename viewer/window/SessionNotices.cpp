/*
 * Keeps lines from a session's end in a per-user text file. KeepSessionNotice appends to it.
 * TakeSessionNotices reads it and removes it, so each line is shown once, by ShowSessionNotices at
 * the next start.
 */
#include "window/SessionNotices.h"

#include "sheet/SheetText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

QString SessionNoticesFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // With no writable data folder the path is empty, which TakeSessionNotices treats as no file.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/SessionNotices.txt");
}

void KeepSessionNotice(const QString& file, const std::string& line)
{
    // If the folder cannot be made, open fails below and the line is dropped.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile notices(file);
    if (!notices.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    notices.write(line.data(), static_cast<qint64>(line.size()));
    notices.write("\n");
}

QStringList TakeSessionNotices(const QString& file)
{
    QFile notices(file);
    if (file.isEmpty() || !notices.open(QIODevice::ReadOnly))
        return {};
    // A few lines a session end; a file grown beyond reason is not the
    // program's own, and only its start is shown.
    const QByteArray bytes = notices.read(1 << 20);
    notices.close();
    // The file goes even when only its start was read.
    notices.remove();
    QStringList lines;
    // Empty pieces, such as the one after the final newline, are skipped.
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty())
            lines << sheet::PathText(line.toStdString());
    return lines;
}

void ShowSessionNotices(QWidget* parent, const QString& file)
{
    const QStringList lines = TakeSessionNotices(file);
    if (lines.isEmpty())
        return;
    QMessageBox::information(parent, QCoreApplication::applicationName(),
                             QCoreApplication::translate("TTek", "When the last session ended:") + QStringLiteral("\n\n")
                                 + lines.join(QLatin1Char('\n')));
}
