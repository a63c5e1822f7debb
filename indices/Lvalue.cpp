#include "Lvalue.h"

TLValueForm* LValueForm = nullptr;

TLValueForm::TLValueForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("LValueForm");
    setWindowTitle(" L Value ");
    resize(341, 263);
}
