#include "Operations.h"
#include "PathField.h"
#include "Unitpds.h"

#include "catalog/Errors.h"
#include "platform/FileAssociation.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

// pattern translated, with %1, %2, ... replaced by arguments kept as bytes: a
// path must reach the message as the file system holds it.
std::string Filled(const QString& pattern, const std::vector<std::string>& arguments)
{
    const std::string text = pattern.toStdString();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto n = static_cast<std::size_t>(next - '1');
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
        return Filled(QCoreApplication::translate("TpdsForm", "Cannot run %1"), {failure.path});
    case Kind::ToolFailed:
        return Filled(QCoreApplication::translate("TpdsForm", "%1 ended with exit status %2"),
                      {failure.path, std::to_string(failure.status)});
    case Kind::CannotCreateKey:
        return Filled(QCoreApplication::translate("TpdsForm", "Cannot create registry key %1"), {failure.path});
    case Kind::CannotSetValue:
        return "Failed to set data for '" + failure.path + "'";
    }
    return {};
}

} // namespace

namespace setup {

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
    association.edit = {"Plugdex.1-edit", "Edit", editor, true, "Edit"};

    std::vector<std::string> messages;
    for (const platform::AssociationFailure& failure : platform::WriteFileAssociation(association))
        messages.push_back(FailureMessage(failure));
    if (!messages.empty())
        throw catalog::Exception(JoinedMessages(messages));
}

} // namespace setup

void TpdsForm::Button1Click()
{
    setup::MakeFileAssociation(PathBytesOf(*Edit1), PathBytesOf(*Edit2));
}
