// The arithmetic of the zoomed image view: the scale of a zoom factor, the
// image pixel under a point, how far the scaled image reaches, what a zoom
// click does, and where the view scrolls after one. Pure code, so all of it is
// tested without a widget.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Paint-box coordinates stay well inside int: the scaled image of the widest
// band QImage can hold at 20:1 is cut off here rather than overflowing.
inline constexpr int64_t MaxScaledExtent = int64_t(1) << 30;

// The deepest zoom either way: 20:1 and 1:20.
inline constexpr int32_t MaxZoomLevel = 20;

// Scale of a zoom factor: z for z > 0, 1/-z for z < 0, 1 for 0. Single
// precision for painting and zoom clicks, double for the read-out.
float ZoomScale(int32_t zoomFactor);
double ReadOutScale(int32_t zoomFactor);

// Image column (or line) under paint-box coordinate `position` at scale s:
// trunc(position / s). The read-out and the paint both use it, so the pixel
// drawn at a point is the pixel the status bar names there.
int64_t SampledIndex(int64_t position, double scale);

// Number of paint-box pixels along one axis that show image pixels: those
// whose sampled index lies inside the image's `count` pixels.
int32_t ScaledExtent(int32_t count, int32_t zoomFactor);

struct TImagePoint {
    int32_t Column = 0;
    int32_t Line = 0;
    bool operator==(const TImagePoint&) const = default;
};

// The pixel the read-out names at paint-box point (x, y) of an image of
// `columns` x `lines` shown at `zoomFactor`, or none beyond the image.
std::optional<TImagePoint> ReadOutPixel(int64_t x, int64_t y, int32_t zoomFactor, int32_t columns, int32_t lines);

// ---- Zoom clicks ----

// Left, right and middle mouse button.
enum class TZoomButton { In, Out, Recentre };

struct TZoomStep {
    int32_t Factor = 1;  // the zoom factor after the click
    // False past the last level: the view, the scroll positions and the
    // caption stay as they are; only the factor is held at the last level.
    bool Moves = false;
};

// One level per click. 1 and -1 are both 1:1, so a step never stops on
// either twice: 1:2 -> 1:1 (-1) -> 2:1, and 2:1 -> 1:1 (1) -> 1:2.
TZoomStep NextZoom(int32_t zoomFactor, TZoomButton button);

// Image column (or line) a zoom click at paint-box coordinate `position`
// centres on, at the zoom factor before the click.
int32_t ClickedImageIndex(int position, int32_t zoomFactor);

// What a zoomed window's caption puts after the name of the image:
// " (1:n) ", " (n:1) ", or " (1:1)" without the trailing blank.
std::string ZoomCaptionSuffix(int32_t zoomFactor);

// Paint-box rectangle, in the scaled image, that the paint after a zoom click
// shows: the window's outer size around the centre pixel, kept on the image
// and pinned to the edge it would cross. Left and Top are the scroll
// positions that put it at the window's top-left corner.
struct TScaledArea {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const TScaledArea&) const = default;
};
TScaledArea CentredArea(int32_t windowWidth, int32_t windowHeight, int32_t columns, int32_t lines,
                        int32_t zoomFactor, int32_t centreColumn, int32_t centreLine);
