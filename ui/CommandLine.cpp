#include "CommandLine.h"

#include "platform/Arguments.h"
#include "platform/Paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace ui {

CommandLine ParseCommandLine(const std::vector<std::string>& argv, const CommandLineSyntax& syntax)
{
    // The same decoding Qt gives its own argument list, so a positional
    // argument can be matched back to the element it came from.
    QStringList texts;
    for (const std::string& element : argv)
        texts << (platform::FileNamesAreText ? QString::fromStdString(element)
                                             : QString::fromLocal8Bit(element.data(), static_cast<qsizetype>(element.size())));
    if (texts.isEmpty())
        texts << QString::fromStdString(syntax.program);

    QCommandLineParser parser;
    parser.setApplicationDescription(syntax.description);
    // Not addHelpOption: its --help-all lists Qt's options, which are gone
    // from argv by the time the program parses it.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QCoreApplication::translate("CommandLine", "Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    if (!syntax.argumentName.isEmpty())
        parser.addPositionalArgument(syntax.argumentName, syntax.argumentHelp,
                                     QStringLiteral("[%1]").arg(syntax.argumentName));

    const QString program = QString::fromStdString(syntax.program);
    CommandLine result;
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
            result.arguments.push_back(argv[static_cast<std::size_t>(next++)]);
    }
    return result;
}

int AnswerCommandLine(const CommandLine& commandLine)
{
    if (commandLine.action != CommandLine::Run)
        platform::UseParentConsole();
    switch (commandLine.action) {
    case CommandLine::Run:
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
