// The index dialog for SPOT 4/5. The choice goes into
// DiagTreatmentForm->IndexSelected, the one array ComputeIndex reads.
#pragma once

#include "Indexchoice.h"

class QGroupBox;

class TDiagSpotForm1 : public TIndexChoiceForm {
    Q_OBJECT
public:
    // A click records into `selected` (the array the index dialogs
    // share, entry k for code k); `cancelled` is set by Return.
    explicit TDiagSpotForm1(int32_t* selected = nullptr, bool* cancelled = nullptr, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // soil brightness: RadioButton1, 2
    QGroupBox* GroupBox2;  // vegetation: RadioButton7, 4, 5, 6, 8
    QGroupBox* GroupBox3;  // colour: RadioButton3
    QGroupBox* GroupBox4;  // urban: RadioButton9
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QRadioButton* RadioButton9;

    static constexpr int Buttons = 9;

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
};

extern TDiagSpotForm1* DiagSpotForm1;
