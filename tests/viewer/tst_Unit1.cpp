// The vendor dialog, driven through real key and mouse events while it runs
// modally; every answer is queued before Execute, so nothing waits on a human.
#include "sheet/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Runs action on the dialog once it is shown modally. If the action leaves it
// open, it is closed with an impossible result so a faulty test cannot hang.
struct Answer {
    // Set only when the queued action finds a TEditVendor as the active modal widget, so a test
    // can tell that Execute really ran the dialog modally.
    bool wasModal = false;
    // True when the action returned with the dialog still visible; the lambda then ended the modal
    // loop itself, so Execute returned instead of waiting.
    bool leftOpen = false;

    explicit Answer(std::function<void(TEditVendor&)> action)
    {
        // A zero-delay timer fires only once the event loop runs, here the modal loop that Execute
        // starts, so each Answer must be built before its Execute call. The lambda captures this,
        // so the Answer has to outlive that loop, as locals in the test do.
        QTimer::singleShot(0, [this, action] {
            auto* dialog = qobject_cast<TEditVendor*>(QApplication::activeModalWidget());
            wasModal = dialog != nullptr;
            if (!dialog)
                return;
            action(*dialog);
            if (dialog->isVisible()) {
                leftOpen = true;
                dialog->done(-1);
            }
        });
    }
};

} // namespace

class tst_Unit1 : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void execute_data();
    void execute();
    void returnAndEscapeDoNotClose();
    void lineBreaksNeverEnter_data();
    void lineBreaksNeverEnter();
};

