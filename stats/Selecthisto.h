#pragma once

#include <QDialog>

class TSelectHistoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectHistoForm(QWidget* parent = nullptr);
};

extern TSelectHistoForm* SelectHistoForm;
