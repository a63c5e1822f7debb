#include "Spot1select.h"

#include "Mainwindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TSPOT1Form* SPOT1Form = nullptr;

TSPOT1Form::TSPOT1Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("SPOT1Form");
    setWindowTitle(" SPOT 1, SPOT 2, SPOT 3");

    static const char* const Captions[Bands + 1] = {
        nullptr,
        " Band XS1 [Green] (0.50 - 0.59 µm) ",
        " Band XS2 [Red] (0.61 - 0.68 µm) ",
        " Band XS3 [Near-InfraRed] (0.78 - 0.89 µm) ",
    };
    QGroupBox** const groups[Bands + 1] = {nullptr, &GroupBox1, &GroupBox2, &GroupBox3};
    QRadioButton** const radios[2 * Bands + 1] = {nullptr,       &RadioButton1, &RadioButton2, &RadioButton3,
                                                  &RadioButton4, &RadioButton5, &RadioButton6};
    void (TSPOT1Form::*const handlers[2 * Bands + 1])() = {
        nullptr,
        &TSPOT1Form::RadioButton1Click, &TSPOT1Form::RadioButton2Click, &TSPOT1Form::RadioButton3Click,
        &TSPOT1Form::RadioButton4Click, &TSPOT1Form::RadioButton5Click, &TSPOT1Form::RadioButton6Click};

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

    connect(BitBtn1, &QPushButton::clicked, this, &TSPOT1Form::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TSPOT1Form::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TSPOT1Form::Choose(int band, bool select)
{
    FSelect[band]->setChecked(select);
    FCancel[band]->setChecked(!select);
}

void TSPOT1Form::RadioButton1Click() { Choose(1, true); }
void TSPOT1Form::RadioButton2Click() { Choose(1, false); }
void TSPOT1Form::RadioButton3Click() { Choose(2, true); }
void TSPOT1Form::RadioButton4Click() { Choose(2, false); }
void TSPOT1Form::RadioButton5Click() { Choose(3, true); }
void TSPOT1Form::RadioButton6Click() { Choose(3, false); }

void TSPOT1Form::BitBtn1Click()
{
    for (int band = 1; band <= Bands; ++band)
        if (FSelect[band]->isChecked()) BandSelected[band] = 1;
    // The next Open starts from no choice at all.
    for (int band = 1; band <= Bands; ++band) {
        FSelect[band]->setChecked(false);
        FCancel[band]->setChecked(false);
    }
}

void TSPOT1Form::BitBtn2Click()
{
    if (MainForm) MainForm->Spot1Returned = true;
}

void TSPOT1Form::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
