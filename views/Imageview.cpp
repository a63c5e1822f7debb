#include "Imageview.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TImageWindow::TImageWindow(QMdiArea* area, const QString& objectName)
{
    setObjectName(objectName);
    FSubWindow = area->addSubWindow(this);
    FSubWindow->resize(328, 178);
    SetCaption("Image (1:1)");
}

void TImageWindow::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    FSubWindow->setWindowTitle(caption);
}

QString TImageWindow::Caption() const { return FSubWindow->windowTitle(); }

void TImageWindow::BringToFront()
{
    FSubWindow->raise();
    if (FSubWindow->mdiArea()) FSubWindow->mdiArea()->setActiveSubWindow(FSubWindow);
}

void ShowImage(TImageWindow* window, const TGrayImage* image)
{
    (void)window;
    (void)image;
}
