/*
 * Writes the ".Tek" file association for the setup window's first button and reports on it.
 * MakeFileAssociation fills a FileAssociation with an "Open" command for the viewer and, when an
 * editor is given, an "Edit" command. Every failure returned by WriteFileAssociation becomes one
 * message, and all are thrown together in a single exception. Only after a clean write does it
 * check whether the system still prefers another program. If so, it passes a translated how-to to
 * AssociationNotTaken, which by default shows a box offering the default apps settings.
 */
#include "Operations.h"
#include "PathField.h"
#include "Unitpds.h"

#include "catalog/Errors.h"
#include "platform/FileAssociation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// pattern translated, with %1, %2, ... replaced by arguments kept as bytes: a
// path must reach the message as the file system holds it.
std::string Filled(const QString& pattern, const std::vector<std::string>& arguments)
{
    const std::string text = pattern.toStdString();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the end next is '\0', so a trailing "%" is copied as it is.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto n = static_cast<std::size_t>(next - '1');
        // Only one digit counts: with {"a"}, "%12" gives "a2"; "%3" with two arguments stays "%3".
        // The next >= '1' test keeps "%0" and lower characters out, since n would wrap around.
        if (text[i] == '%' && next >= '1' && n < arguments.size()) {
            out += arguments[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FailureMessage(const platform::AssociationFailure& failure)
{
    using Kind = platform::AssociationFailure::Kind;
    switch (failure.kind) {
    case Kind::CannotCreate:
        return catalog::EFCreateError(failure.path).Message();
    case Kind::ToolNotRun:
        // The failing tool's path fills %1; for a failed tool the exit status fills %2, so "%1
        // ended with exit status %2" with {"reg.exe", "1"} gives "reg.exe ended with exit status
        // 1".
        return Filled(QCoreApplication::translate("TpdsForm", "Cannot run %1"), {failure.path});
    case Kind::ToolFailed:
        return Filled(QCoreApplication::translate("TpdsForm", "%1 ended with exit status %2"),
                      {failure.path, std::to_string(failure.status)});
    case Kind::CannotCreateKey:
        return Filled(QCoreApplication::translate("TpdsForm", "Cannot create registry key %1"), {failure.path});
    case Kind::CannotSetValue:
        return "Failed to set data for '" + failure.path + "'";
    }
    // Reached only for a kind value outside the enumeration, which yields an empty message.
    return {};
}

} // namespace

namespace setup {

// A replaceable function object rather than a function, so the box can be swapped out.
std::function<void(const std::string&)> AssociationNotTaken = [](const std::string& text) {
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    QPushButton* settings = box.addButton(QCoreApplication::translate("TpdsForm", "Default apps..."),
                                          QMessageBox::ActionRole);
    box.exec();
    // Only the "Default apps..." button opens the settings; "Ok" or closing the box does nothing.
    if (box.clickedButton() == settings)
        QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:defaultapps")));
};

void MakeFileAssociation(const std::string& viewer, const std::string& editor)
{
    platform::FileAssociation association;
    association.extension = ".Tek";
    association.mimeType = "application/x-plugdex-component-list";
    association.comment = "Plugdex Component List";
    association.glob = "*.tek";
    association.subClassOf = "text/plain";
    association.iconFile = viewer;
    association.open = {"Plugdex.1", "Plugdex", viewer, false, "Open"};
    std::vector<std::string> messages;
    // A command without a program would name none ("" %f), which the desktop
    // then leaves out of its lists; "Open" is still made.
    if (editor.empty())
        messages.push_back(QCoreApplication::translate("TpdsForm",
                                                       "The editor is missing: .Tek files get no \"Edit\" command. "
                                                       "Choose an editor with Browse and press the button again.")
                               .toStdString());
    else
        association.edit = {"Plugdex.1-edit", "Edit", editor, true, "Edit"};

    // The missing-editor message, if any, stays first; failures follow in the order
    // WriteFileAssociation returns them.
    for (const platform::AssociationFailure& failure : platform::WriteFileAssociation(association))
        messages.push_back(FailureMessage(failure));
    // Throwing here means the preference check below runs only when everything was written.
    if (!messages.empty())
        throw catalog::Exception(JoinedMessages(messages));

    // Written is not yet taken: the user's own choice of another program wins.
    const platform::AssociationCheck check = platform::CheckFileAssociation(association);
    // Only the Other state prompts the user; check.program names the program Windows uses instead.
    if (check.state == platform::AssociationCheck::State::Other)
        AssociationNotTaken(Filled(QCoreApplication::translate(
                                       "TpdsForm",
                                       "Windows opens .Tek files with %1, which was chosen with \"Always use this "
                                       "app\".\nTo open them with Plugdex: right-click a .Tek file, choose Open "
                                       "with > Choose another app, select Plugdex and tick \"Always use this app to "
                                       "open .Tek files\"."),
                                   {check.program}));
}

} // namespace setup

void TpdsForm::Button1Click()
{
    // Edit1's path is the viewer and Edit2's the editor, both as bytes.
    setup::MakeFileAssociation(PathBytesOf(*Edit1), PathBytesOf(*Edit2));
}
