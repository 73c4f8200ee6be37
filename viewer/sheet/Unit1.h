// The vendor dialog: asks for the vendor and the price of one offer. One
// instance lives from start-up to the end and is reused for every edit.
#pragma once

#include <QDialog>

class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QToolButton;

class TEditVendor : public QDialog {
    Q_OBJECT

public:
    // Modal results.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TEditVendor(QWidget* parent = nullptr);

    // Shows vendor and price, runs the dialog modally and copies both texts
    // back (also on Cancel). True when closed with OK. Nothing is checked: an
    // empty vendor or a price that is no number is accepted.
    bool Execute(QString& vendor, QString& price);

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

    void SpeedButton1Click();
    void SpeedButton2Click();

    // The close box and the system close command count as Cancel.
    void reject() override;

protected:
    // Return and Escape do not close the dialog: it has no default and no
    // cancel button.
    void keyPressEvent(QKeyEvent* event) override;
};
