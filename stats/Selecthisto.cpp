#include "Selecthisto.h"

TSelectHistoForm* SelectHistoForm = nullptr;

TSelectHistoForm::TSelectHistoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SelectHistoForm");
    setWindowTitle(" Select Histogram");
    resize(233, 173);
}
