#include "Pondcoeff.h"

#include "Rawband.h"
#include "Toolkit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TPondCoeffForm* PondCoeffForm = nullptr;

namespace {

// Shortest text that reads back as the same double: what is computed with,
// digit for digit.
QString TypedValueText(double value) { return QString::number(value + 0.0, 'g', QLocale::FloatingPointShortest); }

}  // namespace

TPondCoeffForm::TPondCoeffForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("PondCoeffForm");
    setWindowTitle(" NDVI Pond. Coeff.");
    resize(235, 283);

    GroupBox1 = new QGroupBox("NDVI Adaptive Formula ", this);
    GroupBox1->setObjectName("GroupBox1");
    Label1 = new QLabel("NDVI =  (IR - 0.801 R) / (IR + 0.801 R)", GroupBox1);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    auto radio = [this](const char* name, const char* caption) {
        auto* button = new QRadioButton(caption, GroupBox1);
        button->setObjectName(name);
        // The handlers do the checking; neither is checked at first.
        button->setAutoExclusive(false);
        return button;
    };
    RadioButton1 = radio("RadioButton1", "Using the coefficient 0.801");
    RadioButton2 = radio("RadioButton2", "Other Coefficient");
    auto* formula = new QVBoxLayout(GroupBox1);
    formula->addWidget(Label1);
    formula->addWidget(RadioButton1);
    formula->addWidget(RadioButton2);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    Label2 = new QLabel("Coeff. Value ?", GroupBox2);
    Label2->setObjectName("Label2");
    Label2->setTextFormat(Qt::PlainText);
    CoeffEdit = new QLineEdit(GroupBox2);
    CoeffEdit->setObjectName("CoeffEdit");
    Label2->setBuddy(CoeffEdit);
    // The box takes any text, and a text that is no number ("0,8") gives 0:
    // the value itself is shown as it is typed, before OK computes with it.
    Label3 = new QLabel(GroupBox2);
    Label3->setObjectName("Label3");
    Label3->setTextFormat(Qt::PlainText);
    Label3->setMinimumWidth(Label3->fontMetrics().horizontalAdvance("c = -0.00123"));
    auto* value = new QHBoxLayout(GroupBox2);
    value->addWidget(Label2);
    value->addWidget(CoeffEdit);
    value->addWidget(Label3);
    // Hiding the box must not move the OK button about.
    QSizePolicy policy = GroupBox2->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    GroupBox2->setSizePolicy(policy);
    GroupBox2->hide();

    BitBtn1 = MakeOkButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(RadioButton1, &QRadioButton::clicked, this, &TPondCoeffForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TPondCoeffForm::RadioButton2Click);
    connect(CoeffEdit, &QLineEdit::textChanged, this, &TPondCoeffForm::CoeffEditChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TPondCoeffForm::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    ShowCoefficient();
}

void TPondCoeffForm::ShowCoefficient() { Label3->setText("c = " + TypedValueText(Coefficient)); }

void TPondCoeffForm::RadioButton1Click()
{
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    Coefficient = 0.801;
    ShowCoefficient();
}

void TPondCoeffForm::RadioButton2Click()
{
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(true);
    // The plain NDVI until a value is typed; a text left from before counts
    // only once it is changed again.
    Coefficient = 1;
    ShowCoefficient();
    GroupBox2->show();
    CoeffEdit->setFocus();
}

void TPondCoeffForm::CoeffEditChange()
{
    Coefficient = LenientReal(CoeffEdit->text().toStdString());
    ShowCoefficient();
}

void TPondCoeffForm::BitBtn1Click()
{
    // The next NDVI starts from no choice; the value itself is kept.
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(false);
    GroupBox2->hide();
}
