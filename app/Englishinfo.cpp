#include "Englishinfo.h"

TEnglishInfoForm* EnglishInfoForm = nullptr;

TEnglishInfoForm::TEnglishInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("EnglishInfoForm");
    setWindowTitle(" Info");
    resize(255, 397);
}
