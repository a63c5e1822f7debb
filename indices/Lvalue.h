#pragma once

#include <QDialog>

class TLValueForm : public QDialog {
    Q_OBJECT
public:
    explicit TLValueForm(QWidget* parent = nullptr);
};

extern TLValueForm* LValueForm;