// Checks the fixed settings on a hidden dialog first, and the box geometry only after the window
// is exposed.
void tst_Unit1::layout()
{
    TEditVendor dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("EditVendor"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.GroupBox1->title(), QStringLiteral("Vendor"));
    QCOMPARE(dialog.GroupBox2->title(), QStringLiteral("Price"));
    QCOMPARE(dialog.GroupBox3->title(), QString());
    QCOMPARE(dialog.Edit1->geometry(), QRect(18, 20, 273, 22));
    QCOMPARE(dialog.Edit2->geometry(), QRect(16, 20, 273, 22));
    QCOMPARE(dialog.SpeedButton1->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.SpeedButton2->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.SpeedButton1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(dialog.SpeedButton2->focusPolicy(), Qt::NoFocus);
    QVERIFY(dialog.SpeedButton1->autoRaise());

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Stacked from the top, each box as wide as the client area.
    QCOMPARE(dialog.GroupBox1->geometry(), QRect(0, 0, dialog.width(), 50));
    QCOMPARE(dialog.GroupBox2->geometry(), QRect(0, 50, dialog.width(), 50));
    QCOMPARE(dialog.GroupBox3->geometry(), QRect(0, 100, dialog.width(), 34));
    QCOMPARE(dialog.pos(), QPoint(378, 262));
    dialog.hide();
}

void tst_Unit1::execute_data()
{
    QTest::addColumn<QString>("typedVendor");
    QTest::addColumn<QString>("typedPrice");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<bool>("result");

    QTest::newRow("OK") << "Bay Surplus" << "1,250.00" << "ok" << true;
    QTest::newRow("OK with both empty") << "" << "" << "ok" << true;
    // Every row expects vendor and price to equal the typed texts afterwards, so only the returned
    // bool tells OK apart from Cancel or the close box.
    QTest::newRow("Cancel still copies the texts back") << "Acme" << "99" << "cancel" << false;
    QTest::newRow("close box counts as Cancel") << "Acme" << "99" << "close" << false;
}

void tst_Unit1::execute()
{
    QFETCH(QString, typedVendor);
    QFETCH(QString, typedPrice);
    QFETCH(QString, closeBy);
    QFETCH(bool, result);

    TEditVendor dialog;
    QString shownVendor, shownPrice;
    // The action runs inside Execute, reading what the dialog shows and then typing over it before
    // closing it the chosen way.
    Answer answer([&](TEditVendor& d) {
        shownVendor = d.Edit1->text();
        shownPrice = d.Edit2->text();
        // Replace what the dialog shows with real typing.
        d.Edit1->selectAll();
        // Selecting everything and pressing Delete removes the shown text by key events, so "Old
        // Vendor" becomes "Bay Surplus" rather than "Old VendorBay Surplus".
        QTest::keyClick(d.Edit1, Qt::Key_Delete);
        QTest::keyClicks(d.Edit1, typedVendor);
        d.Edit2->selectAll();
        QTest::keyClick(d.Edit2, Qt::Key_Delete);
        QTest::keyClicks(d.Edit2, typedPrice);
        if (closeBy == QLatin1String("ok"))
            QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        else if (closeBy == QLatin1String("cancel"))
            QTest::mouseClick(d.SpeedButton2, Qt::LeftButton);
        else
            d.close();
    });

    QString vendor = QStringLiteral("Old Vendor"), price = QStringLiteral("12");
    // Execute is called with "Old Vendor" and "12", which the action records as shownVendor and
    // shownPrice before typing.
    QCOMPARE(dialog.Execute(vendor, price), result);
    QVERIFY(answer.wasModal);
    QVERIFY(!answer.leftOpen);
    QCOMPARE(shownVendor, QStringLiteral("Old Vendor"));
    QCOMPARE(shownPrice, QStringLiteral("12"));
    QCOMPARE(vendor, typedVendor);
    QCOMPARE(price, typedPrice);
    QVERIFY(!dialog.isVisible());

    // The same dialog shows the new texts at its next use.
    vendor.clear();
    // A second Execute on the same object with a cleared vendor and price "7" must show exactly
    // these, not the texts typed in the first run.
    price = QStringLiteral("7");
    Answer second([&](TEditVendor& d) {
        shownVendor = d.Edit1->text();
        shownPrice = d.Edit2->text();
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    QVERIFY(dialog.Execute(vendor, price));
    QCOMPARE(shownVendor, QString());
    QCOMPARE(shownPrice, QStringLiteral("7"));
}

void tst_Unit1::returnAndEscapeDoNotClose()
{
    TEditVendor dialog;
    bool openAfterKeys = false;
    Answer answer([&](TEditVendor& d) {
        for (QLineEdit* edit : {d.Edit1, d.Edit2}) {
            // Return, keypad Enter and Escape go to both edits, and Escape also goes to the dialog
            // itself; none of them may end the modal loop.
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(edit, Qt::Key_Escape);
        }
        QTest::keyClick(&d, Qt::Key_Escape);
        // Read before the Cancel click, since that click hides the dialog.
        openAfterKeys = d.isVisible();
        QTest::mouseClick(d.SpeedButton2, Qt::LeftButton);
    });
    QString vendor = QStringLiteral("Acme"), price = QStringLiteral("5");
    QVERIFY(!dialog.Execute(vendor, price));
    QVERIFY(openAfterKeys);
    QVERIFY(!answer.leftOpen);
    // Nothing was typed, so the vendor comes back as "Acme" even though Cancel was clicked.
    QCOMPARE(vendor, QStringLiteral("Acme"));
}

void tst_Unit1::lineBreaksNeverEnter_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");

    // CR, LF and a CR LF pair each become one space. In "several", "1\r\n\n250\r" gives "1" plus a
    // space for CR LF, a space for LF, "250" and a space for the lone CR: "1  250 ".
    QTest::newRow("LF") << "Acme\nCorp" << "Acme Corp";
    QTest::newRow("CR LF") << "Acme\r\nCorp" << "Acme Corp";
    QTest::newRow("lone CR") << "Acme\rCorp" << "Acme Corp";
    QTest::newRow("several") << "1\r\n\n250\r" << "1  250 ";
    QTest::newRow("tab stays") << "a\tb" << "a\tb";
    QTest::newRow("NUL dropped") << (QStringLiteral("Ac") + QChar(u'\0') + QStringLiteral("me")) << "Acme";
}

void tst_Unit1::lineBreaksNeverEnter()
{
    QFETCH(QString, inserted);
    QFETCH(QString, expected);

    TEditVendor dialog;
    QString pasted, typed;
    Answer answer([&](TEditVendor& d) {
        // Pasting goes through the same path as insert().
        QApplication::clipboard()->setText(inserted);
        d.Edit1->clear();
        d.Edit1->paste();
        pasted = d.Edit1->text();
        d.Edit2->setText(QStringLiteral("x"));
        // Moves the cursor to the end without selecting, so the inserted text follows "x" and the
        // typed "!" lands after it.
        d.Edit2->end(false);
        d.Edit2->insert(inserted);
        QTest::keyClicks(d.Edit2, QStringLiteral("!"));
        typed = d.Edit2->text();
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
    });
    QString vendor, price;
    QVERIFY(dialog.Execute(vendor, price));
    QCOMPARE(pasted, expected);
    QCOMPARE(typed, QStringLiteral("x") + expected + QStringLiteral("!"));
    QCOMPARE(vendor, expected);
    // Execute copies Edit2 back whole, so price keeps the leading "x" and the trailing "!".
    QCOMPARE(price, typed);
}

QTEST_MAIN(tst_Unit1)
#include "tst_Unit1.moc"
