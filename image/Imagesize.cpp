#include "Imagesize.h"

TImageSizeForm* ImageSizeForm = nullptr;

TImageSizeForm::TImageSizeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ImageSizeForm");
    setWindowTitle(" Image Size");
}
