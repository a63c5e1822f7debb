// Which IKONOS bands (MS1 to MS4) to open. The choice goes into
// SPOT1Form->BandSelected, which Open reads for every SPOT and IKONOS family.
#pragma once

#include "Bandselect.h"

class QGroupBox;

class TIkonosForm2 : public TBandSelectForm {
    Q_OBJECT
public:
    // OK records into `selected` (the array the SPOT and IKONOS dialogs share,
    // entry k for band k); `returned` is set when the user presses Return.
    explicit TIkonosForm2(int32_t* selected = nullptr, bool* returned = nullptr, QWidget* parent = nullptr);

    // Group box k is band k (1..4); it holds RadioButton(2k-1) "Select" and
    // RadioButton(2k) "Cancel".
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox4;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;

    static constexpr int Bands = 4;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
};

extern TIkonosForm2* IkonosForm2;
