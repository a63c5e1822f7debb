#include "Imagewindow.h"

#include "Mainwindow.h"

TImageForm* ImageForm = nullptr;

TImageForm::TImageForm(QMdiArea* area) : TImageView(area, "ImageForm") {}

QString TImageForm::CaptionBase() const
{
    return MainForm ? QString::fromStdString(MainForm->BandCaption) : QString();
}
