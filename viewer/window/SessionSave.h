// Edits are saved however the program ends, not only when its window closes:
// when the desktop session ends and when the program is asked to terminate
// (SIGTERM, SIGHUP). No window can stay open then, so a file that cannot be
// written keeps its old contents, the failure goes to standard error (and to
// the notices the next start shows) and the other changed files are still
// written; a file another program changed meanwhile keeps that version, and
// the user's is written beside it (both named there). One end saves once,
// however many of its requests arrive.
#pragma once

#include <QString>

class TTek;

// Called once from main, after the window is built. A termination request
// saves and then ends the event loop (exit code 0, or 1 when a file could not
// be written); the end of the session saves and leaves ending the program to
// the session manager. A quit that bypasses the window's close saves too.
// With notices, each line of the report is also kept in that file
// (KeepSessionNotice) for the next start to show.
void InstallSessionSave(TTek& window, const QString& notices = QString());

// True once a termination request ended the program's event loops: what
// runs inside one then (the question after a crash) must change nothing.
bool SessionEnding(const TTek& window);

// Runs the program's event loop; but when a termination request came before
// it (during the question after a crash, which is asked before the loop
// runs), returns the exit code that request ended with.
int RunSession(TTek& window);
