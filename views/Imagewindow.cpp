#include "Imagewindow.h"

TImageForm* ImageForm = nullptr;

TImageForm::TImageForm(QMdiArea* area) : TImageWindow(area, "ImageForm") {}
