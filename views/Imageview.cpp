#include "Imageview.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QShowEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

std::array<QString, 3> ReadOutTexts(const TPixelReadOut& r)
{
    if (!r.OnImage) return {};
    return {QString::asprintf("Line: %5d  Column: %5d ", int(r.Line), int(r.Column)),
            r.Gray() ? QString::asprintf("Gray Tone : %4d ", r.Red)
                     : QString::asprintf("R:%4d G:%4d B:%4d  ", r.Red, r.Green, r.Blue),
            QString::asprintf("Image Size: %d lines x %d columns  ", int(r.Lines), int(r.Columns))};
}

QString MapCoordinatesText(const TPixelReadOut& r, const TGeoref& georef)
{
    if (!r.OnImage || !georef.HasTransform) return {};
    const auto& t = georef.Transform;
    // The distance from one pixel to the next, along a line or down a
    // column: metres of a projected system show centimetres, degrees of a
    // geographic one the decimals a pixel needs.
    double step = 0;
    for (double d : {std::hypot(t[1], t[4]), std::hypot(t[2], t[5])})
        if (std::isfinite(d) && d > 0 && (step == 0 || d < step)) step = d;
    const int decimals = step > 0 ? std::clamp(1 + static_cast<int>(std::ceil(-std::log10(step))), 2, 12) : 2;
    const std::array<double, 2> xy = MapCoordinates(georef, r.Column + 0.5, r.Line + 0.5);
    return QString::asprintf("X: %.*f  Y: %.*f", decimals, xy[0], decimals, xy[1]);
}

std::unique_ptr<QImage> MakeDisplayBitmap(const TGrayImage& image)
{
    if (image.Columns <= 0 || image.Lines <= 0) return nullptr;
    QImage::Format format = QImage::Format_RGB32;
    if (image.Kind == pkGray) format = QImage::Format_Grayscale8;
    if (image.Kind == pkPalette) format = QImage::Format_Indexed8;
    auto bitmap = std::make_unique<QImage>(image.Columns, image.Lines, format);
    // QImage gives a null image when memory runs out or the size is beyond
    // what it can address; the window then shows nothing, as a closed one.
    if (bitmap->isNull()) return nullptr;

    if (image.Kind == pkPalette) {
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i) table[i] = qRgb(image.Palette[i][2], image.Palette[i][1], image.Palette[i][0]);
        bitmap->setColorTable(table);
    }
    const std::size_t columns = static_cast<std::size_t>(image.Columns);
    for (int32_t line = 0; line < image.Lines; ++line) {
        const uint8_t* src = image.Row(line);
        uchar* dst = bitmap->scanLine(line);
        if (image.Kind == pkRGB) {
            auto* out = reinterpret_cast<QRgb*>(dst);
            for (std::size_t c = 0; c < columns; ++c, src += 3) out[c] = qRgb(src[2], src[1], src[0]);
        } else {
            // A gray pixel shows as equal red, green and blue, a palette pixel
            // as its palette entry: both keep the byte as it is stored.
            std::memcpy(dst, src, columns);
        }
    }
    return bitmap;
}

QImage SampleScaled(const QImage& bitmap, int32_t zoomFactor, const QRect& area)
{
    if (bitmap.isNull() || area.isEmpty()) return {};
    const double s = ReadOutScale(zoomFactor);
    const int w = area.width();
    const int h = area.height();
    const int64_t lastColumn = bitmap.width() - 1;
    const int64_t lastLine = bitmap.height() - 1;
    // The clamps never act for an area inside the scaled image; they keep any
    // other area from reading past the bitmap.
    std::vector<int32_t> columns(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[x] = static_cast<int32_t>(std::clamp<int64_t>(SampledIndex(int64_t(area.left()) + x, s), 0, lastColumn));
    std::vector<int32_t> lines(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        lines[y] = static_cast<int32_t>(std::clamp<int64_t>(SampledIndex(int64_t(area.top()) + y, s), 0, lastLine));

    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull()) return out;

    QRgb lookup[256];
    const QImage::Format format = bitmap.format();
    const bool byLookup = format == QImage::Format_Grayscale8 || format == QImage::Format_Indexed8;
    if (format == QImage::Format_Grayscale8) {
        for (int i = 0; i < 256; ++i) lookup[i] = qRgb(i, i, i);
    } else if (format == QImage::Format_Indexed8) {
        const QList<QRgb> table = bitmap.colorTable();
        for (int i = 0; i < 256; ++i) lookup[i] = i < table.size() ? (table[i] | 0xff000000u) : qRgb(0, 0, 0);
    }

    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(QRgb);
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // An enlarged line repeats the one above it.
        if (y > 0 && lines[y] == lines[y - 1]) {
            std::memcpy(dst, out.constScanLine(y - 1), rowBytes);
            continue;
        }
        const uchar* src = bitmap.constScanLine(lines[y]);
        if (byLookup) {
            for (int x = 0; x < w; ++x) dst[x] = lookup[src[columns[x]]];
        } else if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
            const auto* rgb = reinterpret_cast<const QRgb*>(src);
            for (int x = 0; x < w; ++x) dst[x] = rgb[columns[x]] | 0xff000000u;
        } else {
            // Only a bitmap put in place by hand can have another format; it
            // is read pixel by pixel, still only over the area drawn.
            for (int x = 0; x < w; ++x) dst[x] = bitmap.pixel(columns[x], lines[y]) | 0xff000000u;
        }
    }
    return out;
}

