/*
 * The result window's global pointer, null until set, and its constructor.
 */
#include "Resultimage.h"

#include <utility>

TResultImageForm* ResultImageForm = nullptr;

TResultImageForm::TResultImageForm(QMdiArea* area, std::function<QString()> captionBase)
    : TImageView(area, "ResultImageForm", std::move(captionBase))
{
}
