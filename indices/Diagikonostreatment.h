// The index dialog for SPOT 1/2/3 and IKONOS. The choice goes into
// DiagTreatmentForm->IndexSelected, the one array ComputeIndex reads.
#pragma once

#include "Indexchoice.h"

class QGroupBox;

class TDiagIkonosTreatmentForm : public TIndexChoiceForm {
    Q_OBJECT
public:
    // A click records into `selected` (the array the index dialogs
    // share, entry k for code k); `cancelled` is set by Return.
    explicit TDiagIkonosTreatmentForm(int32_t* selected = nullptr, bool* cancelled = nullptr,
                                      QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // soil brightness: RadioButton1, 2
    QGroupBox* GroupBox2;  // vegetation: RadioButton3, 4, 5, 6
    QGroupBox* GroupBox3;  // colour: RadioButton7
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;

    static constexpr int Buttons = 7;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
};

extern TDiagIkonosTreatmentForm* DiagIkonosTreatmentForm;