// ---- The window ----

TImageView::TImageView(QMdiArea* area, const QString& objectName, std::function<QString()> captionBase)
    : FCaptionSource(std::move(captionBase))
{
    setObjectName(objectName);
    setFrameStyle(QFrame::NoFrame);

    PaintBox = new QWidget;
    PaintBox->setObjectName("PaintBox");
    setViewport(PaintBox);
    // Every pixel of the paint box is drawn by the paint handler.
    PaintBox->setAttribute(Qt::WA_OpaquePaintEvent);
    PaintBox->setAutoFillBackground(false);
    PaintBox->setBackgroundRole(QPalette::Window);
    PaintBox->setMouseTracking(true);

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);

    FSubWindow = area->addSubWindow(this);
    FSubWindow->resize(328, 178);
    SetCaption("Image (1:1)");
    FSubWindow->show();
}

TImageView::~TImageView() { FormDestroy(); }

void TImageView::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    FSubWindow->setWindowTitle(caption);
}

QString TImageView::Caption() const { return FSubWindow->windowTitle(); }

QString TImageView::CaptionBase() const { return FCaptionSource ? FCaptionSource() : QString(); }

void TImageView::SetCaptionBase(const QString& base)
{
    SetCaptionSource([base] { return base; });
}

void TImageView::SetCaptionSource(std::function<QString()> source) { FCaptionSource = std::move(source); }

void TImageView::SetZoomMode(bool on) { FZoomMode = on; }

void TImageView::BringToFront()
{
    FSubWindow->raise();
    QMdiArea* area = FSubWindow->mdiArea();
    if (!area) return;
    const bool minimised = FSubWindow->isMinimized();
    area->setActiveSubWindow(FSubWindow);
    // Activation must not undo the user's minimising: the window comes back
    // only when the user restores it.
    if (minimised && !FSubWindow->isMinimized()) FSubWindow->showMinimized();
}

QPoint TImageView::ToPaintBox(const QPoint& viewportPoint) const
{
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TImageView::UpdateScrollRanges(bool relayout)
{
    // Showing or hiding a bar resizes the viewport, which comes back here.
    if (FUpdatingRanges) return;
    FUpdatingRanges = true;
    const int32_t width = DisplayBitmap ? ScaledExtent(DisplayBitmap->width(), ZoomFactor) : 0;
    const int32_t height = DisplayBitmap ? ScaledExtent(DisplayBitmap->height(), ZoomFactor) : 0;
    // The bars are decided here from the room without bars and switched on
    // or off at once: the ranges then never depend on which bars happen to
    // be shown, and the viewport has its final size before anything paints.
    const QSize room = contentsRect().size();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool needH = width > room.width();
    bool needV = height > room.height();
    if (needH && !needV) needV = height > room.height() - barHeight;
    if (needV && !needH) needH = width > room.width() - barWidth;
    const int viewWidth = std::max(0, room.width() - (needV ? barWidth : 0));
    const int viewHeight = std::max(0, room.height() - (needH ? barHeight : 0));
    horizontalScrollBar()->setPageStep(std::max(1, viewWidth));
    verticalScrollBar()->setPageStep(std::max(1, viewHeight));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewWidth));
    verticalScrollBar()->setRange(0, std::max(0, height - viewHeight));
    // Setting a policy lays the window out again even when it is unchanged:
    // only a change (or a window just shown) is worth that.
    const Qt::ScrollBarPolicy h = needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy v = needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (relayout || horizontalScrollBarPolicy() != h) setHorizontalScrollBarPolicy(h);
    if (relayout || verticalScrollBarPolicy() != v) setVerticalScrollBarPolicy(v);
    FUpdatingRanges = false;
}

void TImageView::PaintBoxMouseDown(Qt::MouseButton button, int x, int y)
{
    if (!FZoomMode) return;
    TZoomButton zoomButton;
    if (button == Qt::LeftButton)
        zoomButton = TZoomButton::In;
    else if (button == Qt::RightButton)
        zoomButton = TZoomButton::Out;
    else if (button == Qt::MiddleButton)
        zoomButton = TZoomButton::Recentre;
    else
        return;

    // The clicked point is measured at the scale the user clicked on.
    const int32_t column = ClickedImageIndex(x, ZoomFactor);
    const int32_t line = ClickedImageIndex(y, ZoomFactor);
    const TZoomStep step = NextZoom(ZoomFactor, zoomButton);
    ZoomFactor = step.Factor;
    if (!step.Moves) return;
    ZoomCentreColumn = column;
    ZoomCentreLine = line;
    CentredPaint = true;
    FormPaint();
    CentredPaint = false;

    SetCaption(CaptionBase() + QString::fromStdString(ZoomCaptionSuffix(ZoomFactor)));
}

