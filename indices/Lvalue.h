// The SAVI soil factor L, asked by ComputeIndex before it works on the SAVI.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLValueForm : public QDialog {
    Q_OBJECT
public:
    explicit TLValueForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;  // the three notes on L, top to bottom
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;  // "L Value ?"
    QLineEdit* LValueEdit;
    QLabel* Label5;        // beside the box: "L = 0.5", the value OK hands on
    QPushButton* BitBtn1;  // OK

    // L; 0 until the user types one, then the last value for the whole run.
    double LFactor = 0;

public slots:
    void LValueEditChange();
};

extern TLValueForm* LValueForm;
