// Which SPOT 1/2/3 bands (XS1 to XS3) to open. Its BandSelected array serves
// the SPOT 4/5 and IKONOS dialogs as well.
#pragma once

#include "Bandselect.h"

#include <cstdint>

class QGroupBox;

class TSPOT1Form : public TBandSelectForm {
    Q_OBJECT
public:
    // `returned` is set when the user presses Return.
    explicit TSPOT1Form(bool* returned = nullptr, QWidget* parent = nullptr);

    // Group box k is band k; it holds RadioButton(2k-1) "Select" and
    // RadioButton(2k) "Cancel".
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;

    // Entry k = 1 when band k is to be opened (entries 1..4; 0 unused), for
    // the SPOT 1/2/3, SPOT 4/5 and IKONOS families alike. OK only sets
    // entries; the caller clears them before showing a band dialog.
    int32_t BandSelected[6] = {};

    static constexpr int Bands = 3;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
};

extern TSPOT1Form* SPOT1Form;
