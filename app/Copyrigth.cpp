#include "Copyrigth.h"

TCopyrigthForm* CopyrigthForm = nullptr;

TCopyrigthForm::TCopyrigthForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("CopyrigthForm");
    setWindowTitle(" Copyright");
    resize(292, 264);
}
