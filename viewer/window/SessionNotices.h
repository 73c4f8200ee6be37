// What the end of a session had to say, kept for the next start: a program
// started from the desktop (and on Windows every start, the viewer being a
// GUI program) has no terminal where its standard error could be read.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

// The user's notices file: SessionNotices.txt in the program's per-user data
// folder (Windows: %LOCALAPPDATA%\Plugdex; freedesktop: below XDG_DATA_HOME).
QString SessionNoticesFile();

// Adds line to file, its folder made when missing. A failure is passed over:
// the line has gone to standard error too.
void KeepSessionNotice(const QString& file, const std::string& line);

// The lines kept in file, which is removed, so each is shown once. None when
// there is no file.
QStringList TakeSessionNotices(const QString& file);

// Shows the notices kept in file, if any, once, in a box over parent.
void ShowSessionNotices(QWidget* parent, const QString& file);
