/*
 * Builds the dialog that asks which image to take a histogram of: two radio buttons in a group box
 * and an OK button that only accepts. The click handlers check one button, uncheck the other and
 * store 1 or 2 in HistoSource, which is read once the dialog has closed.
 */
#include "Selecthisto.h"

#include "Toolkit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

// Null until a dialog is created and assigned to it.
TSelectHistoForm* SelectHistoForm = nullptr;

TSelectHistoForm::TSelectHistoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SelectHistoForm");
    setWindowTitle(" Select Histogram");
    resize(233, 173);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(16, 12, 201, 105);

    // Each button is placed at the same left edge inside GroupBox1, and only its top differs.
    auto radio = [&](const char* name, const QString& caption, int top) {
        auto* button = new QRadioButton(caption, GroupBox1);
        button->setObjectName(name);
        // The handlers do the checking: neither button is checked until the
        // user picks one, and a pick stays until the other one is clicked.
        button->setAutoExclusive(false);
        button->setGeometry(24, top, 160, 24);
        return button;
    };
    RadioButton1 = radio("RadioButton1", "Images In", 22);
    RadioButton2 = radio("RadioButton2", "Index Image", 60);

    BitBtn1 = MakeOkButton(this);
    BitBtn1->setGeometry(79, 132, 75, 25);

    connect(RadioButton1, &QRadioButton::clicked, this, &TSelectHistoForm::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TSelectHistoForm::RadioButton2Click);
    // OK asks for no choice, so accepting before any pick leaves HistoSource at 0, which is read
    // as the index image.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TSelectHistoForm::RadioButton1Click()
{
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    // The value 1 is the only one that selects the current input band.
    HistoSource = 1;
}

void TSelectHistoForm::RadioButton2Click()
{
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(true);
    HistoSource = 2;
}
