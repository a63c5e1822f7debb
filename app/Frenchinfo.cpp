#include "Frenchinfo.h"

TFrenchInfoForm* FrenchInfoForm = nullptr;

TFrenchInfoForm::TFrenchInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrenchInfoForm");
    setWindowTitle(" Info");
    resize(239, 397);
}
