#pragma once

#include <QDialog>

class TEnglishInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnglishInfoForm(QWidget* parent = nullptr);
};

extern TEnglishInfoForm* EnglishInfoForm;
