#include "Diagikonostreatment.h"

#include "Diagindicestreatment.h"
#include "Mainwindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdint>

TDiagIkonosTreatmentForm* DiagIkonosTreatmentForm = nullptr;

namespace {
struct TChoice {
    int Group;  // 1..3, top to bottom
    int Button;
    const char* Caption;
    int32_t Code;
};
// Top to bottom. The code follows the index, not the button's number.
const TChoice Choices[TDiagIkonosTreatmentForm::Buttons] = {
    {1, 1, "Brightness B = sqrt[(Red × Red) + (Near-InfraRed × Near-InfraRed)]", 2},
    {1, 2,
     "Soil Brightness Index SBI = sqrt[(Green ×  Green) + (Red ×  Red) + (Near-InfraRed ×  Near-InfraRed)] ", 3},
    {2, 3, "Difference Vegetation Index DVI = Near-InfraRed - Red", 8},
    {2, 4, "Ratio Vegetation Index (or Simple Ratio SR) RVI = Near-InfraRed / Red", 5},
    {2, 5, "Normalized Difference Vegetation Index NDVI = (Near-InfraRed - Red) / (Near-InfraRed + Red)", 6},
    {2, 6,
     "Soil Adjusted Vegetation Index SAVI =[(Near-InfraRed - Red) / (Near-InfraRed + Red + L)] ×  [1 + L]", 7},
    {3, 7, "CI = (Red - Green) / (Red + Green)", 4},
};
// The codes this dialog offers: a click clears all the others among them.
constexpr int FirstCode = 2, LastCode = 8;
}  // namespace

TDiagIkonosTreatmentForm::TDiagIkonosTreatmentForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("DiagIkonosTreatmentForm");
    setWindowTitle(" SPOT1, SPOT2, SPOT3 and IKONOS Treatments");
    resize(560, 407);

    QGroupBox** const groups[] = {nullptr, &GroupBox1, &GroupBox2, &GroupBox3};
    const char* const groupCaptions[] = {nullptr, " Soil Brightness Indices ", " Vegetation Indices ", " Color Index "};
    QRadioButton** const members[Buttons + 1] = {nullptr,       &RadioButton1, &RadioButton2, &RadioButton3,
                                                 &RadioButton4, &RadioButton5, &RadioButton6, &RadioButton7};
    void (TDiagIkonosTreatmentForm::*const handlers[Buttons + 1])() = {
        nullptr,
        &TDiagIkonosTreatmentForm::RadioButton1Click, &TDiagIkonosTreatmentForm::RadioButton2Click,
        &TDiagIkonosTreatmentForm::RadioButton3Click, &TDiagIkonosTreatmentForm::RadioButton4Click,
        &TDiagIkonosTreatmentForm::RadioButton5Click, &TDiagIkonosTreatmentForm::RadioButton6Click,
        &TDiagIkonosTreatmentForm::RadioButton7Click};

    auto* layout = new QVBoxLayout(this);
    for (int g = 1; g <= 3; ++g) {
        auto* box = new QGroupBox(groupCaptions[g], this);
        box->setObjectName(QString("GroupBox%1").arg(g));
        *groups[g] = box;
        layout->addWidget(box);
        auto* column = new QVBoxLayout(box);
        for (const TChoice& choice : Choices) {
            if (choice.Group != g) continue;
            auto* button = new QRadioButton(QString::fromUtf8(choice.Caption), box);
            button->setObjectName(QString("RadioButton%1").arg(choice.Button));
            // The handlers do the checking, across all the group boxes.
            button->setAutoExclusive(false);
            column->addWidget(button);
            *members[choice.Button] = button;
            FButtons[choice.Button] = button;
            connect(button, &QRadioButton::clicked, this, handlers[choice.Button]);
        }
    }

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Return", this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TDiagIkonosTreatmentForm::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiagIkonosTreatmentForm::Choose(int button)
{
    int32_t code = 0;
    for (const TChoice& choice : Choices)
        if (choice.Button == button) code = choice.Code;
    // The one array ComputeIndex reads lives in the Landsat dialog.
    if (DiagTreatmentForm)
        for (int k = FirstCode; k <= LastCode; ++k) DiagTreatmentForm->IndexSelected[k] = k == code ? 1 : 0;
    for (int number = 1; number <= Buttons; ++number) FButtons[number]->setChecked(number == button);
}

void TDiagIkonosTreatmentForm::ClearChoices()
{
    for (int number = 1; number <= Buttons; ++number) FButtons[number]->setChecked(false);
}

void TDiagIkonosTreatmentForm::RadioButton1Click() { Choose(1); }
void TDiagIkonosTreatmentForm::RadioButton2Click() { Choose(2); }
void TDiagIkonosTreatmentForm::RadioButton3Click() { Choose(3); }
void TDiagIkonosTreatmentForm::RadioButton4Click() { Choose(4); }
void TDiagIkonosTreatmentForm::RadioButton5Click() { Choose(5); }
void TDiagIkonosTreatmentForm::RadioButton6Click() { Choose(6); }
void TDiagIkonosTreatmentForm::RadioButton7Click() { Choose(7); }

void TDiagIkonosTreatmentForm::BitBtn2Click()
{
    if (MainForm) MainForm->IkonosIndexCancelled = true;
}

void TDiagIkonosTreatmentForm::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
