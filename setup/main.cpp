#include "Unitpds.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TpdsForm pdsForm;
    pdsForm.show();
    return app.exec();
}
