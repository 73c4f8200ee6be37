/*
 * Placeholder vendor dialog: Execute leaves both texts untouched and reports Cancel.
 */
#include "Unit1.h"

TEditVendor::TEditVendor(QWidget* parent) : QDialog(parent) {}

bool TEditVendor::Execute(QString&, QString&)
{
    return false;
}
