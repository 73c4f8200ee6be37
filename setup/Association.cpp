#include "Unitpds.h"

#include "PathField.h"

#include "catalog/Errors.h"
#include "platform/FileAssociation.h"

#include <QLineEdit>

namespace {

std::string FailureMessage(const platform::AssociationFailure& failure)
{
    using Kind = platform::AssociationFailure::Kind;
    switch (failure.kind) {
    case Kind::CannotCreate:
        return catalog::EFCreateError(failure.path).Message();
    case Kind::ToolNotRun:
        return "Cannot run " + failure.path;
    case Kind::ToolFailed:
        return failure.path + " ended with exit status " + std::to_string(failure.status);
    }
    return {};
}

} // namespace

void TpdsForm::Button1Click()
{
    const std::string viewer = PathBytesOf(*Edit1);
    platform::FileAssociation association;
    association.mimeType = "application/x-plugdex-component-list";
    association.comment = "Plugdex Component List";
    association.glob = "*.tek";
    association.subClassOf = "text/plain";
    association.iconFile = viewer;
    association.open = {"Plugdex.1", "Plugdex", viewer, false};
    association.edit = {"Plugdex.1-edit", "Edit", PathBytesOf(*Edit2), true};

    std::vector<std::string> messages;
    for (const platform::AssociationFailure& failure : platform::WriteFileAssociation(association))
        messages.push_back(FailureMessage(failure));
    if (!messages.empty())
        throw catalog::Exception(JoinedMessages(messages));
}
