// The index dialog for SPOT 4/5. The choice goes into
// DiagTreatmentForm->IndexSelected, the one array ComputeIndex reads.
#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

class TDiagSpotForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TDiagSpotForm1(QWidget* parent = nullptr);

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
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Return

    // Unchecks every radio button, so that a showing starts with no choice.
    void ClearChoices();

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
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int button);
    QRadioButton* FButtons[Buttons + 1] = {};  // by number, entry 0 unused
};

extern TDiagSpotForm1* DiagSpotForm1;
