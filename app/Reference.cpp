#include "Reference.h"

TReferenceForm* ReferenceForm = nullptr;

TReferenceForm::TReferenceForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ReferenceForm");
    setWindowTitle(" References");
    resize(537, 503);
}
