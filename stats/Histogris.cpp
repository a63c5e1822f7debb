#include "Histogris.h"

THistoGrisForm* HistoGrisForm = nullptr;

THistoGrisForm::THistoGrisForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("HistoGrisForm");
    setWindowTitle(" HISTOGRAM");
    resize(301, 379);
}
