// Which SPOT 4/5 bands (1 to 3 and the mid-infrared band) to open. The
// choice goes into SPOT1Form->BandSelected, which Open reads for every SPOT
// and IKONOS family.
#pragma once

#include "Bandselect.h"

class QGroupBox;
class QLabel;

class TSPOT5Form : public TBandSelectForm {
    Q_OBJECT
public:
    // OK records into `selected` (the array the SPOT families share, entry k
    // for band k); `returned` is set when the user presses Return.
    explicit TSPOT5Form(int32_t* selected = nullptr, bool* returned = nullptr, QWidget* parent = nullptr);

    // Group box k is band k (1..4); it holds RadioButton(2k-1) "Select" and
    // RadioButton(2k) "Cancel". GroupBox5 holds the resolution notes.
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QGroupBox* GroupBox4;
    QGroupBox* GroupBox5;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;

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

extern TSPOT5Form* SPOT5Form;
