// The index dialog for SPOT 1/2/3 and IKONOS. The choice goes into
// DiagTreatmentForm->IndexSelected, the one array ComputeIndex reads.
#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

class TDiagIkonosTreatmentForm : public QDialog {
    Q_OBJECT
public:
    explicit TDiagIkonosTreatmentForm(QWidget* parent = nullptr);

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
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Return

    // Unchecks every radio button, so that a showing starts with no choice.
    void ClearChoices();

    static constexpr int Buttons = 7;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int button);
    QRadioButton* FButtons[Buttons + 1] = {};  // by number, entry 0 unused
};

extern TDiagIkonosTreatmentForm* DiagIkonosTreatmentForm;
