// Plugdex: the catalog viewer. Opens the component list named by the first
// argument (or chosen in the open dialog) and shows its modules.
#include "sheet/Unit1.h"
#include "window/Main.h"
#include "window/Recovery.h"
#include "window/SessionNotices.h"
#include "window/SessionSave.h"

#include "catalog/Number.h"
#include "platform/Arguments.h"
#include "platform/Locale.h"
#include "platform/ProgramLocation.h"
#include "ui/CommandLine.h"
#include "ui/OpenDisplay.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {

// The system's own notice of changed regional settings (Windows sends it to
// every top-level window), which Qt does not turn into a locale change event.
class LocaleWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (platform::IsLocaleChangeMessage(eventType.constData(), message))
            catalog::SetDecimalSeparator(platform::LocaleDecimalSeparator());
        return false;
    }
};

ui::CommandLineSyntax Syntax()
{
    ui::CommandLineSyntax syntax;
    syntax.program = "Plugdex";
    syntax.version = PLUGDEX_VERSION;
    syntax.description = QStringLiteral("Shows a catalog of Tektronix 7000 plug-in modules with their pictures, "
                                        "descriptions and vendor prices.");
    syntax.argumentName = QStringLiteral("component-list");
    syntax.argumentHelp = QStringLiteral("The catalog's component list (.Tek) to open; without it an open dialog "
                                         "asks for one. Further arguments are ignored.");
    return syntax;
}

} // namespace

int main(int argc, char* argv[])
{
    // The whole command line is answered before the display is reached, so a
    // bad option is the same one line on any terminal.
    const ui::CommandLine commandLine = ui::ParseCommandLine(platform::ProgramArguments(argc, argv), Syntax());
    if (commandLine.action != ui::CommandLine::Run)
        return ui::AnswerCommandLine(commandLine);
    const std::unique_ptr<QApplication> application = ui::OpenDisplay(argc, argv, "Plugdex");

    platform::MarkRunning();
    QApplication::setDesktopFileName(QStringLiteral("Plugdex"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("plugdex")));
    catalog::SetDecimalSeparator(platform::LocaleDecimalSeparator());
    LocaleWatch localeWatch;
    application->installNativeEventFilter(&localeWatch);

    TTek Tek(commandLine.arguments);

    TEditVendor EditVendor(&Tek);
    EditVendor.hide();
    Tek.EditVendor = &EditVendor;

    const QString notices = SessionNoticesFile();
    InstallSessionSave(Tek, notices);

    Tek.show();
    QTimer::singleShot(0, &Tek, [&Tek, notices] { ShowSessionNotices(&Tek, notices); });
    // After a crash, its question comes over the shown window.
    InstallRecovery(Tek);
    return QApplication::exec();
}
