#pragma once

#include <QDialog>

class TFrenchInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TFrenchInfoForm(QWidget* parent = nullptr);
};

extern TFrenchInfoForm* FrenchInfoForm;
