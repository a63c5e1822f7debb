// What the band window and the result window share: a child window of the
// main frame that shows a gray image at a zoom scale, with scroll bars and the
// status-bar read-out.
#pragma once

#include "Guitools.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QMdiArea;
class QMdiSubWindow;

class TImageWindow : public QWidget {
    Q_OBJECT
public:
    TImageWindow(QMdiArea* area, const QString& objectName);

    // The caption shown on the window frame.
    void SetCaption(const QString& caption);
    QString Caption() const;
    // Raise and activate the window inside the main frame.
    void BringToFront();
    QMdiSubWindow* SubWindow() const { return FSubWindow; }

    std::unique_ptr<QImage> DisplayBitmap;
    int32_t ZoomFactor = 1;
    int32_t ZoomCentreColumn = 0;
    int32_t ZoomCentreLine = 0;
    bool CentredPaint = false;

protected:
    QMdiSubWindow* FSubWindow = nullptr;
};

// Gives the window a new image to show at 1:1 (a null image shows nothing).
void ShowImage(TImageWindow* window, const TGrayImage* image);
