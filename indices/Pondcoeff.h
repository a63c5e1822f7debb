// The NDVI weighting coefficient c of the red band, asked by ComputeIndex
// while it works on the NDVI.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TPondCoeffForm : public QDialog {
    Q_OBJECT
public:
    explicit TPondCoeffForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // the adaptive formula and the two choices
    QLabel* Label1;
    QRadioButton* RadioButton1;  // "Using the coefficient 0.801"
    QRadioButton* RadioButton2;  // "Other Coefficient"
    QGroupBox* GroupBox2;        // shown once "Other Coefficient" is chosen
    QLabel* Label2;
    QLineEdit* CoeffEdit;
    QLabel* Label3;        // beside the box: "c = 0.8", the value OK hands on
    QPushButton* BitBtn1;  // OK

    // c; the plain NDVI (1) until the user gives another, then the last
    // value for the whole run. A first OK must not give c = 0, which makes
    // every pixel (N - 0) / (N + 0) = 1: a uniform image.
    double Coefficient = 1;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void CoeffEditChange();
    void BitBtn1Click();

private:
    void ShowCoefficient();
};

extern TPondCoeffForm* PondCoeffForm;
