#pragma once

#include <QDialog>

class TDiagIkonosTreatmentForm : public QDialog {
    Q_OBJECT
public:
    explicit TDiagIkonosTreatmentForm(QWidget* parent = nullptr);
};

extern TDiagIkonosTreatmentForm* DiagIkonosTreatmentForm;
