/*
 * Starts the setup tool. It parses the command line before any display is opened, so requests
 * other than Run are answered without a window. It then opens the display, marks the program
 * running, shows the one TpdsForm and runs the event loop until the window closes.
 */
#include "Unitpds.h"

#include "platform/Arguments.h"
#include "platform/ProgramLocation.h"
#include "ui/CommandLine.h"
#include "ui/OpenDisplay.h"

#include <QApplication>

namespace {

ui::CommandLineSyntax Syntax()
{
    ui::CommandLineSyntax syntax;
    syntax.program = "pdInstall";
    syntax.version = PLUGDEX_VERSION;
    syntax.description = QStringLiteral("Sets up Plugdex: lists the component lists below the documents folder's "
                                        "\"Tektronix\" folder, makes Plugdex the handler of .Tek files and makes "
                                        "desktop and menu launchers for them. Takes no arguments.");
    return syntax;
}

} // namespace

int main(int argc, char* argv[])
{
    // As in Plugdex: the whole command line before the display.
    const ui::CommandLine commandLine = ui::ParseCommandLine(platform::ProgramArguments(argc, argv), Syntax());
    if (commandLine.action != ui::CommandLine::Run)
        return ui::AnswerCommandLine(commandLine);
    // application must outlive pdsForm; as the later-declared local, the form is destroyed first
    // when main returns.
    const std::unique_ptr<QApplication> application = ui::OpenDisplay(argc, argv, "pdInstall");

    platform::MarkRunning();
    TpdsForm pdsForm;
    pdsForm.show();
    return QApplication::exec();
}
