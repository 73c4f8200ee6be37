#include "CommandLine.h"

#include "platform/Arguments.h"
#include "platform/Paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace ui {

namespace {

enum QtOptionKind { NotQt, QtFlag, QtWithValue };

// The options QApplication and its X11 platform take out of argv (with one
// dash or two), so they are never mistaken for the program's own.
QtOptionKind QtOption(const std::string& element)
{
    static const char* const flags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};
    static const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                            "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                            "display", "geometry", "title", "icon", "name", "style", "stylesheet",
                                            "qmljsdebugger"};
    static const char* const joined[] = {"plugin=", "style=", "stylesheet=", "qmljsdebugger="};
    if (element.size() < 2 || element[0] != '-')
        return NotQt;
    const std::string_view name = std::string_view(element).substr(element[1] == '-' ? 2 : 1);
    const auto is = [&](const char* option) { return name == option; };
    if (std::any_of(std::begin(flags), std::end(flags), is))
        return QtFlag;
    if (std::any_of(std::begin(withValue), std::end(withValue), is))
        return QtWithValue;
    const auto starts = [&](const char* option) { return name.starts_with(option); };
    return std::any_of(std::begin(joined), std::end(joined), starts) ? QtFlag : NotQt;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& argv, const CommandLineSyntax& syntax)
{
    const QString program = QString::fromStdString(syntax.program);
    CommandLine result;

    // The same decoding Qt gives its own argument list, so a positional
    // argument can be matched back to the element it came from; elements
    // holds the argv index of each text. Qt's own options are left out here,
    // since the application object that takes them out of argv is made only
    // once the command line is known to be good.
    QStringList texts;
    std::vector<std::size_t> elements;
    const auto text = [](const std::string& element) {
        return platform::FileNamesAreText
                   ? QString::fromStdString(element)
                   : QString::fromLocal8Bit(element.data(), static_cast<qsizetype>(element.size()));
    };
    bool optionsEnded = false;
    for (std::size_t index = 0; index < argv.size(); ++index) {
        const std::string& element = argv[index];
        const QtOptionKind kind = index == 0 || optionsEnded ? NotQt : QtOption(element);
        optionsEnded = optionsEnded || element == "--";
        if (kind == QtWithValue && ++index == argv.size()) {
            result.action = CommandLine::Error;
            result.text = (program + QStringLiteral(": Missing value after '%1'.").arg(text(element))).toStdString();
            return result;
        }
        if (kind == NotQt) {
            texts << text(element);
            elements.push_back(index);
        }
    }
    if (texts.isEmpty())
        texts << program;

    QCommandLineParser parser;
    parser.setApplicationDescription(syntax.description);
    // Not addHelpOption: its --help-all lists Qt's options, which are not
    // the program's to document.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QCoreApplication::translate("CommandLine", "Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption check(QStringLiteral("check"), syntax.checkHelp);
    if (!syntax.checkHelp.isEmpty())
        parser.addOption(check);
    if (!syntax.argumentName.isEmpty())
        parser.addPositionalArgument(syntax.argumentName, syntax.argumentHelp,
                                     QStringLiteral("[%1]").arg(syntax.argumentName));

    if (!parser.parse(texts)) {
        result.action = CommandLine::Error;
        result.text = (program + QStringLiteral(": ") + parser.errorText()).toStdString();
        return result;
    }
    if (parser.isSet(help)) {
        // The usage line names the program as invoked, or a placeholder
        // before the application object exists; it should name the program.
        QString text = parser.helpText();
        const QString invoked = QCoreApplication::instance() != nullptr ? QCoreApplication::arguments().value(0)
                                                                        : QStringLiteral("<executable_name>");
        const qsizetype at = invoked.isEmpty() ? -1 : text.indexOf(invoked);
        if (at >= 0 && at < text.indexOf(QLatin1Char('\n')))
            text.replace(at, invoked.size(), program);
        result.action = CommandLine::Help;
        result.text = text.toStdString();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Version;
        result.text = syntax.program + " " + syntax.version + "\n";
        return result;
    }

    const QStringList positional = parser.positionalArguments();
    if (syntax.argumentName.isEmpty() && !positional.isEmpty()) {
        result.action = CommandLine::Error;
        result.text = (program + QStringLiteral(": unexpected argument '%1'.").arg(positional.first())).toStdString();
        return result;
    }
    // Each positional argument is the next element with its text: options
    // and the "--" before it never decode to the text of an argument.
    qsizetype next = 1;
    for (const QString& argument : positional) {
        while (next < texts.size() && texts[next] != argument)
            ++next;
        if (next < texts.size())
            result.arguments.push_back(argv[elements[static_cast<std::size_t>(next++)]]);
    }
    if (!syntax.checkHelp.isEmpty() && parser.isSet(check)) {
        if (result.arguments.empty()) {
            result.action = CommandLine::Error;
            result.text = (program + QStringLiteral(": --check needs the %1 to check.").arg(syntax.argumentName))
                              .toStdString();
            return result;
        }
        result.action = CommandLine::Check;
        result.arguments.resize(1);
    }
    return result;
}

int AnswerCommandLine(const CommandLine& commandLine)
{
    if (commandLine.action != CommandLine::Run)
        platform::UseParentConsole();
    switch (commandLine.action) {
    case CommandLine::Run:
    case CommandLine::Check:
        return 0;
    case CommandLine::Help:
    case CommandLine::Version:
        std::fputs(commandLine.text.c_str(), stdout);
        std::fflush(stdout);
        return 0;
    case CommandLine::Error:
        std::fprintf(stderr, "%s\n", commandLine.text.c_str());
        return 2;
    }
    return 2;
}

} // namespace ui
