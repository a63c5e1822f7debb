// What the program does, in English.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TEnglishInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnglishInfoForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;  // OK

public slots:
    void BitBtn1Click();
};

extern TEnglishInfoForm* EnglishInfoForm;
