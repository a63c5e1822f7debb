#include "Spanishinfo.h"

TSpanishInfoForm* SpanishInfoForm = nullptr;

TSpanishInfoForm::TSpanishInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SpanishInfoForm");
    setWindowTitle(" Info");
    resize(258, 397);
}
