// What the band window and the result window share: a child window of the
// main frame that shows a gray image at a zoom scale, with scroll bars, and
// announces the pixel under the pointer. It knows nothing of the main window:
// whoever makes it connects the read-out to the status bar, tells it when
// zoom mode changes and names what is on show.
//
// The window never holds a widget as large as the scaled image: at 20:1 an
// 8000-column band would be 160000 pixels wide. The paint box is only the
// visible viewport; the scroll positions are added to its coordinates, which
// makes them coordinates in the scaled image, and each paint samples just the
// exposed part of the display bitmap.
#pragma once

#include "Gdalband.h"
#include "Guitools.h"
#include "Zoomgeometry.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;

// What the pointer is over: a pixel of the image on show, or nothing (no
// image, or a point beyond it).
struct TPixelReadOut {
    bool OnImage = false;
    int32_t Line = 0;
    int32_t Column = 0;
    int Red = 0, Green = 0, Blue = 0;  // all three the gray tone for a gray pixel
    int32_t Lines = 0;                 // size of the image on show
    int32_t Columns = 0;
    bool Gray() const { return Red == Green && Green == Blue; }
    bool operator==(const TPixelReadOut&) const = default;
};

// The three status-panel texts of a read-out: position, gray tone (or red,
// green and blue) and image size; all three empty when it names no pixel.
std::array<QString, 3> ReadOutTexts(const TPixelReadOut& readOut);

// Where the centre of the read-out's pixel lies on the map of `georef`:
// "X: 500015.00  Y: 4599985.00", with as many decimals as tell neighbouring
// pixels apart (two at least). Empty when it names no pixel or the
// georeferencing has no geotransform.
QString MapCoordinatesText(const TPixelReadOut& readOut, const TGeoref& georef);

class TImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `captionBase` is asked at each zoom click for the name of what is on
    // show (see CaptionBase); without one the name is empty.
    TImageView(QMdiArea* area, const QString& objectName, std::function<QString()> captionBase = {});
    ~TImageView() override;

    // The caption shown on the window frame.
    void SetCaption(const QString& caption);
    QString Caption() const;
    // The text a zoom click puts the scale after. Whoever shows an image
    // names it: once, as a value, or by a source asked at every click.
    QString CaptionBase() const;
    void SetCaptionBase(const QString& base);
    void SetCaptionSource(std::function<QString()> source);
    bool ZoomMode() const { return FZoomMode; }
    // Raise and activate the window inside the main frame (a minimised
    // window stays minimised).
    void BringToFront();
    QMdiSubWindow* SubWindow() const { return FSubWindow; }

    // The viewport: its coordinates plus the scroll positions are
    // coordinates in the scaled image.
    QWidget* PaintBox = nullptr;

    // The image on show at 1:1, or none (no image yet, or the window was
    // closed). Gray images are held as 8-bit gray, palette images as 8-bit
    // indexed with their palette, colour images as 32-bit.
    std::unique_ptr<QImage> DisplayBitmap;
    int32_t ZoomFactor = 1;  // n > 0 shows n:1, n < 0 shows 1:-n
    int32_t ZoomCentreColumn = 0;
    int32_t ZoomCentreLine = 0;
    bool CentredPaint = false;  // set only during the paint after a zoom click

    // Handlers. x and y are paint-box coordinates, scroll positions included.
    void PaintBoxMouseDown(Qt::MouseButton button, int x, int y);
    void PaintBoxMouseMove(int x, int y);
    void PaintBoxMouseUp(Qt::MouseButton button, int x, int y);
    void FormPaint();
    void FormResize();
    void FormClose();
    void FormDestroy();

    // Announces the pixel at paint-box point (x, y).
    void ReadOutAt(int x, int y);

public slots:
    // In zoom mode mouse clicks zoom; otherwise they change nothing.
    void SetZoomMode(bool on);

signals:
    // The pixel under the pointer, on every move over the paint box.
    void PixelReadOut(const TPixelReadOut& readOut);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    QMdiSubWindow* FSubWindow = nullptr;

private:
    friend void ShowImage(TImageView* window, const TGrayImage* image);
    friend void PaintImage(TImageView* window);

    // Scroll ranges and bars for the scaled image in the current window
    // size; `relayout` places the bars even when they did not change.
    void UpdateScrollRanges(bool relayout = false);
    // Paint-box point of a viewport point.
    QPoint ToPaintBox(const QPoint& viewportPoint) const;

    // Paint-box rectangle that the current zoom click's paint draws.
    QRect FCentredArea;
    // After a zoom click the area beyond the image keeps its hatch through
    // later repaints, until another image is shown.
    bool FHatched = false;
    bool FUpdatingRanges = false;
    bool FZoomMode = false;
    std::function<QString()> FCaptionSource;
};

// A new display bitmap of the image (columns wide, lines high), or none when
// a count is not positive or the bitmap cannot be allocated.
std::unique_ptr<QImage> MakeDisplayBitmap(const TGrayImage& image);

// Gives the window a new image to show at 1:1 (a null image shows nothing).
// The caller sets the caption and brings the window to the front.
void ShowImage(TImageView* window, const TGrayImage* image);

// Sets the scroll ranges (and, after a zoom click, the scroll positions that
// centre the clicked point) and draws the window at once.
void PaintImage(TImageView* window);

// Announces the read-out for paint-box position (x, y).
void ShowPixelInfo(TImageView* window, int x, int y);

// The pixels of `bitmap` at `zoomFactor` that fall on the paint-box rectangle
// `area` (which must lie inside the scaled image), as a 32-bit image of the
// area's size. Nearest-pixel sampling: an enlarged pixel becomes a solid
// block, a reduced image drops whole lines and columns.
QImage SampleScaled(const QImage& bitmap, int32_t zoomFactor, const QRect& area);
