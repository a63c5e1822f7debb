// The image view on its own: no main window, no CreateForms. What it observes
// it announces with its read-out signal; zoom mode and the caption's name
// come in from outside.
#include "Imageview.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

static void PrintTo(const TPixelReadOut& r, std::ostream* os)
{
    if (!r.OnImage) {
        *os << "{no pixel}";
        return;
    }
    *os << "{line " << r.Line << ", column " << r.Column << ", rgb " << r.Red << "/" << r.Green << "/" << r.Blue
        << ", " << r.Lines << " x " << r.Columns << "}";
}

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class TImageViewAloneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view makes itself a window of the area it is given; the area
        // owns it from then on.
        View = new TImageView(&Area, "View");
        QObject::connect(View, &TImageView::PixelReadOut, View,
                         [this](const TPixelReadOut& r) { ReadOuts.push_back(r); });
        Area.resize(600, 400);
        Area.show();
    }

    void Send(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, at, View->PaintBox->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(View->PaintBox, &e);
    }
    void Move(QPoint at) { Send(QEvent::MouseMove, Qt::NoButton, at); }
    void Click(Qt::MouseButton button, QPoint at)
    {
        Send(QEvent::MouseButtonPress, button, at);
        Send(QEvent::MouseButtonRelease, button, at);
    }

    static TPixelReadOut Pixel(int line, int column, int tone, int lines, int columns)
    {
        TPixelReadOut r;
        r.OnImage = true;
        r.Line = line;
        r.Column = column;
        r.Red = r.Green = r.Blue = tone;
        r.Lines = lines;
        r.Columns = columns;
        return r;
    }

    QMdiArea Area;
    TImageView* View = nullptr;
    std::vector<TPixelReadOut> ReadOuts;
};

// 6 columns x 4 lines, pixel (column, line) = 10 x line + column.
std::unique_ptr<TGrayImage> SmallGray()
{
    auto image = std::make_unique<TGrayImage>(6, 4, pkGray);
    for (int line = 0; line < 4; ++line)
        for (int column = 0; column < 6; ++column) image->SetPixel(column, line, static_cast<uint8_t>(10 * line + column));
    return image;
}

}  // namespace

TEST_F(TImageViewAloneTest, AnnouncesThePixelUnderThePointerAndZoomsOnlyInZoomMode)
{
    // Nothing on show yet: a move names no pixel.
    Move({1, 1});
    ASSERT_EQ(ReadOuts.size(), 1u);
    EXPECT_EQ(ReadOuts.back(), TPixelReadOut{});

    const auto image = SmallGray();
    ShowImage(View, image.get());
    const struct {
        QPoint At;
        TPixelReadOut Expected;
    } moves[] = {
        {{4, 2}, Pixel(2, 4, 24, 4, 6)},
        {{0, 0}, Pixel(0, 0, 0, 4, 6)},
        {{5, 3}, Pixel(3, 5, 35, 4, 6)},
        {{6, 0}, TPixelReadOut{}},  // one column past the image
        {{0, 4}, TPixelReadOut{}},
    };
    for (const auto& m : moves) {
        ReadOuts.clear();
        Move(m.At);
        ASSERT_EQ(ReadOuts.size(), 1u) << m.At.x() << "," << m.At.y();
        EXPECT_EQ(ReadOuts.back(), m.Expected) << m.At.x() << "," << m.At.y();
    }

    // Out of zoom mode (the view starts there) a click changes nothing.
    ASSERT_FALSE(View->ZoomMode());
    Click(Qt::LeftButton, {4, 2});
    EXPECT_EQ(View->ZoomFactor, 1);
    EXPECT_EQ(View->Caption(), "Image (1:1)");

    // In zoom mode a left click zooms in on the pixel clicked and names the
    // scale after the caption's name.
    View->SetCaptionBase("Band 4");
    View->SetZoomMode(true);
    Click(Qt::LeftButton, {4, 2});
    EXPECT_EQ(View->ZoomFactor, 2);
    EXPECT_EQ(View->ZoomCentreColumn, 4);
    EXPECT_EQ(View->ZoomCentreLine, 2);
    EXPECT_EQ(View->Caption(), "Band 4 (2:1) ");
    // The whole 12 x 8 scaled image fits: nothing scrolled, and the read-out
    // follows the new scale.
    ReadOuts.clear();
    Move({9, 5});
    ASSERT_EQ(ReadOuts.size(), 1u);
    EXPECT_EQ(ReadOuts.back(), Pixel(2, 4, 24, 4, 6));

    // Out of zoom mode again: clicks change nothing.
    View->SetZoomMode(false);
    Click(Qt::RightButton, {4, 2});
    EXPECT_EQ(View->ZoomFactor, 2);
    EXPECT_EQ(View->Caption(), "Band 4 (2:1) ");
}

