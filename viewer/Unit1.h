// The vendor dialog: asks for the vendor and the price of one offer.
#pragma once

#include <QDialog>

class TEditVendor : public QDialog {
    Q_OBJECT

public:
    explicit TEditVendor(QWidget* parent = nullptr);

    // Shows vendor and price, runs the dialog modally and copies both texts
    // back (also on Cancel). True when closed with OK.
    bool Execute(QString& vendor, QString& price);
};
