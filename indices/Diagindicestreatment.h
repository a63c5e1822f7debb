#pragma once

#include <QDialog>

class TDiagTreatmentForm : public QDialog {
    Q_OBJECT
public:
    explicit TDiagTreatmentForm(QWidget* parent = nullptr);
};

extern TDiagTreatmentForm* DiagTreatmentForm;
