// The index dialog for today's sensors, Landsat 8/9 OLI and Sentinel-2 MSI:
// one form per family, laid out as the Landsat TM dialog (all ten indices,
// button n choosing code n), its formulas written with the family's own band
// numbers. The choice goes into DiagTreatmentForm->IndexSelected, the one
// array ComputeIndex reads.
#pragma once

#include "Indexchoice.h"

#include <cstdint>

class QGroupBox;
class QLabel;

class TDiagSensorTreatmentForm : public TIndexChoiceForm {
    Q_OBJECT
public:
    // `family` is LandsatOli or Sentinel2. A click records into `selected`
    // (the array the index dialogs share, entry k for code k); `cancelled`
    // is set by Return.
    explicit TDiagSensorTreatmentForm(int32_t family, int32_t* selected = nullptr, bool* cancelled = nullptr,
                                      QWidget* parent = nullptr);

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

private:
    struct TTexts;
    TDiagSensorTreatmentForm(const TTexts& texts, int32_t* selected, bool* cancelled, QWidget* parent);
    static const TTexts& TextsOf(int32_t family);
};

extern TDiagSensorTreatmentForm* DiagOliTreatmentForm;
extern TDiagSensorTreatmentForm* DiagS2TreatmentForm;
