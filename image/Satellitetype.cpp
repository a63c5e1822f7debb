#include "Satellitetype.h"

TSatTypeForm* SatTypeForm = nullptr;

TSatTypeForm::TSatTypeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SatTypeForm");
    setWindowTitle(" Satellite Types");
}
