#include "Spot5select.h"

TSPOT5Form* SPOT5Form = nullptr;

TSPOT5Form::TSPOT5Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("SPOT5Form");
    setWindowTitle(" SPOT 4, SPOT 5");
}
