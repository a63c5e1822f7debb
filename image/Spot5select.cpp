#include "Spot5select.h"

#include "Mainwindow.h"
#include "Spot1select.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TSPOT5Form* SPOT5Form = nullptr;

TSPOT5Form::TSPOT5Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("SPOT5Form");
    setWindowTitle(" SPOT 4, SPOT 5");

    static const char* const Captions[Bands + 1] = {
        nullptr,
        " BAND 1 [Green] (0.50 - 0.59 µm) ",
        " BAND 2 [Red] (0.61 - 0.68 µm) ",
        " BAND 3 [Near-InfraRed] (0.79 - 0.89 µm) ",
        " BAND MIR or SWIR [Mid-InfraRed] (1.58 - 1.75 µm) ",
    };
    QGroupBox** const groups[Bands + 1] = {nullptr, &GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4};
    QRadioButton** const radios[2 * Bands + 1] = {nullptr,       &RadioButton1, &RadioButton2,
                                                  &RadioButton3, &RadioButton4, &RadioButton5,
                                                  &RadioButton6, &RadioButton7, &RadioButton8};
    void (TSPOT5Form::*const handlers[2 * Bands + 1])() = {
        nullptr,
        &TSPOT5Form::RadioButton1Click, &TSPOT5Form::RadioButton2Click, &TSPOT5Form::RadioButton3Click,
        &TSPOT5Form::RadioButton4Click, &TSPOT5Form::RadioButton5Click, &TSPOT5Form::RadioButton6Click,
        &TSPOT5Form::RadioButton7Click, &TSPOT5Form::RadioButton8Click};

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

    GroupBox5 = new QGroupBox(this);
    GroupBox5->setObjectName("GroupBox5");
    auto* notes = new QVBoxLayout(GroupBox5);
    QLabel** const labels[] = {&Label1, &Label2, &Label3, &Label4};
    const char* const texts[] = {"SPOT 4 Resolution Band 1, 2, 3 = 20 meters",
                                 "SPOT 5 Resolution Band 1, 2, 3 = 10 meters", "SPOT 4 Resolution MIR = 20 meters",
                                 "SPOT 5 Resolution SWIR = 20 meters"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(texts[i], GroupBox5);
        label->setObjectName(QString("Label%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        notes->addWidget(label);
        *labels[i] = label;
    }
    layout->addWidget(GroupBox5);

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

    connect(BitBtn1, &QPushButton::clicked, this, &TSPOT5Form::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TSPOT5Form::BitBtn2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TSPOT5Form::Choose(int band, bool select)
{
    FSelect[band]->setChecked(select);
    FCancel[band]->setChecked(!select);
}

void TSPOT5Form::RadioButton1Click() { Choose(1, true); }
void TSPOT5Form::RadioButton2Click() { Choose(1, false); }
void TSPOT5Form::RadioButton3Click() { Choose(2, true); }
void TSPOT5Form::RadioButton4Click() { Choose(2, false); }
void TSPOT5Form::RadioButton5Click() { Choose(3, true); }
void TSPOT5Form::RadioButton6Click() { Choose(3, false); }
void TSPOT5Form::RadioButton7Click() { Choose(4, true); }
void TSPOT5Form::RadioButton8Click() { Choose(4, false); }

void TSPOT5Form::BitBtn1Click()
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

void TSPOT5Form::BitBtn2Click()
{
    if (MainForm) MainForm->Spot5Returned = true;
}

void TSPOT5Form::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the Return button does; only the window's close box
    // leaves without a word.
    if (event->matches(QKeySequence::Cancel)) {
        BitBtn2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
