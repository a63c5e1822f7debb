#include "Zoomgeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

static void PrintTo(const TScaledArea& a, std::ostream* os)
{
    *os << "{" << a.Left << ", " << a.Top << ", " << a.Width << " x " << a.Height << "}";
}

TEST(ZoomGeometry, ScalesOfTheZoomFactors)
{
    const struct {
        int32_t Zoom;
        double Scale;
    } cases[] = {{1, 1.0}, {-1, 1.0}, {0, 1.0}, {2, 2.0}, {20, 20.0}, {-2, 0.5}, {-4, 0.25}, {-20, 0.05}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ReadOutScale(c.Zoom), c.Scale) << c.Zoom;
        EXPECT_FLOAT_EQ(ZoomScale(c.Zoom), static_cast<float>(c.Scale)) << c.Zoom;
    }
    // The most negative factor has no int32 negation; it must not overflow.
    EXPECT_GT(ReadOutScale(INT32_MIN), 0.0);
}

TEST(ZoomGeometry, SampledIndexTruncatesTowardZero)
{
    const struct {
        int64_t Position;
        int32_t Zoom;
        int64_t Index;
    } cases[] = {
        {7, 2, 3}, {6, 2, 3}, {0, 3, 0}, {-1, 2, 0}, {-3, 2, -1}, {4, -3, 12}, {-1, -3, -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SampledIndex(c.Position, ReadOutScale(c.Zoom)), c.Index) << c.Position << " at " << c.Zoom;

    // Reduced scales whose reciprocal is inexact still name every k-th pixel
    // exactly: point p at 1:k is column p x k, never one short.
    for (int32_t k : {3, 7, 13, 14, 15, 19, 20})
        for (int64_t p = 0; p < 2000; ++p) ASSERT_EQ(SampledIndex(p, ReadOutScale(-k)), p * k) << p << " at 1:" << k;
}

TEST(ZoomGeometry, ScaledExtentCountsThePointsThatShowImagePixels)
{
    const struct {
        int32_t Count, Zoom, Extent;
    } cases[] = {
        {5, 1, 5},        {7, 3, 21},        {8000, 20, 160000},
        {10, -3, 4},  // columns 0, 3, 6, 9
        {9, -3, 3},       {15, -7, 3},       {14, -7, 2},  // 0, 7, 14 / 0, 7
        {1, -20, 1},      {0, 2, 0},         {-5, 1, 0},
        {INT32_MAX, 20, int32_t(MaxScaledExtent)},  // cut off instead of overflowing int
    };
    for (const auto& c : cases) EXPECT_EQ(ScaledExtent(c.Count, c.Zoom), c.Extent) << c.Count << " at " << c.Zoom;
}

TEST(ZoomGeometry, ReadOutPixelNamesThePixelUnderAPointOrNoneBeyondTheImage)
{
    using P = std::optional<TImagePoint>;
    const struct {
        int64_t X, Y;
        int32_t Zoom;
        P Pixel;
    } cases[] = {
        // A 300-column, 200-line image.
        {107, 43, 2, TImagePoint{53, 21}},
        {599, 399, 2, TImagePoint{299, 199}},
        {0, 0, 1, TImagePoint{0, 0}},
        {-1, 1, 2, TImagePoint{0, 0}},  // -0.5 truncates to column 0
        {10, 7, -3, TImagePoint{30, 21}},
        {600, 0, 2, std::nullopt},
        {0, 400, 2, std::nullopt},
        {-2, 0, 2, std::nullopt},
        {0, -2, 2, std::nullopt},
        {100, 0, -3, std::nullopt},  // column 300
    };
    for (const auto& c : cases) {
        const P got = ReadOutPixel(c.X, c.Y, c.Zoom, 300, 200);
        ASSERT_EQ(got.has_value(), c.Pixel.has_value()) << c.X << "," << c.Y << " at " << c.Zoom;
        if (got) {
            EXPECT_EQ(got->Column, c.Pixel->Column) << c.X << "," << c.Y << " at " << c.Zoom;
            EXPECT_EQ(got->Line, c.Pixel->Line) << c.X << "," << c.Y << " at " << c.Zoom;
        }
    }
    // No image, no pixel.
    EXPECT_FALSE(ReadOutPixel(0, 0, 1, 0, 0));
}

TEST(ZoomGeometry, AZoomClickStepsOneLevelAndStopsAtTwentyEitherWay)
{
    using B = TZoomButton;
    const struct {
        int32_t From;
        B Button;
        int32_t To;
        bool Moves;
    } cases[] = {
        {1, B::In, 2, true},          {-1, B::In, 2, true},  // both 1:1: up to 2:1
        {1, B::Out, -2, true},        {-1, B::Out, -2, true},
        {2, B::Out, 1, true},         {-2, B::In, -1, true},
        {3, B::In, 4, true},          {-3, B::Out, -4, true},
        {3, B::Recentre, 3, true},    {-5, B::Recentre, -5, true},
        {19, B::In, 20, true},        {-19, B::Out, -20, true},
        {20, B::In, 20, false},       {-20, B::Out, -20, false},
        {20, B::Out, 19, true},       {-20, B::In, -19, true},
        {20, B::Recentre, 20, true},  {25, B::Recentre, 20, false},  // a factor set beyond the last level
    };
    for (const auto& c : cases) {
        const TZoomStep step = NextZoom(c.From, c.Button);
        EXPECT_EQ(step.Factor, c.To) << c.From << " button " << int(c.Button);
        EXPECT_EQ(step.Moves, c.Moves) << c.From << " button " << int(c.Button);
    }
}

TEST(ZoomGeometry, AZoomClickCentresOnTheImagePixelClicked)
{
    const struct {
        int Position;
        int32_t Zoom;
        int32_t Index;
    } cases[] = {
        {4, -3, 12}, {30, 3, 10}, {29, 3, 9}, {1485, 3, 495}, {76000, 19, 4000}, {0, -20, 0},
        {-1, 2, 0},                      // truncated toward zero
        {INT_MAX, -20, INT32_MAX},       // held inside int32
        {INT_MIN, -20, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(ClickedImageIndex(c.Position, c.Zoom), c.Index) << c.Position;
}

TEST(ZoomGeometry, CaptionSuffixNamesTheScale)
{
    const struct {
        int32_t Zoom;
        const char* Suffix;
    } cases[] = {
        {1, " (1:1)"},    {-1, " (1:1)"},    {0, " (1:1)"},      {2, " (2:1) "},
        {-2, " (1:2) "},  {20, " (20:1) "},  {-20, " (1:20) "},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoomCaptionSuffix(c.Zoom), c.Suffix) << c.Zoom;
}

TEST(ZoomGeometry, CentredAreaIsTheWindowAroundTheCentrePinnedToTheImage)
{
    // The band window's outer size is 328 x 178.
    const struct {
        const char* What;
        int32_t Columns, Lines, Zoom, CentreColumn, CentreLine;
        TScaledArea Area;
    } cases[] = {
        // At 4:1 half the window is 41 columns and 22 lines.
        {"inside", 500, 100, 4, 250, 50, {209 * 4, 28 * 4, 82 * 4, 44 * 4}},
        {"top-left corner", 500, 100, 4, 10, 10, {0, 0, 82 * 4, 44 * 4}},
        {"bottom-right corner", 500, 100, 4, 495, 95, {418 * 4, 56 * 4, 82 * 4, 44 * 4}},
        // At 20:1 half the window is 8 columns and 4 lines.
        {"20:1", 8000, 100, 20, 4000, 50, {3992 * 20, 46 * 20, 16 * 20, 8 * 20}},
        {"20:1 at the right end", 8000, 100, 20, 7999, 50, {7984 * 20, 46 * 20, 16 * 20, 8 * 20}},
        // At 1:20 half the window is 3280 columns: the view ends at column
        // 8000 and starts at 1440; all 100 lines fit.
        {"1:20 at the right end", 8000, 100, -20, 7999, 2, {1440 / 20, 0, 6560 / 20, 100 / 20}},
        // An image smaller than the window: the whole image.
        {"small image", 7, 5, 3, 0, 0, {0, 0, 21, 15}},
        {"centre beyond the image", 40, 30, 2, 100, 10, {0, 0, 80, 60}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredArea(328, 178, c.Columns, c.Lines, c.Zoom, c.CentreColumn, c.CentreLine), c.Area) << c.What;
}
