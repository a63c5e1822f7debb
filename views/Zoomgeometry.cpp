#include "Zoomgeometry.h"

#include <algorithm>
#include <cmath>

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

std::optional<TImagePoint> ReadOutPixel(int64_t x, int64_t y, int32_t zoomFactor, int32_t columns, int32_t lines)
{
    const double s = ReadOutScale(zoomFactor);
    const int64_t column = SampledIndex(x, s);
    const int64_t line = SampledIndex(y, s);
    if (column < 0 || line < 0 || column >= columns || line >= lines) return std::nullopt;
    return TImagePoint{static_cast<int32_t>(column), static_cast<int32_t>(line)};
}

TZoomStep NextZoom(int32_t zoomFactor, TZoomButton button)
{
    int64_t z = zoomFactor;
    if (button == TZoomButton::In) z = z == -1 ? 2 : z + 1;
    if (button == TZoomButton::Out) z = z == 1 ? -2 : z - 1;
    if (z > MaxZoomLevel) return {MaxZoomLevel, false};
    if (z < -MaxZoomLevel) return {-MaxZoomLevel, false};
    return {static_cast<int32_t>(z), true};
}

int32_t ClickedImageIndex(int position, int32_t zoomFactor)
{
    // Single precision, as the click has always been measured.
    const int64_t index = static_cast<int64_t>(static_cast<float>(position) / ZoomScale(zoomFactor));
    return static_cast<int32_t>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX));
}

std::string ZoomCaptionSuffix(int32_t zoomFactor)
{
    if (zoomFactor <= -2) return " (1:" + std::to_string(-static_cast<int64_t>(zoomFactor)) + ") ";
    if (zoomFactor >= 2) return " (" + std::to_string(zoomFactor) + ":1) ";
    return " (1:1)";
}

TScaledArea CentredArea(int32_t windowWidth, int32_t windowHeight, int32_t columns, int32_t lines,
                        int32_t zoomFactor, int32_t centreColumn, int32_t centreLine)
{
    const float s = ZoomScale(zoomFactor);
    const int64_t n = columns;
    const int64_t m = lines;
    // Half the window's outer size in image pixels.
    const int64_t hw = static_cast<int64_t>(static_cast<float>(windowWidth) / (2 * s));
    const int64_t hh = static_cast<int64_t>(static_cast<float>(windowHeight) / (2 * s));

    int64_t left = int64_t(centreColumn) - hw;
    int64_t right = int64_t(centreColumn) + hw;
    int64_t top = int64_t(centreLine) - hh;
    int64_t bottom = int64_t(centreLine) + hh;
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
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
            static_cast<int32_t>(y1 - y0)};
}
