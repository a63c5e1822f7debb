// What the program does, in Spanish.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TSpanishInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSpanishInfoForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;  // OK

public slots:
    void BitBtn1Click();
};

extern TSpanishInfoForm* SpanishInfoForm;
