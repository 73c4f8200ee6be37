// Plugdex: the catalog viewer. Opens the component list named by the first
// argument (or chosen in the open dialog) and shows its modules.
#include "help/GuideWindow.h"
#include "sheet/Unit1.h"
#include "window/Main.h"
#include "window/Recovery.h"
#include "window/SessionNotices.h"
#include "window/SessionSave.h"

#include "catalog/CatalogCheck.h"
#include "catalog/Errors.h"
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

#include <cstdio>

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
    syntax.checkHelp = QStringLiteral("Lists every problem of the catalog, one line each, without opening a "
                                      "window; exits 0 when there is none, 1 when there are, 2 when the list "
                                      "cannot be read.");
    return syntax;
}

// --check: the problems on standard output, for a terminal or a script; no
// display is needed.
int CheckCatalogCommand(const std::string& list)
{
    platform::UseParentConsole();
    catalog::SetDecimalSeparator(platform::LocaleDecimalSeparator());
    catalog::CheckOptions options;
    options.descriptionCapacity = TTek::MemoCapacity;
    try {
        const catalog::CatalogCheck check = catalog::CheckCatalog(list, options);
        for (const catalog::CatalogProblem& problem : check.problems)
            std::printf("%s\n", catalog::ProblemText(problem).c_str());
        std::printf("%s\n", catalog::CheckSummary(check).c_str());
        std::fflush(stdout);
        return check.problems.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Plugdex: %s\n", catalog::ReportText(error.what()).c_str());
        return 2;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // The whole command line is answered before the display is reached, so a
    // bad option is the same one line on any terminal.
    const ui::CommandLine commandLine = ui::ParseCommandLine(platform::ProgramArguments(argc, argv), Syntax());
    if (commandLine.action == ui::CommandLine::Check)
        return CheckCatalogCommand(commandLine.arguments.front());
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

    help::InstallHelp(Tek, help::FindGuide(QCoreApplication::applicationDirPath()));

    Tek.show();
    QTimer::singleShot(0, &Tek, [&Tek, notices] { ShowSessionNotices(&Tek, notices); });
    // After a crash, its question comes over the shown window.
    InstallRecovery(Tek);
    return RunSession(Tek);
}
