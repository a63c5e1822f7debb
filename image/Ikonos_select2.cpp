#include "Ikonos_select2.h"

TIkonosForm2* IkonosForm2 = nullptr;

TIkonosForm2::TIkonosForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName("IkonosForm2");
    setWindowTitle(" IKONOS");
}
