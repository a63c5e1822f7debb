#include "Diagspot1treatment.h"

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

TDiagSpotForm1* DiagSpotForm1 = nullptr;

namespace {
struct TChoice {
    int Group;  // 1..4, top to bottom
    int Button;
    const char* Caption;
    int32_t Code;
};
// Top to bottom. The code follows the index, not the button's number.
const TChoice Choices[TDiagSpotForm1::Buttons] = {
    {1, 1, "Brightness  B = sqrt [(Red * Red) + (Near-InfraRed * Near-InfraRed)]", 2},
    {1, 2, "Soil Brightnes Index  SBI = sqrt[(Green * Green) + (Red * Red) + (Near-InfraRed * Near-InfraRed)]", 3},
    {2, 7, "Difference Vegetation Index DVI = Near-InfraRed - Red                      ", 8},
    {2, 4, "Ratio Vegetation Index (or Simple Ratio SR)  RVI = Near-InfraRed / Red", 5},
    {2, 5, "Normalized Difference Vegetation Index  NDVI = (Near-InfraRed -Red) / (Near-InfraRed + Red)", 6},
    {2, 6,
     "Soil Adjusted Vegetation Index SAVI = [(Near-InfraRed - Red) / (Near-InfraRed + Red + L)] × (1 + L) ", 7},
    {2, 8, "Normalized Difference Water Index  NDWI = (NIR - SWIR) / (NIR + SWIR)", 9},
    {3, 3, "CI = (Red - Green) / Red + Green)", 4},
    {4, 9, "Normalized Difference Built-up Index  NDBI = (SWIR - NIR) / (SWIR + NIR)", 10},
};
// The codes this dialog offers: a click clears all the others among them.
constexpr int FirstCode = 2, LastCode = 10;
}  // namespace

TDiagSpotForm1::TDiagSpotForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName("DiagSpotForm1");
    setWindowTitle(" SPOT4 and SPOT5 Treatments");
    resize(558, 521);

    QGroupBox** const groups[] = {nullptr, &GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4};
    const char* const groupCaptions[] = {nullptr, " Soil Brightness Index ", " Vegetation Indices ", " Color Index ",
                                         " Urban Index "};
    QRadioButton** const members[Buttons + 1] = {nullptr,       &RadioButton1, &RadioButton2,
                                                 &RadioButton3, &RadioButton4, &RadioButton5,
                                                 &RadioButton6, &RadioButton7, &RadioButton8, &RadioButton9};
    void (TDiagSpotForm1::*const handlers[Buttons + 1])() = {
        nullptr,
        &TDiagSpotForm1::RadioButton1Click, &TDiagSpotForm1::RadioButton2Click, &TDiagSpotForm1::RadioButton3Click,
        &TDiagSpotForm1::RadioButton4Click, &TDiagSpotForm1::RadioButton5Click, &TDiagSpotForm1::RadioButton6Click,
        &TDiagSpotForm1::RadioButton7Click, &TDiagSpotForm1::RadioButton8Click, &TDiagSpotForm1::RadioButton9Click};

    auto* layout = new QVBoxLayout(this);
    for (int g = 1; g <= 4; ++g) {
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
    connect(BitBtn2, &QPushButton::clicked, this, &TDiagSpotForm1::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiagSpotForm1::Choose(int button)
{
    int32_t code = 0;
    for (const TChoice& choice : Choices)
        if (choice.Button == button) code = choice.Code;
    // The one array ComputeIndex reads lives in the Landsat dialog.
    if (DiagTreatmentForm)
        for (int k = FirstCode; k <= LastCode; ++k) DiagTreatmentForm->IndexSelected[k] = k == code ? 1 : 0;
    for (int number = 1; number <= Buttons; ++number) FButtons[number]->setChecked(number == button);
}

void TDiagSpotForm1::ClearChoices()
{
    for (int number = 1; number <= Buttons; ++number) FButtons[number]->setChecked(false);
}

void TDiagSpotForm1::RadioButton1Click() { Choose(1); }
void TDiagSpotForm1::RadioButton2Click() { Choose(2); }
void TDiagSpotForm1::RadioButton3Click() { Choose(3); }
void TDiagSpotForm1::RadioButton4Click() { Choose(4); }
void TDiagSpotForm1::RadioButton5Click() { Choose(5); }
void TDiagSpotForm1::RadioButton6Click() { Choose(6); }
void TDiagSpotForm1::RadioButton7Click() { Choose(7); }
void TDiagSpotForm1::RadioButton8Click() { Choose(8); }
void TDiagSpotForm1::RadioButton9Click() { Choose(9); }

void TDiagSpotForm1::BitBtn2Click()
{
    if (MainForm) MainForm->SpotIndexCancelled = true;
}

void TDiagSpotForm1::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
