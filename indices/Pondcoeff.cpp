#include "Pondcoeff.h"

TPondCoeffForm* PondCoeffForm = nullptr;

TPondCoeffForm::TPondCoeffForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("PondCoeffForm");
    setWindowTitle(" NDVI Pond. Coeff.");
    resize(235, 283);
}
