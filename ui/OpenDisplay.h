// The application object of both programs, made only after the command line
// was parsed and found good.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

namespace ui {

// Makes the QApplication, which connects to the window system. Where there is
// none to connect to (over ssh, from a script, in a container), prints one
// line "<program>: cannot open the display …" on standard error and ends the
// process with exit code 1, instead of Qt's abort with its own lines. What Qt
// reports while a connection succeeds is passed on unchanged.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv, const std::string& program);

} // namespace ui