TEST_F(TImageViewAloneTest, TheCaptionSourceIsAskedAtEachZoomClick)
{
    QString name = "NDVI";
    View->SetCaptionSource([&name] { return name; });
    View->SetZoomMode(true);
    Click(Qt::RightButton, {0, 0});
    EXPECT_EQ(View->Caption(), "NDVI (1:2) ");
    // What is on show changes its name; the next click reads the new one.
    name = "SAVI";
    Click(Qt::LeftButton, {0, 0});
    EXPECT_EQ(View->Caption(), "SAVI (1:1)");
}

TEST(ImageViewReadOutTexts, TheThreePanelTexts)
{
    TPixelReadOut gray;
    gray.OnImage = true;
    gray.Line = 21;
    gray.Column = 53;
    gray.Red = gray.Green = gray.Blue = 74;
    gray.Lines = 200;
    gray.Columns = 300;
    TPixelReadOut colour = gray;
    colour.Red = 30;
    colour.Green = 20;
    colour.Blue = 10;
    colour.Line = 0;
    colour.Column = 12345;

    const struct {
        TPixelReadOut ReadOut;
        const char* Texts[3];
    } cases[] = {
        {gray, {"Line:    21  Column:    53 ", "Gray Tone :   74 ", "Image Size: 200 lines x 300 columns  "}},
        {colour, {"Line:     0  Column: 12345 ", "R:  30 G:  20 B:  10  ", "Image Size: 200 lines x 300 columns  "}},
        {TPixelReadOut{}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        const std::array<QString, 3> texts = ReadOutTexts(c.ReadOut);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(texts[i], c.Texts[i]) << "panel " << i;
    }
}

TEST(ImageViewReadOutTexts, MapCoordinatesOfThePixelCentre)
{
    TPixelReadOut pixel;  // line 2, column 3
    pixel.OnImage = true;
    pixel.Line = 2;
    pixel.Column = 3;
    pixel.Lines = 4;
    pixel.Columns = 6;
    auto georef = [](std::array<double, 6> transform) {
        TGeoref g;
        g.HasTransform = true;
        g.Transform = transform;
        return g;
    };
    const struct {
        const char* What;
        TPixelReadOut ReadOut;
        TGeoref Georef;
        const char* Text;
    } cases[] = {
        // 500000 + 3.5 x 30, 4600000 - 2.5 x 30.
        {"UTM, 30 m", pixel, georef({500000, 30, 0, 4600000, 0, -30}), "X: 500105.00  Y: 4599925.00"},
        // Degrees: 0.0002 apart needs five decimals to tell pixels apart.
        {"degrees", pixel, georef({2, 0.0002, 0, 41.5, 0, -0.0002}), "X: 2.00070  Y: 41.49950"},
        // 1000 + 3.5 x 10 + 2.5 x 2, 2000 + 3.5 x 3 - 2.5 x 10.
        {"rotated", pixel, georef({1000, 10, 2, 2000, 3, -10}), "X: 1040.00  Y: 1985.50"},
        {"no geotransform", pixel, TGeoref{}, ""},
        {"no pixel", TPixelReadOut{}, georef({500000, 30, 0, 4600000, 0, -30}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MapCoordinatesText(c.ReadOut, c.Georef), c.Text) << c.What;
}
