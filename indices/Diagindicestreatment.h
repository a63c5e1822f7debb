// The index dialog for Landsat TM. Its IndexSelected array is where every
// index dialog records the chosen index and where ComputeIndex reads it.
#pragma once

#include "Indexchoice.h"

#include <cstdint>

class QGroupBox;
class QLabel;

class TDiagTreatmentForm : public TIndexChoiceForm {
    Q_OBJECT
public:
    // `cancelled` is set when the user presses Return.
    explicit TDiagTreatmentForm(bool* cancelled = nullptr, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // soil brightness: RadioButton1..3 and the formulas Label1..3
    QGroupBox* GroupBox2;  // vegetation: RadioButton8, 5, 6, 7, 9
    QGroupBox* GroupBox3;  // colour: RadioButton4
    QGroupBox* GroupBox4;  // urban: RadioButton10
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
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

    // Entry k = 1 when index code k (1 BI .. 10 NDBI) is chosen; entry 0 unused.
    int32_t IndexSelected[IndexCount + 1] = {};

    static constexpr int Buttons = 10;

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
};

extern TDiagTreatmentForm* DiagTreatmentForm;
