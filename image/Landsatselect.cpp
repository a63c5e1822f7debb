#include "Landsatselect.h"

TLandsatForm* LandsatForm = nullptr;

TLandsatForm::TLandsatForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("LandsatForm");
    setWindowTitle(" Landsat Type");
}
