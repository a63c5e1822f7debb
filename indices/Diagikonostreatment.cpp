#include "Diagikonostreatment.h"

TDiagIkonosTreatmentForm* DiagIkonosTreatmentForm = nullptr;

TDiagIkonosTreatmentForm::TDiagIkonosTreatmentForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("DiagIkonosTreatmentForm");
    setWindowTitle(" SPOT1, SPOT2, SPOT3 and IKONOS Treatments");
    resize(560, 407);
}
