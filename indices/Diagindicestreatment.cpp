#include "Diagindicestreatment.h"

TDiagTreatmentForm* DiagTreatmentForm = nullptr;

TDiagTreatmentForm::TDiagTreatmentForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("DiagTreatmentForm");
    setWindowTitle(" Landsat ETM Treatments");
    resize(543, 559);
}
