#include "Resultimage.h"

#include "Mainwindow.h"

TResultImageForm* ResultImageForm = nullptr;

TResultImageForm::TResultImageForm(QMdiArea* area) : TImageView(area, "ResultImageForm") {}

QString TResultImageForm::CaptionBase() const
{
    return MainForm ? QString::fromStdString(MainForm->IndexTitle) : QString();
}
