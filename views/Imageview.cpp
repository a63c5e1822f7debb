#include "Imageview.h"

#include "Mainwindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QShowEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Paint-box coordinates stay well inside int: the scaled image of the widest
// band QImage can hold at 20:1 is cut off here rather than overflowing.
constexpr int64_t MaxScaledExtent = int64_t(1) << 30;

int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

float ZoomScale(int32_t zoomFactor)
{
    if (zoomFactor > 0) return static_cast<float>(zoomFactor);
    if (zoomFactor < 0) return 1.0f / static_cast<float>(-static_cast<int64_t>(zoomFactor));
    return 1.0f;
}

double ReadOutScale(int32_t zoomFactor)
{
    if (zoomFactor > 0) return static_cast<double>(zoomFactor);
    if (zoomFactor < 0) return 1.0 / static_cast<double>(-static_cast<int64_t>(zoomFactor));
    return 1.0;
}

int64_t SampledIndex(int64_t position, double scale)
{
    // Double precision, as the read-out: with single precision 1:7, 1:13,
    // 1:14 and 1:15 would sample one column short of what the read-out names.
    return static_cast<int64_t>(std::trunc(static_cast<double>(position) / scale));
}

int32_t ScaledExtent(int32_t count, int32_t zoomFactor)
{
    if (count <= 0) return 0;
    const double s = ReadOutScale(zoomFactor);
    // Start from the real-valued size and settle on the exact pixel count:
    // a reduced image keeps a partly covered last pixel (the columns
    // 0, 3, 6, 9 of a 10-column band at 1:3 make 4 pixels).
    int64_t extent = static_cast<int64_t>(std::ceil(static_cast<double>(count) * s));
    while (extent > 0 && SampledIndex(extent - 1, s) >= count) --extent;
    while (extent < MaxScaledExtent && SampledIndex(extent, s) < count) ++extent;
    return static_cast<int32_t>(std::min(extent, MaxScaledExtent));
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

TImageView::TImageView(QMdiArea* area, const QString& objectName)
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
    if (!MainForm || !MainForm->ZoomDown()) return;
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton) return;

    const float s = ZoomScale(ZoomFactor);
    const int64_t column = static_cast<int64_t>(static_cast<float>(x) / s);
    const int64_t line = static_cast<int64_t>(static_cast<float>(y) / s);

    int64_t z = ZoomFactor;
    if (button == Qt::LeftButton) z = z == -1 ? 2 : z + 1;
    if (button == Qt::RightButton) z = z == 1 ? -2 : z - 1;
    if (z > 20 || z < -20) {
        // Past the last level: the view, the scroll positions and the
        // caption stay as they are.
        ZoomFactor = z > 20 ? 20 : -20;
        return;
    }
    ZoomFactor = static_cast<int32_t>(z);
    ZoomCentreColumn = static_cast<int32_t>(std::clamp<int64_t>(column, INT32_MIN, INT32_MAX));
    ZoomCentreLine = static_cast<int32_t>(std::clamp<int64_t>(line, INT32_MIN, INT32_MAX));
    CentredPaint = true;
    FormPaint();
    CentredPaint = false;

    const QString base = CaptionBase();
    if (ZoomFactor <= -2)
        SetCaption(QStringLiteral("%1 (1:%2) ").arg(base, QString::number(-ZoomFactor)));
    else if (ZoomFactor >= 2)
        SetCaption(QStringLiteral("%1 (%2:1) ").arg(base, QString::number(ZoomFactor)));
    else
        SetCaption(QStringLiteral("%1 (1:1)").arg(base));
}

void TImageView::PaintBoxMouseMove(int x, int y) { ShowPixelInfo(this, x, y); }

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
        const float s = ZoomScale(window->ZoomFactor);
        const int64_t n = window->DisplayBitmap->width();
        const int64_t m = window->DisplayBitmap->height();
        // Half the window's outer size in image pixels.
        const int64_t hw = static_cast<int64_t>(static_cast<float>(window->FSubWindow->width()) / (2 * s));
        const int64_t hh = static_cast<int64_t>(static_cast<float>(window->FSubWindow->height()) / (2 * s));

        int64_t left = int64_t(window->ZoomCentreColumn) - hw;
        int64_t right = int64_t(window->ZoomCentreColumn) + hw;
        int64_t top = int64_t(window->ZoomCentreLine) - hh;
        int64_t bottom = int64_t(window->ZoomCentreLine) + hh;
        // Keep the rectangle on the image, pinned to the edge it crosses.
        if (left < 0) {
            left = 0;
            right = std::min(2 * hw, n);
        } else if (right > n) {
            right = n;
            left = n - std::min(2 * hw, n);
        }
        if (top < 0) {
            top = 0;
            bottom = std::min(2 * hh, m);
        } else if (bottom > m) {
            bottom = m;
            top = m - std::min(2 * hh, m);
        }
        auto scaled = [s](int64_t v) {
            return std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(v) * s), 0, MaxScaledExtent);
        };
        const int64_t x0 = scaled(left), x1 = scaled(right), y0 = scaled(top), y1 = scaled(bottom);
        window->FCentredArea = QRect(ClampToInt(x0), ClampToInt(y0), ClampToInt(x1 - x0), ClampToInt(y1 - y0));
        window->FHatched = true;
        window->horizontalScrollBar()->setValue(ClampToInt(x0));
        window->verticalScrollBar()->setValue(ClampToInt(y0));
    }
    window->PaintBox->repaint();
}

void ShowPixelInfo(TImageView* window, int x, int y)
{
    if (!window || !MainForm) return;
    auto clear = [] {
        for (int panel = 0; panel < 3; ++panel) MainForm->SetPanel(panel, QString());
    };
    const QImage* bitmap = window->DisplayBitmap.get();
    if (!bitmap) return clear();
    const double s = ReadOutScale(window->ZoomFactor);
    const int64_t column = SampledIndex(x, s);
    const int64_t line = SampledIndex(y, s);
    // The bitmap's own size bounds the read-out: the image on show keeps its
    // size even when a band set of another size has been opened since.
    if (column < 0 || line < 0 || column >= bitmap->width() || line >= bitmap->height()) return clear();

    MainForm->SetPanel(0, QString::asprintf("Line: %5d  Column: %5d ", int(line), int(column)));
    const QRgb rgb = bitmap->pixel(int(column), int(line));
    const int red = qRed(rgb), green = qGreen(rgb), blue = qBlue(rgb);
    if (red == green && green == blue)
        MainForm->SetPanel(1, QString::asprintf("Gray Tone : %4d ", red));
    else
        MainForm->SetPanel(1, QString::asprintf("R:%4d G:%4d B:%4d  ", red, green, blue));
    MainForm->SetPanel(2, QString::asprintf("Image Size: %d lines x %d columns  ", bitmap->height(), bitmap->width()));
}
