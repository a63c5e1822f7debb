// What the program does, in French.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFrenchInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TFrenchInfoForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;  // OK

public slots:
    void BitBtn1Click();
};

extern TFrenchInfoForm* FrenchInfoForm;
