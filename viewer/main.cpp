// Plugdex: the catalog viewer. Opens the component list named by the first
// argument (or chosen in the open dialog) and shows its modules.
#include "Main.h"
#include "SessionSave.h"
#include "Unit1.h"

#include "catalog/Number.h"
#include "platform/Locale.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("Plugdex"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("plugdex")));
    catalog::SetDecimalSeparator(platform::LocaleDecimalSeparator());

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TTek Tek(arguments);

    TEditVendor EditVendor(&Tek);
    EditVendor.hide();
    Tek.EditVendor = &EditVendor;

    InstallSessionSave(Tek);

    Tek.show();
    return QApplication::exec();
}
