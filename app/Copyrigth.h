// The copyright notice and the licence the program is released under.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

class TCopyrigthForm : public QDialog {
    Q_OBJECT
public:
    explicit TCopyrigthForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // the copyright
    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* GroupBox2;  // the licence
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* BitBtn1;  // OK

public slots:
    void BitBtn1Click();
};

extern TCopyrigthForm* CopyrigthForm;
