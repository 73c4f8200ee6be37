#include "sheet/Unit1.h"

#include <algorithm>

#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// A line break in a vendor or price would split the offer's row in the price
// file, so pasted or inserted text has each line break (CR LF, CR, LF) turned
// into one blank. A NUL would end the file's text when it is next read, so it
// is dropped.
class NoLineBreaks : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        QString cleaned;
        cleaned.reserve(input.size());
        int cleanedPos = pos;
        bool changed = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c == u'\0') {
                changed = true;
                if (i < pos)
                    --cleanedPos;
                continue;
            }
            if (c != u'\r' && c != u'\n') {
                cleaned.append(c);
                continue;
            }
            changed = true;
            if (c == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n') {
                if (i < pos)
                    --cleanedPos; // the pair becomes one character
                continue;
            }
            cleaned.append(QChar(u' '));
        }
        if (changed) {
            input = cleaned;
            pos = std::clamp(cleanedPos, 0, static_cast<int>(input.size()));
        }
        return Acceptable;
    }
};

QFont Arial(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TEditVendor::TEditVendor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("EditVendor"));
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);

    // The client area of a 307 x 162 window with an ordinary frame; the three
    // boxes are stacked from the top and follow the window's width.
    resize(299, 135);
    move(378, 262);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto makeBox = [&](const QString& caption, int height) {
        auto* box = new QGroupBox(caption, this);
        box->setFixedHeight(height);
        layout->addWidget(box);
        return box;
    };
    GroupBox1 = makeBox(tr("Vendor"), 50);
    GroupBox2 = makeBox(tr("Price"), 50);
    GroupBox3 = makeBox(QString(), 34);
    layout->addStretch();
    GroupBox1->setFont(Arial(11, true));
    GroupBox2->setFont(Arial(11, true));

    auto* validator = new NoLineBreaks(this);
    const auto makeEdit = [&](QGroupBox* box, int left) {
        auto* edit = new QLineEdit(box);
        edit->setGeometry(left, 20, 273, 22);
        edit->setFont(Arial(11, false));
        edit->setValidator(validator);
        return edit;
    };
    Edit1 = makeEdit(GroupBox1, 18);
    Edit2 = makeEdit(GroupBox2, 16);

    const auto makeButton = [&](const QString& caption, int left) {
        auto* button = new QToolButton(GroupBox3);
        button->setText(caption);
        button->setGeometry(left, 8, 73, 22);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(Arial(16, true));
        return button;
    };
    SpeedButton1 = makeButton(tr("OK"), 40);
    SpeedButton2 = makeButton(tr("Cancel"), 184);
    connect(SpeedButton1, &QToolButton::clicked, this, &TEditVendor::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TEditVendor::SpeedButton2Click);
}

bool TEditVendor::Execute(QString& vendor, QString& price)
{
    Edit1->setText(vendor);
    Edit2->setText(price);
    Edit1->setFocus();
    Edit1->selectAll();
    const bool ok = exec() == mrOk;
    vendor = Edit1->text();
    price = Edit2->text();
    return ok;
}

void TEditVendor::SpeedButton1Click()
{
    done(mrOk);
}

void TEditVendor::SpeedButton2Click()
{
    done(mrCancel);
}

void TEditVendor::reject()
{
    done(mrCancel);
}

void TEditVendor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
