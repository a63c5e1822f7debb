// Which Landsat 8/9 OLI bands (1 to 7) to open.
#pragma once

#include "Bands.h"
#include "Bandselect.h"

#include <cstdint>

class QGroupBox;

class TOliForm : public TBandSelectForm {
    Q_OBJECT
public:
    // `returned` is set when the user presses Return.
    explicit TOliForm(bool* returned = nullptr, QWidget* parent = nullptr);

    // Group box k is band k; it holds RadioButton(2k-1) "Select" and
    // RadioButton(2k) "Cancel".
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox5;
    QGroupBox* GroupBox6;
    QGroupBox* GroupBox7;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QRadioButton* RadioButton9;
    QRadioButton* RadioButton10;
    QRadioButton* RadioButton11;
    QRadioButton* RadioButton12;
    QRadioButton* RadioButton13;
    QRadioButton* RadioButton14;

    // Entry k = 1 when band k is to be opened (entries 1..7; 0 unused). OK
    // only sets entries; the caller clears them before showing the dialog.
    int32_t BandSelected[MaxBandSlots] = {};

    static constexpr int Bands = 7;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void RadioButton11Click();
    void RadioButton12Click();
    void RadioButton13Click();
    void RadioButton14Click();
};

extern TOliForm* OliForm;
