#include "OpenDisplay.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ui {

namespace {

struct Message {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// What Qt said while the application object was being made: kept back, since
// a failed start ends in a fatal message that replaces them all.
std::string OpeningProgram;
QString OpeningDisplay;
std::vector<Message> HeldBack;

// The display named with -display, else the one the environment names.
QString DisplayName(int argc, char** argv)
{
    for (int index = 1; index + 1 < argc; ++index) {
        if (qstrcmp(argv[index], "-display") == 0 || qstrcmp(argv[index], "--display") == 0)
            return QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(argv[index + 1]));
    }
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty())
            return QStringLiteral("\"%1\"").arg(name);
    }
    return QStringLiteral("(neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

void HoldBack(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        HeldBack.push_back({type, context.file, context.function, context.category, context.line, text});
        return;
    }
    // Qt aborts once a fatal message's handler returns, so the process ends
    // here, with a line that says what went wrong and a plain exit code.
    const QString line = QString::fromStdString(OpeningProgram) + QStringLiteral(": cannot open the display ") +
                         OpeningDisplay + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv, const std::string& program)
{
    OpeningProgram = program;
    OpeningDisplay = DisplayName(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(HoldBack);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const Message& message : std::exchange(HeldBack, {})) {
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category.isNull() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    return application;
}

} // namespace ui
