#include "Diagspot1treatment.h"

TDiagSpotForm1* DiagSpotForm1 = nullptr;

TDiagSpotForm1::TDiagSpotForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName("DiagSpotForm1");
    setWindowTitle(" SPOT4 and SPOT5 Treatments");
    resize(558, 521);
}
