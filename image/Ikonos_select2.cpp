#include "Ikonos_select2.h"

#include "Mainwindow.h"
#include "Spot1select.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TIkonosForm2* IkonosForm2 = nullptr;

TIkonosForm2::TIkonosForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName("IkonosForm2");
    setWindowTitle(" IKONOS");

    static const char* const Captions[Bands + 1] = {
        nullptr,
        " BAND MS1 [Blue] [0.445-0.56 µm)  ",
        " BAND MS2 [Green] [0.506-0.595 µm)  ",
        " BAND MS3 [Red] [0.632-0.698 µm) ",
        " BAND MS4 [Near-InfraRed] [0.757-0.853 µm) ",
    };
    QGroupBox** const groups[Bands + 1] = {nullptr, &GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4};
    QRadioButton** const radios[2 * Bands + 1] = {nullptr,       &RadioButton1, &RadioButton2,
                                                  &RadioButton3, &RadioButton4, &RadioButton5,
                                                  &RadioButton6, &RadioButton7, &RadioButton8};
    void (TIkonosForm2::*const handlers[2 * Bands + 1])() = {
        nullptr,
        &TIkonosForm2::RadioButton1Click, &TIkonosForm2::RadioButton2Click, &TIkonosForm2::RadioButton3Click,
        &TIkonosForm2::RadioButton4Click, &TIkonosForm2::RadioButton5Click, &TIkonosForm2::RadioButton6Click,
        &TIkonosForm2::RadioButton7Click, &TIkonosForm2::RadioButton8Click};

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

    connect(BitBtn1, &QPushButton::clicked, this, &TIkonosForm2::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TIkonosForm2::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TIkonosForm2::Choose(int band, bool select)
{
    FSelect[band]->setChecked(select);
    FCancel[band]->setChecked(!select);
}

void TIkonosForm2::RadioButton1Click() { Choose(1, true); }
void TIkonosForm2::RadioButton2Click() { Choose(1, false); }
void TIkonosForm2::RadioButton3Click() { Choose(2, true); }
void TIkonosForm2::RadioButton4Click() { Choose(2, false); }
void TIkonosForm2::RadioButton5Click() { Choose(3, true); }
void TIkonosForm2::RadioButton6Click() { Choose(3, false); }
void TIkonosForm2::RadioButton7Click() { Choose(4, true); }
void TIkonosForm2::RadioButton8Click() { Choose(4, false); }

void TIkonosForm2::BitBtn1Click()
{
    if (SPOT1Form)
        for (int band = 1; band <= Bands; ++band)
            if (FSelect[band]->isChecked()) SPOT1Form->BandSelected[band] = 1;
    // The next Open starts from no choice at all.
    for (int band = 1; band <= Bands; ++band) {
        FSelect[band]->setChecked(false);
        FCancel[band]->setChecked(false);
    }
}

void TIkonosForm2::BitBtn2Click()
{
    if (MainForm) MainForm->IkonosReturned = true;
}

void TIkonosForm2::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
