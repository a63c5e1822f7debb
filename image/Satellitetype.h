#pragma once

#include <QDialog>

class TSatTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit TSatTypeForm(QWidget* parent = nullptr);
};

extern TSatTypeForm* SatTypeForm;
