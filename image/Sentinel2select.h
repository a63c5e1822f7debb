// Which Sentinel-2 MSI bands (B1 to B12, without B9 and B10) to open. Band k
// of the dialog is slot k of the set: B1..B8 are slots 1..8, B8A 9, B11 10
// and B12 11.
#pragma once

#include "Bands.h"
#include "Bandselect.h"

#include <cstdint>

class QGroupBox;
class QLabel;

class TSentinel2Form : public TBandSelectForm {
    Q_OBJECT
public:
    // `returned` is set when the user presses Return.
    explicit TSentinel2Form(bool* returned = nullptr, QWidget* parent = nullptr);

    // Group box k is band k (1..11); it holds RadioButton(2k-1) "Select" and
    // RadioButton(2k) "Cancel". GroupBox12 holds the resolution notes.
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox5;
    QGroupBox* GroupBox6;
    QGroupBox* GroupBox7;
    QGroupBox* GroupBox8;
    QGroupBox* GroupBox9;
    QGroupBox* GroupBox10;
    QGroupBox* GroupBox11;
    QGroupBox* GroupBox12;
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
    QRadioButton* RadioButton15;
    QRadioButton* RadioButton16;
    QRadioButton* RadioButton17;
    QRadioButton* RadioButton18;
    QRadioButton* RadioButton19;
    QRadioButton* RadioButton20;
    QRadioButton* RadioButton21;
    QRadioButton* RadioButton22;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;

    // Entry k = 1 when band k is to be opened (entries 1..11; 0 unused). OK
    // only sets entries; the caller clears them before showing the dialog.
    int32_t BandSelected[MaxBandSlots] = {};

    static constexpr int Bands = 11;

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
    void RadioButton15Click();
    void RadioButton16Click();
    void RadioButton17Click();
    void RadioButton18Click();
    void RadioButton19Click();
    void RadioButton20Click();
    void RadioButton21Click();
    void RadioButton22Click();
};

extern TSentinel2Form* Sentinel2Form;
