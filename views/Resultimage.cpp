#include "Resultimage.h"

TResultImageForm* ResultImageForm = nullptr;

TResultImageForm::TResultImageForm(QMdiArea* area) : TImageWindow(area, "ResultImageForm") {}
