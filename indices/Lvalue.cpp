/*
 * A dialog that asks for the SAVI soil factor L. Every edit of the box is parsed leniently into
 * LFactor and echoed beside it as the exact double that will be used, and OK only accepts the
 * dialog. ComputeIndex shows the global LValueForm modally and reads LFactor once it closes.
 */
#include "Lvalue.h"

#include "Rawband.h"
#include "Toolkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Null until a form is created; ComputeIndex dereferences it when SAVI is selected, so it must
// exist by then.
TLValueForm* LValueForm = nullptr;

namespace {

// Shortest text that reads back as the same double: what is computed with,
// digit for digit.
QString TypedValueText(double value) { return QString::number(value + 0.0, 'g', QLocale::FloatingPointShortest); }

}  // namespace

TLValueForm::TLValueForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("LValueForm");
    setWindowTitle(" L Value ");
    resize(341, 263);

    GroupBox1 = new QGroupBox(" Coefficient Value ", this);
    GroupBox1->setObjectName("GroupBox1");
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(text, GroupBox1);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    Label1 = label("Label1", "NOTE   L = 0.25 for high density value");
    Label2 = label("Label2", "L = 1 for a low density value");
    Label3 = label("Label3", "For intermediary density values, L = 0.5");
    Label4 = label("Label4", "L Value ?");
    LValueEdit = new QLineEdit(GroupBox1);
    LValueEdit->setObjectName("LValueEdit");
    Label4->setBuddy(LValueEdit);
    // Any text is taken, and one that is no number ("0,5") gives 0: the value
    // itself is shown as it is typed, before OK computes with it.
    Label5 = label("Label5", "");
    // Room for a long value such as "L = -0.00123" is kept from the start, so the grid does not
    // shift as the echoed value grows or shrinks.
    Label5->setMinimumWidth(Label5->fontMetrics().horizontalAdvance("L = -0.00123"));

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(Label2, 1, 0, 1, 3);
    grid->addWidget(Label3, 2, 0, 1, 3);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(LValueEdit, 3, 1);
    grid->addWidget(Label5, 3, 2);

    BitBtn1 = MakeOkButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(LValueEdit, &QLineEdit::textChanged, this, &TLValueForm::LValueEditChange);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Run once by hand so that LFactor and Label5 agree with the box's text before any edit is
    // made.
    LValueEditChange();
}

void TLValueForm::LValueEditChange()
{
    // LFactor is rewritten at every keystroke. The value read after the dialog closes is the one
    // parsed from the text last in the box, whether it was closed by OK or by the close box.
    LFactor = LenientReal(LValueEdit->text().toStdString());
    // TypedValueText adds 0.0, so a typed "-0" is echoed as "L = 0".
    Label5->setText("L = " + TypedValueText(LFactor));
}
