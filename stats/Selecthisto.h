// The small question before a histogram: the current input band or the index image.
#pragma once

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;

class TSelectHistoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectHistoForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;  // Images In
    QRadioButton* RadioButton2;  // Index Image
    QPushButton* BitBtn1;        // OK

    // 0 until a choice is made, then 1 (the current input band) or 2 (the
    // index image); kept, like the buttons, from one histogram to the next.
    // Anything but 1 means the index image.
    int32_t HistoSource = 0;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
};

extern TSelectHistoForm* SelectHistoForm;
