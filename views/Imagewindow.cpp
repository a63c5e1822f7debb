/*
 * The band window's global pointer, null until set, and its constructor.
 */
#include "Imagewindow.h"

#include <utility>

TImageForm* ImageForm = nullptr;

TImageForm::TImageForm(QMdiArea* area, std::function<QString()> captionBase)
    : TImageView(area, "ImageForm", std::move(captionBase))
{
}