void TImageView::PaintBoxMouseMove(int x, int y) { ReadOutAt(x, y); }

void TImageView::PaintBoxMouseUp(Qt::MouseButton, int, int) {}

void TImageView::FormPaint()
{
    if (DisplayBitmap) PaintImage(this);
}

void TImageView::FormResize()
{
    // The resize brings its own paint of the newly sized paint box; only the
    // ranges have to follow the new size.
    UpdateScrollRanges();
}

void TImageView::FormClose()
{
    DisplayBitmap.reset();
    FHatched = false;
    UpdateScrollRanges();
    FSubWindow->showMinimized();
}

void TImageView::FormDestroy() { DisplayBitmap.reset(); }

void TImageView::paintEvent(QPaintEvent* event)
{
    const QRect exposed = event->rect() & PaintBox->rect();
    if (exposed.isEmpty()) return;
    QPainter painter(PaintBox);
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());

    QRect image;  // in paint-box viewport coordinates
    if (DisplayBitmap) {
        QRect limit(0, 0, ScaledExtent(DisplayBitmap->width(), ZoomFactor),
                    ScaledExtent(DisplayBitmap->height(), ZoomFactor));
        if (CentredPaint) limit &= FCentredArea;
        image = exposed & limit.translated(-offset);
    }
    if (image != exposed) {
        painter.fillRect(exposed, PaintBox->palette().window());
        if (DisplayBitmap && (CentredPaint || FHatched)) {
            // The pattern is fixed to the scaled image so that scrolling moves
            // it along with the picture.
            painter.setBrushOrigin(-offset);
            painter.fillRect(exposed, QBrush(Qt::black, Qt::DiagCrossPattern));
        }
    }
    if (!image.isEmpty())
        painter.drawImage(image.topLeft(), SampleScaled(*DisplayBitmap, ZoomFactor, image.translated(offset)));
}

void TImageView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Bars switched while the window was hidden (minimised) take their place now.
    UpdateScrollRanges(true);
}

void TImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    FormResize();
}

void TImageView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = ToPaintBox(event->position().toPoint());
    PaintBoxMouseDown(event->button(), p.x(), p.y());
}

void TImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a quick pair as a double click; to the
    // user it is one more zoom click like any other.
    mousePressEvent(event);
}

void TImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = ToPaintBox(event->position().toPoint());
    PaintBoxMouseMove(p.x(), p.y());
}

void TImageView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = ToPaintBox(event->position().toPoint());
    PaintBoxMouseUp(event->button(), p.x(), p.y());
}

void TImageView::closeEvent(QCloseEvent* event)
{
    // The close box minimises the window: it lives as long as the program.
    FormClose();
    event->ignore();
}

void TImageView::scrollContentsBy(int dx, int dy)
{
    // A zoom click sets both positions and then repaints everything itself.
    if (CentredPaint) return;
    PaintBox->scroll(dx, dy);
}

// ---- Free functions ----

void ShowImage(TImageView* window, const TGrayImage* image)
{
    if (!window) return;
    // The old bitmap goes first, so two large ones are never held at once.
    window->DisplayBitmap.reset();
    window->FHatched = false;
    if (image) window->DisplayBitmap = MakeDisplayBitmap(*image);
    window->ZoomFactor = 1;
    PaintImage(window);
}

void PaintImage(TImageView* window)
{
    if (!window) return;
    window->UpdateScrollRanges();
    if (window->CentredPaint && window->DisplayBitmap) {
        const TScaledArea area =
            CentredArea(window->FSubWindow->width(), window->FSubWindow->height(), window->DisplayBitmap->width(),
                        window->DisplayBitmap->height(), window->ZoomFactor, window->ZoomCentreColumn,
                        window->ZoomCentreLine);
        window->FCentredArea = QRect(area.Left, area.Top, area.Width, area.Height);
        window->FHatched = true;
        window->horizontalScrollBar()->setValue(area.Left);
        window->verticalScrollBar()->setValue(area.Top);
    }
    window->PaintBox->repaint();
}

void TImageView::ReadOutAt(int x, int y)
{
    TPixelReadOut readOut;
    // The bitmap's own size bounds the read-out: the image on show keeps its
    // size even when a band set of another size has been opened since.
    const std::optional<TImagePoint> pixel =
        DisplayBitmap ? ReadOutPixel(x, y, ZoomFactor, DisplayBitmap->width(), DisplayBitmap->height())
                      : std::nullopt;
    if (pixel) {
        const QRgb rgb = DisplayBitmap->pixel(pixel->Column, pixel->Line);
        readOut.OnImage = true;
        readOut.Line = pixel->Line;
        readOut.Column = pixel->Column;
        readOut.Red = qRed(rgb);
        readOut.Green = qGreen(rgb);
        readOut.Blue = qBlue(rgb);
        readOut.Lines = DisplayBitmap->height();
        readOut.Columns = DisplayBitmap->width();
    }
    emit PixelReadOut(readOut);
}

void ShowPixelInfo(TImageView* window, int x, int y)
{
    if (window) window->ReadOutAt(x, y);
}
