#include "Unitpds.h"

#include "platform/Arguments.h"
#include "platform/ProgramLocation.h"
#include "ui/CommandLine.h"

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
    // As in Plugdex: help and version without a display, the rest once Qt
    // has taken its own options out of argv.
    if (const ui::CommandLine early = ui::ParseCommandLine(platform::ProgramArguments(argc, argv), Syntax());
        early.action == ui::CommandLine::Help || early.action == ui::CommandLine::Version)
        return ui::AnswerCommandLine(early);

    QApplication app(argc, argv);
    if (const ui::CommandLine commandLine = ui::ParseCommandLine(platform::ProgramArguments(argc, argv), Syntax());
        commandLine.action != ui::CommandLine::Run)
        return ui::AnswerCommandLine(commandLine);

    platform::MarkRunning();
    TpdsForm pdsForm;
    pdsForm.show();
    return app.exec();
}
