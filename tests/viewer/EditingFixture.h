// Shared by the editing and saving tests: a catalog folder made on the fly,
// the window built on it with its vendor dialog, the error report recorded,
// and the vendor dialog answered by a queued action.
#pragma once

#include "sheet/ModuleSheet.h"
#include "sheet/Unit1.h"
#include "window/Main.h"

#include "ui/ErrorReport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace fixture {

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes, or a null QByteArray when it does not exist.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    return bytes.isNull() ? QByteArray("") : bytes;
}

// A catalog folder with "Pictures", "Disc" and "Prices". List.Tek lists
// the modules; files() names every file to be made, relative to the folder.
class Catalog {
public:
    explicit Catalog(const QStringList& modules, const QList<QPair<QString, QByteArray>>& files = {},
                     bool withPricesFolder = true)
    {
        QDir root(dir.path());
        root.mkdir(QStringLiteral("Pictures"));
        root.mkdir(QStringLiteral("Disc"));
        if (withPricesFolder)
            root.mkdir(QStringLiteral("Prices"));
        QByteArray list = "Title,Fixture\r\nPage,Plug-ins\r\n";
        for (const QString& module : modules)
            list += "Tab,\"" + module.toUtf8() + "\"\r\n";
        WriteFile(ListPath(), list);
        for (const auto& [name, bytes] : files)
            WriteFile(Path(name), bytes);
    }

    // In the system's style, as the window shows and forms paths.
    QString Path(const QString& relative) const
    {
        return QDir::toNativeSeparators(dir.path() + QLatin1Char('/') + relative);
    }
    QString ListPath() const { return Path(QStringLiteral("List.Tek")); }
    QString PricesPath(const QString& module) const { return Path(QStringLiteral("Prices/") + module + ".txt"); }
    QString DiscPath(const QString& module) const { return Path(QStringLiteral("Disc/") + module + ".txt"); }

    QTemporaryDir dir;
};

// Every error report, in order, instead of a message box: its first line,
// and the file its second line names (empty when it has none).
class ErrorRecorder {
public:
    ErrorRecorder()
    {
        ui::SetErrorSink([this](const std::string&, const std::string& text, const std::string& file) {
            texts << QString::fromStdString(text);
            files << QString::fromStdString(file);
        });
    }
    ~ErrorRecorder() { ui::SetErrorSink({}); }
    QStringList texts;
    QStringList files;
};

// The catalog window on a fixture, shown offscreen, with its vendor dialog.
struct Window {
    explicit Window(const Catalog& catalog) : Window(catalog.ListPath()) {}
    // On the component list at listPath, spelt as the user typed it.
    explicit Window(const QString& listPath) : tek(std::make_unique<TTek>(QStringList{listPath}))
    {
        dialog = new TEditVendor(tek.get());
        tek->EditVendor = dialog;
        tek->show();
    }

    // The module's sheet, brought to the front (and so built).
    ModuleSheet* Sheet(int module) const { return tek->ShowModule(module); }
    // What the model holds for the module.
    const catalog::Module& Data(int module) const { return tek->Model.At(module); }

    std::unique_ptr<TTek> tek;
    TEditVendor* dialog = nullptr;
};

// Runs action on the vendor dialog once it shows modally. If the action
// leaves it open it is closed with an impossible result, so a faulty test
// cannot hang.
class Answer {
public:
    explicit Answer(std::function<void(TEditVendor&)> action)
    {
        QTimer::singleShot(0, [state = state_, action] {
            auto* dialog = qobject_cast<TEditVendor*>(QApplication::activeModalWidget());
            state->shown = dialog != nullptr;
            if (!dialog)
                return;
            action(*dialog);
            if (dialog->isVisible()) {
                state->leftOpen = true;
                dialog->done(-1);
            }
        });
    }
    bool Shown() const { return state_->shown; }
    bool LeftOpen() const { return state_->leftOpen; }

private:
    struct State {
        bool shown = false;
        bool leftOpen = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Types text into widget key by key; characters beyond ASCII come as key
// events carrying the character, as an input method delivers them.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Types vendor and price over whatever the dialog shows, then presses OK or
// Cancel.
inline std::function<void(TEditVendor&)> Typing(const QString& vendor, const QString& price, bool ok)
{
    return [=](TEditVendor& d) {
        for (auto [edit, text] : {std::pair{d.Edit1, vendor}, std::pair{d.Edit2, price}}) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            TypeText(edit, text);
        }
        QTest::mouseClick(ok ? d.SpeedButton1 : d.SpeedButton2, Qt::LeftButton);
    };
}

// A module's offers as "vendor|price|extra..." texts: what its list shows and
// the extra fields kept with each row.
inline QStringList Rows(const TTek& tek, int module)
{
    QStringList rows;
    for (const catalog::PriceRow& row : tek.Model.At(module).offers) {
        QStringList cells;
        for (const std::string& field : row)
            cells << QString::fromStdString(field);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The rows the list view shows, "vendor|price", which must agree with Rows.
inline QStringList ShownRows(const QTreeView* list)
{
    QStringList rows;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + QLatin1Char('|') + model->index(row, 1).data().toString();
    return rows;
}

// Triggers the context-menu action of widget with that caption.
inline void Trigger(const QWidget* widget, const QString& caption)
{
    for (QAction* action : widget->actions())
        if (action->text() == caption) {
            action->trigger();
            return;
        }
    QFAIL(qPrintable("no action " + caption));
}

} // namespace fixture
