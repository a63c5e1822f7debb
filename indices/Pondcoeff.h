#pragma once

#include <QDialog>

class TPondCoeffForm : public QDialog {
    Q_OBJECT
public:
    explicit TPondCoeffForm(QWidget* parent = nullptr);
};

extern TPondCoeffForm* PondCoeffForm;
