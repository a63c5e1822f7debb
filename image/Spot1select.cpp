#include "Spot1select.h"

TSPOT1Form* SPOT1Form = nullptr;

TSPOT1Form::TSPOT1Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("SPOT1Form");
    setWindowTitle(" SPOT 1, SPOT 2, SPOT 3");
}
