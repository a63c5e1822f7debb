#include "Diagindicestreatment.h"

#include "Mainwindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TDiagTreatmentForm* DiagTreatmentForm = nullptr;

namespace {
// Index code chosen by each radio button, by button number. Here the numbers
// happen to be the codes; the other two dialogs number theirs differently.
constexpr int32_t Code[TDiagTreatmentForm::Buttons + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// The codes this dialog offers: a click clears all the others among them.
constexpr int FirstCode = 1, LastCode = 10;
}  // namespace

TDiagTreatmentForm::TDiagTreatmentForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("DiagTreatmentForm");
    setWindowTitle(" Landsat ETM Treatments");
    resize(543, 559);

    auto group = [this](const char* name, const char* caption) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(name);
        return box;
    };
    auto radio = [this](int number, const char* caption, QGroupBox* owner) {
        auto* button = new QRadioButton(QString::fromUtf8(caption), owner);
        button->setObjectName(QString("RadioButton%1").arg(number));
        // The handlers do the checking, across all the group boxes.
        button->setAutoExclusive(false);
        FButtons[number] = button;
        return button;
    };
    auto label = [](const char* name, const char* text, QGroupBox* owner) {
        auto* l = new QLabel(text, owner);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    GroupBox1 = group("GroupBox1", " Soil Brightness Indices ");
    RadioButton1 = radio(1, " Tasseled Cap Transformation Brightness Index BI", GroupBox1);
    Label1 = label("Label1", "BI = 0.3037 TM1 + 0.2793 TM2 + 0.3279 TM3 + 0.3406 TM4 + 0.5082 TM5 + 0.1863 TM7",
                   GroupBox1);
    RadioButton2 = radio(2, " Brigthness ", GroupBox1);
    Label2 = label("Label2", "B = sqrt [(TM3 * TM3) + (TM4 * TM4)]", GroupBox1);
    RadioButton3 = radio(3, " Soil Brigthness Index ", GroupBox1);
    Label3 = label("Label3", "SBI = sqrt ( [(TM2 * TM2) + (TM3 * TM3) + (TM4 * TM4)] / 3)", GroupBox1);
    auto* soil = new QGridLayout(GroupBox1);
    soil->addWidget(RadioButton1, 0, 0, 1, 2);
    soil->addWidget(Label1, 1, 0, 1, 2);
    soil->addWidget(RadioButton2, 2, 0);
    soil->addWidget(Label2, 2, 1);
    soil->addWidget(RadioButton3, 3, 0);
    soil->addWidget(Label3, 3, 1);
    soil->setColumnStretch(1, 1);
    Label1->setIndent(20);

    GroupBox2 = group("GroupBox2", " Vegetation Indices ");
    RadioButton8 = radio(8, "Difference Vegetation Index DVI = TM4 - TM3        ", GroupBox2);
    RadioButton5 = radio(5, " Ratio Vegetation Index (or Simple Ratio SR)  RVI = TM4 / TM3", GroupBox2);
    RadioButton6 = radio(6, " Normalized Difference Vegetation Index  NDVI = (TM4 -TM3) / (TM4 + TM3)", GroupBox2);
    RadioButton7 =
        radio(7, " Soil Adjusted Vegetation Index SAVI = [(TM4 - TM3) / (TM4 + TM3 + L)] * (1 + L)", GroupBox2);
    RadioButton9 = radio(9, "Normalized Difference Water Index  NDWI = (TM4  - TM5) / (TM4 + TM5)", GroupBox2);
    auto* vegetation = new QVBoxLayout(GroupBox2);
    for (QRadioButton* button : {RadioButton8, RadioButton5, RadioButton6, RadioButton7, RadioButton9})
        vegetation->addWidget(button);

    GroupBox3 = group("GroupBox3", " Color Index ");
    RadioButton4 = radio(4, " CI = (TM3 - TM2) / (TM3 + TM2)", GroupBox3);
    (new QVBoxLayout(GroupBox3))->addWidget(RadioButton4);

    GroupBox4 = group("GroupBox4", " Urban Index ");
    RadioButton10 =
        radio(10, "Normalized Difference Built-up Index  NDBI = (TM5 - TM4) / (TM5 + TM4)", GroupBox4);
    (new QVBoxLayout(GroupBox4))->addWidget(RadioButton10);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), " Return", this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* box : {GroupBox1, GroupBox2, GroupBox3, GroupBox4}) layout->addWidget(box);
    layout->addStretch();
    layout->addLayout(buttons);

    void (TDiagTreatmentForm::*const handlers[Buttons + 1])() = {
        nullptr,
        &TDiagTreatmentForm::RadioButton1Click, &TDiagTreatmentForm::RadioButton2Click,
        &TDiagTreatmentForm::RadioButton3Click, &TDiagTreatmentForm::RadioButton4Click,
        &TDiagTreatmentForm::RadioButton5Click, &TDiagTreatmentForm::RadioButton6Click,
        &TDiagTreatmentForm::RadioButton7Click, &TDiagTreatmentForm::RadioButton8Click,
        &TDiagTreatmentForm::RadioButton9Click, &TDiagTreatmentForm::RadioButton10Click};
    for (int number = 1; number <= Buttons; ++number)
        connect(FButtons[number], &QRadioButton::clicked, this, handlers[number]);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TDiagTreatmentForm::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiagTreatmentForm::Choose(int button)
{
    for (int code = FirstCode; code <= LastCode; ++code) IndexSelected[code] = code == Code[button] ? 1 : 0;
    // One choice in the whole dialog, whatever group box it sits in.
    for (int number = 1; number <= Buttons; ++number) FButtons[number]->setChecked(number == button);
}

void TDiagTreatmentForm::ClearChoices()
{
    for (int number = 1; number <= Buttons; ++number) FButtons[number]->setChecked(false);
}

void TDiagTreatmentForm::RadioButton1Click() { Choose(1); }
void TDiagTreatmentForm::RadioButton2Click() { Choose(2); }
void TDiagTreatmentForm::RadioButton3Click() { Choose(3); }
void TDiagTreatmentForm::RadioButton4Click() { Choose(4); }
void TDiagTreatmentForm::RadioButton5Click() { Choose(5); }
void TDiagTreatmentForm::RadioButton6Click() { Choose(6); }
void TDiagTreatmentForm::RadioButton7Click() { Choose(7); }
void TDiagTreatmentForm::RadioButton8Click() { Choose(8); }
void TDiagTreatmentForm::RadioButton9Click() { Choose(9); }
void TDiagTreatmentForm::RadioButton10Click() { Choose(10); }

void TDiagTreatmentForm::BitBtn2Click()
{
    if (MainForm) MainForm->LandsatIndexCancelled = true;
}

void TDiagTreatmentForm::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
