#include "Landsatselect.h"

#include "Mainwindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TLandsatForm* LandsatForm = nullptr;

TLandsatForm::TLandsatForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("LandsatForm");
    setWindowTitle(" Landsat Type");

    static const char* const Captions[Bands + 1] = {
        nullptr,
        " Band 1 [Blue]  (0.45 - 0.50 µm) ",
        " Band 2 [Green] (0.52 - 0.60 µm) ",
        " Band 3 [Red] (0.63 - 0.69 µm) ",
        " Band 4 [Near-InfraRed] (0.75 - 0.90 µm) ",
        " Band 5 [Mid-InfraRed] (1.50 - 1.70 µm) ",
        "Band 6 [Thermic] (10.4 - 12.5 µm) ",
        " Band 7 [Far-InfraRed] (2.08 - 2.35 µm)  ",
    };
    QGroupBox** const groups[Bands + 1] = {nullptr,    &GroupBox1, &GroupBox2, &GroupBox3,
                                           &GroupBox4, &GroupBox5, &GroupBox6, &GroupBox7};
    QRadioButton** const radios[2 * Bands + 1] = {
        nullptr,        &RadioButton1,  &RadioButton2,  &RadioButton3,  &RadioButton4,
        &RadioButton5,  &RadioButton6,  &RadioButton7,  &RadioButton8,  &RadioButton9,
        &RadioButton10, &RadioButton11, &RadioButton12, &RadioButton13, &RadioButton14};
    void (TLandsatForm::*const handlers[2 * Bands + 1])() = {
        nullptr,
        &TLandsatForm::RadioButton1Click,  &TLandsatForm::RadioButton2Click,  &TLandsatForm::RadioButton3Click,
        &TLandsatForm::RadioButton4Click,  &TLandsatForm::RadioButton5Click,  &TLandsatForm::RadioButton6Click,
        &TLandsatForm::RadioButton7Click,  &TLandsatForm::RadioButton8Click,  &TLandsatForm::RadioButton9Click,
        &TLandsatForm::RadioButton10Click, &TLandsatForm::RadioButton11Click, &TLandsatForm::RadioButton12Click,
        &TLandsatForm::RadioButton13Click, &TLandsatForm::RadioButton14Click};

    auto* layout = new QVBoxLayout(this);
    for (int band = 1; band <= Bands; ++band) {
        auto* group = new QGroupBox(QString::fromUtf8(Captions[band]), this);
        group->setObjectName(QString("GroupBox%1").arg(band));
        *groups[band] = group;
        auto* row = new QHBoxLayout(group);
        for (int number : {2 * band - 1, 2 * band}) {
            auto* radio = new QRadioButton(number % 2 ? "Select" : "Cancel", group);
            radio->setObjectName(QString("RadioButton%1").arg(number));
            // The handlers do the checking: a band may have neither choice.
            radio->setAutoExclusive(false);
            row->addWidget(radio);
            *radios[number] = radio;
            connect(radio, &QRadioButton::clicked, this, handlers[number]);
        }
        FSelect[band] = *radios[2 * band - 1];
        FCancel[band] = *radios[2 * band];
        layout->addWidget(group);
    }

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), " Return", this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TLandsatForm::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TLandsatForm::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TLandsatForm::Choose(int band, bool select)
{
    FSelect[band]->setChecked(select);
    FCancel[band]->setChecked(!select);
}

void TLandsatForm::RadioButton1Click() { Choose(1, true); }
void TLandsatForm::RadioButton2Click() { Choose(1, false); }
void TLandsatForm::RadioButton3Click() { Choose(2, true); }
void TLandsatForm::RadioButton4Click() { Choose(2, false); }
void TLandsatForm::RadioButton5Click() { Choose(3, true); }
void TLandsatForm::RadioButton6Click() { Choose(3, false); }
void TLandsatForm::RadioButton7Click() { Choose(4, true); }
void TLandsatForm::RadioButton8Click() { Choose(4, false); }
void TLandsatForm::RadioButton9Click() { Choose(5, true); }
void TLandsatForm::RadioButton10Click() { Choose(5, false); }
void TLandsatForm::RadioButton11Click() { Choose(6, true); }
void TLandsatForm::RadioButton12Click() { Choose(6, false); }
void TLandsatForm::RadioButton13Click() { Choose(7, true); }
void TLandsatForm::RadioButton14Click() { Choose(7, false); }

void TLandsatForm::BitBtn1Click()
{
    for (int band = 1; band <= Bands; ++band)
        if (FSelect[band]->isChecked()) BandSelected[band] = 1;
    // The next Open starts from no choice at all.
    for (int band = 1; band <= Bands; ++band) {
        FSelect[band]->setChecked(false);
        FCancel[band]->setChecked(false);
    }
}

void TLandsatForm::BitBtn2Click()
{
    if (MainForm) MainForm->LandsatReturned = true;
}

void TLandsatForm::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
