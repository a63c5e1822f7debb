#include "Fixtures.h"

#include "Imagewindow.h"
#include "Resultimage.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <ostream>

// Captions and panel texts print as text when an expectation fails.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

uint8_t ColumnPlusLine(int column, int line) { return static_cast<uint8_t>((column + line) % 256); }
uint8_t ColumnOnly(int column, int) { return static_cast<uint8_t>(column % 256); }
uint8_t ColumnPlusThreeLines(int column, int line) { return static_cast<uint8_t>((column + 3 * line) % 256); }
// 7 x 5 pattern with every pixel distinct: 40 * line + 5 * column + 20.
uint8_t Pattern(int column, int line) { return static_cast<uint8_t>(40 * line + 5 * column + 20); }

class TImageWindowTest : public TProgramTest {
protected:
    static std::unique_ptr<TGrayImage> Gray(int columns, int lines, uint8_t (*fill)(int, int))
    {
        auto image = std::make_unique<TGrayImage>(columns, lines, pkGray);
        for (int line = 0; line < lines; ++line)
            for (int column = 0; column < columns; ++column) image->SetPixel(column, line, fill(column, line));
        return image;
    }
    // Shows an image in the band window the way the loaders do.
    static void ShowBand(const TGrayImage& image, const std::string& caption)
    {
        MainForm->BandCaption = caption;
        ImageForm->SetCaption(QString::fromStdString(caption));
        ShowImage(ImageForm, &image);
        ImageForm->BringToFront();
    }
    static QString Panel(int i) { return MainForm->StatusPanel[i]->text(); }
    static QStringList Panels() { return {Panel(0), Panel(1), Panel(2)}; }
    // The panels after the three: map coordinates, index value.
    static QString MapPanel() { return MainForm->MapPanel->text(); }
    static QString ValuePanel() { return MainForm->ValuePanel->text(); }
    static QImage Grab(TImageView* w) { return w->PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static int GrayAt(const QImage& shot, int x, int y)
    {
        const QRgb p = shot.pixel(x, y);
        return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) ? qRed(p) : -1;
    }
    // Real mouse events on the paint box, at viewport coordinates.
    static void Press(TImageView* w, Qt::MouseButton button, QPoint at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, w->PaintBox->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(w->PaintBox, &e);
        QMouseEvent r(QEvent::MouseButtonRelease, at, w->PaintBox->mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w->PaintBox, &r);
    }
    // A quick pair of clicks as Qt delivers it: the second press comes as a
    // double click.
    static void QuickPair(TImageView* w, Qt::MouseButton button, QPoint at)
    {
        const QPoint global = w->PaintBox->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
            QMouseEvent e(type, at, global, button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(w->PaintBox, &e);
        }
    }
    static void Move(TImageView* w, QPoint at)
    {
        QMouseEvent e(QEvent::MouseMove, at, w->PaintBox->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->PaintBox, &e);
    }
    static QPoint Scroll(TImageView* w)
    {
        return {w->horizontalScrollBar()->value(), w->verticalScrollBar()->value()};
    }
    // Everything a zoom click may change.
    struct TView {
        int32_t Zoom, CentreColumn, CentreLine;
        QPoint Scroll;
        QString Caption;
        bool operator==(const TView&) const = default;
    };
    static TView View(TImageView* w)
    {
        return {w->ZoomFactor, w->ZoomCentreColumn, w->ZoomCentreLine, Scroll(w), w->Caption()};
    }
};

}  // namespace

TEST_F(TImageWindowTest, ZoomClicksStepOneLevelAndWriteTheScaleIntoTheCaption)
{
    const auto image = Gray(40, 30, ColumnPlusLine);
    ShowBand(*image, "Band 3");
    MainForm->ZoomSpeedButton->click();
    ASSERT_TRUE(MainForm->ZoomDown());

    const struct {
        Qt::MouseButton Button;
        int32_t Zoom;
        const char* Caption;
    } steps[] = {
        // -1 is 1:1 as well: the next left click goes straight to 2:1.
        {Qt::RightButton, -2, "Band 3 (1:2) "}, {Qt::LeftButton, -1, "Band 3 (1:1)"},
        {Qt::LeftButton, 2, "Band 3 (2:1) "},   {Qt::LeftButton, 3, "Band 3 (3:1) "},
        {Qt::MiddleButton, 3, "Band 3 (3:1) "}, {Qt::RightButton, 2, "Band 3 (2:1) "},
        {Qt::RightButton, 1, "Band 3 (1:1)"},   {Qt::RightButton, -2, "Band 3 (1:2) "},
        {Qt::RightButton, -3, "Band 3 (1:3) "}, {Qt::LeftButton, -2, "Band 3 (1:2) "},
    };
    for (const auto& s : steps) {
        Press(ImageForm, s.Button, {4, 4});
        EXPECT_EQ(ImageForm->ZoomFactor, s.Zoom);
        EXPECT_EQ(ImageForm->Caption(), s.Caption);
        EXPECT_FALSE(ImageForm->CentredPaint);
    }
    // The last click, made at 1:3 on (4, 4), named image point (12, 12).
    EXPECT_EQ(ImageForm->ZoomCentreColumn, 12);
    EXPECT_EQ(ImageForm->ZoomCentreLine, 12);
}

TEST_F(TImageWindowTest, QuickClicksEachCountAsOneZoomClick)
{
    const auto image = Gray(40, 30, ColumnPlusLine);
    ShowBand(*image, "Band 2");

    // With the Zoom button up a double click changes nothing either.
    const TView before = View(ImageForm);
    QuickPair(ImageForm, Qt::LeftButton, {4, 4});
    EXPECT_EQ(View(ImageForm), before);

    MainForm->ZoomSpeedButton->click();
    // Four quick left clicks: four levels up, 1:1 -> 5:1.
    QuickPair(ImageForm, Qt::LeftButton, {4, 4});
    QuickPair(ImageForm, Qt::LeftButton, {4, 4});
    EXPECT_EQ(ImageForm->ZoomFactor, 5);
    EXPECT_EQ(ImageForm->Caption(), "Band 2 (5:1) ");
    // Two quick right clicks: two levels down.
    QuickPair(ImageForm, Qt::RightButton, {4, 4});
    EXPECT_EQ(ImageForm->ZoomFactor, 3);
    EXPECT_EQ(ImageForm->Caption(), "Band 2 (3:1) ");
}

TEST_F(TImageWindowTest, ClicksPastTwentyToOneOrOneToTwentyChangeNothing)
{
    // 8000 columns: wide enough to scroll both at 20:1 and at 1:20.
    const auto image = Gray(8000, 100, ColumnPlusLine);
    ShowBand(*image, "B");
    MainForm->ZoomSpeedButton->click();

    // 19:1 -> 20:1 centred on column 4000, line 50. Half the 328 x 178 window
    // is 8 columns and 4 lines at 20:1: view from column 3992, line 46.
    ImageForm->ZoomFactor = 19;
    ImageForm->PaintBoxMouseDown(Qt::LeftButton, 19 * 4000, 19 * 50);
    ASSERT_EQ(ImageForm->ZoomFactor, 20);
    EXPECT_EQ(Scroll(ImageForm), QPoint(3992 * 20, 46 * 20));
    EXPECT_EQ(ImageForm->Caption(), "B (20:1) ");
    TView before = View(ImageForm);
    ImageForm->PaintBoxMouseDown(Qt::LeftButton, 20 * 7000, 20 * 10);
    EXPECT_EQ(View(ImageForm), before);

    // 1:19 -> 1:20 at the right end: half the window is 3280 columns, so the
    // view is pinned to end at column 8000 and starts at 8000 - 6560 = 1440,
    // scrolled to 1440 / 20 = 72.
    ImageForm->ZoomFactor = -19;
    ImageForm->PaintBoxMouseDown(Qt::RightButton, 7999 / 19, 2);
    ASSERT_EQ(ImageForm->ZoomFactor, -20);
    EXPECT_EQ(ImageForm->Caption(), "B (1:20) ");
    EXPECT_EQ(ImageForm->horizontalScrollBar()->value(), 72);
    before = View(ImageForm);
    ImageForm->PaintBoxMouseDown(Qt::RightButton, 0, 0);
    EXPECT_EQ(View(ImageForm), before);
}

TEST_F(TImageWindowTest, WithTheZoomButtonUpClicksChangeNothingButTheReadOutWorks)
{
    const auto image = Gray(40, 30, ColumnPlusLine);
    ShowBand(*image, "Band 1");
    ASSERT_FALSE(MainForm->ZoomDown());
    const TView before = View(ImageForm);
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) Press(ImageForm, b, {10, 10});
    EXPECT_EQ(View(ImageForm), before);
    EXPECT_EQ(ImageForm->Caption(), "Band 1");

    Move(ImageForm, {12, 5});
    EXPECT_EQ(Panel(0), "Line:     5  Column:    12 ");
    EXPECT_EQ(Panel(1), "Gray Tone :   17 ");

    // Pressing Zoom twice puts it up again.
    MainForm->ZoomSpeedButton->click();
    MainForm->ZoomSpeedButton->click();
    Press(ImageForm, Qt::LeftButton, {10, 10});
    EXPECT_EQ(View(ImageForm), before);
}

TEST_F(TImageWindowTest, BothWindowsFollowTheZoomButtonAlsoWhenTreatmentReleasesIt)
{
    const auto image = Gray(40, 30, ColumnPlusLine);
    ShowBand(*image, "Band 1");
    ShowImage(ResultImageForm, image.get());
    MainForm->ZoomSpeedButton->click();
    for (TImageView* w : {static_cast<TImageView*>(ImageForm), static_cast<TImageView*>(ResultImageForm)}) {
        Press(w, Qt::LeftButton, {4, 4});
        EXPECT_EQ(w->ZoomFactor, 2) << w->objectName().toStdString();
    }
    // Treatment before any Open shows no dialog; it takes the toggle group's
    // one place and so puts Zoom up without a click on Zoom.
    MainForm->TreatmentSpeedButton->click();
    ASSERT_FALSE(MainForm->ZoomDown());
    for (TImageView* w : {static_cast<TImageView*>(ImageForm), static_cast<TImageView*>(ResultImageForm)}) {
        Press(w, Qt::LeftButton, {4, 4});
        EXPECT_EQ(w->ZoomFactor, 2) << w->objectName().toStdString();
    }
}

TEST_F(TImageWindowTest, AZoomClickNearAnEdgePinsTheViewToThatEdge)
{
    const auto image = Gray(500, 100, ColumnOnly);
    ShowBand(*image, "B");
    MainForm->ZoomSpeedButton->click();
    ASSERT_EQ(ImageForm->SubWindow()->size(), QSize(328, 178));
    // At 4:1 half the window is trunc(328 / 8) = 41 columns and
    // trunc(178 / 8) = 22 lines.

    // Near the top-left corner: the view starts at column 0, line 0.
    ImageForm->ZoomFactor = 3;
    ImageForm->PaintBoxMouseDown(Qt::LeftButton, 3 * 10, 3 * 10);
    ASSERT_EQ(ImageForm->ZoomFactor, 4);
    EXPECT_EQ(Scroll(ImageForm), QPoint(0, 0));
    QImage shot = Grab(ImageForm);
    EXPECT_EQ(GrayAt(shot, 0, 0), 0);
    EXPECT_EQ(GrayAt(shot, 3, 0), 0);
    EXPECT_EQ(GrayAt(shot, 4, 0), 1);

    // Near the bottom-right corner (column 495, line 95): the view is the
    // 82 columns and 44 lines ending with column 499 and line 99, that is
    // from column 418 and line 56, scrolled to 418 x 4 and 56 x 4.
    ImageForm->ZoomFactor = 3;
    ImageForm->PaintBoxMouseDown(Qt::LeftButton, 3 * 495, 3 * 95);
    ASSERT_EQ(ImageForm->ZoomFactor, 4);
    EXPECT_EQ(ImageForm->ZoomCentreColumn, 495);
    EXPECT_EQ(ImageForm->ZoomCentreLine, 95);
    EXPECT_EQ(Scroll(ImageForm), QPoint(1672, 224));
    shot = Grab(ImageForm);
    EXPECT_EQ(GrayAt(shot, 0, 0), 418 % 256);
    EXPECT_EQ(GrayAt(shot, 3, 3), 418 % 256);
    EXPECT_EQ(GrayAt(shot, 4, 0), 419 % 256);
}

TEST_F(TImageWindowTest, ReadOutNamesLineColumnGrayToneAndSizeAndEmptiesPastTheImage)
{
    const auto image = Gray(300, 200, ColumnPlusLine);
    ShowBand(*image, "B");
    ImageForm->ZoomFactor = 2;
    PaintImage(ImageForm);
    ImageForm->horizontalScrollBar()->setValue(100);
    ImageForm->verticalScrollBar()->setValue(40);
    ASSERT_EQ(Scroll(ImageForm), QPoint(100, 40));

    // A real move at viewport (7, 3) is paint-box (107, 43): column 53, line 21.
    Move(ImageForm, {7, 3});
    EXPECT_EQ(Panels(), (QStringList{"Line:    21  Column:    53 ", "Gray Tone :   74 ",
                                     "Image Size: 200 lines x 300 columns  "}));
    // Leaving the window keeps the last read-out.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ImageForm->PaintBox, &leave);
    EXPECT_EQ(Panel(0), "Line:    21  Column:    53 ");

    const struct {
        int X, Y;
        const char* Position;  // nullptr: all three panels empty
        const char* Tone;
    } cases[] = {
        {599, 399, "Line:   199  Column:   299 ", "Gray Tone :  242 "},
        {0, 0, "Line:     0  Column:     0 ", "Gray Tone :    0 "},
        {-1, 1, "Line:     0  Column:     0 ", "Gray Tone :    0 "},  // -0.5 truncates to 0
        {600, 0, nullptr, nullptr},
        {0, 400, nullptr, nullptr},
        {-2, 0, nullptr, nullptr},
        {0, -2, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Move(ImageForm, {3, 3});  // something in the panels first
        ShowPixelInfo(ImageForm, c.X, c.Y);
        if (c.Position) {
            EXPECT_EQ(Panels(), (QStringList{c.Position, c.Tone, "Image Size: 200 lines x 300 columns  "}))
                << c.X << "," << c.Y;
        } else {
            EXPECT_EQ(Panels(), (QStringList{"", "", ""})) << c.X << "," << c.Y;
        }
    }

    // At 1:3 a paint-box point names every third column and line.
    ImageForm->ZoomFactor = -3;
    ShowPixelInfo(ImageForm, 10, 7);
    EXPECT_EQ(Panel(0), "Line:    21  Column:    30 ");
    EXPECT_EQ(Panel(1), "Gray Tone :   51 ");
}

TEST_F(TImageWindowTest, ColourPixelsShowTheirThreeValuesGrayOnesTheirTone)
{
    // Column 0: blue 10, green 20, red 30. Column 1: set to 77 (gray).
    TGrayImage rgb(2, 1, pkRGB);
    rgb.Row(0)[0] = 10;
    rgb.Row(0)[1] = 20;
    rgb.Row(0)[2] = 30;
    rgb.SetPixel(1, 0, 77);
    // Palette images show their palette: entry 5 made blue 1, green 2, red 3.
    TGrayImage palette(2, 1, pkPalette);
    palette.Palette[5][0] = 1;
    palette.Palette[5][1] = 2;
    palette.Palette[5][2] = 3;
    palette.SetPixel(0, 0, 5);
    palette.SetPixel(1, 0, 200);

    const struct {
        const TGrayImage* Image;
        int Column;
        const char* Tone;
    } cases[] = {
        {&rgb, 0, "R:  30 G:  20 B:  10  "},
        {&rgb, 1, "Gray Tone :   77 "},
        {&palette, 0, "R:   3 G:   2 B:   1  "},
        {&palette, 1, "Gray Tone :  200 "},
    };
    for (const auto& c : cases) {
        ShowImage(ResultImageForm, c.Image);
        ShowPixelInfo(ResultImageForm, c.Column, 0);
        EXPECT_EQ(Panel(1), c.Tone);
        EXPECT_EQ(Panel(2), "Image Size: 1 lines x 2 columns  ");
    }

    // The colour reaches the screen as well.
    ShowImage(ResultImageForm, &rgb);
    const QImage shot = Grab(ResultImageForm);
    EXPECT_EQ(shot.pixel(0, 0), qRgb(30, 20, 10));
    EXPECT_EQ(shot.pixel(1, 0), qRgb(77, 77, 77));
}

TEST_F(TImageWindowTest, TheIndexImageKeepsItsOwnSizeAfterABandSetOfAnotherSize)
{
    const auto index = Gray(6, 4, ColumnPlusLine);
    ShowImage(ResultImageForm, index.get());
    // A later band of 3 columns x 2 lines makes the image set that size.
    MainForm->Columns = 3;
    MainForm->Lines = 2;
    ASSERT_EQ(MainForm->Columns, 3);
    ASSERT_EQ(MainForm->Lines, 2);

    ShowPixelInfo(ResultImageForm, 5, 3);
    EXPECT_EQ(Panels(), (QStringList{"Line:     3  Column:     5 ", "Gray Tone :    8 ",
                                     "Image Size: 4 lines x 6 columns  "}));
    ShowPixelInfo(ResultImageForm, 6, 0);
    EXPECT_EQ(Panels(), (QStringList{"", "", ""}));
}

TEST_F(TImageWindowTest, ClosingMinimisesAndTheNextBandIsDrawnIntoTheClosedWindowAtOneToOne)
{
    ScriptOpen(1, {{1, RawBand("b1.raw", 2, 3, 11)}, {3, RawBand("b3.raw", 2, 3, 33)}});
    MainForm->OpenClick();
    MainForm->ZoomSpeedButton->click();
    Press(ImageForm, Qt::LeftButton, {1, 1});
    Press(ImageForm, Qt::LeftButton, {1, 1});
    ASSERT_EQ(ImageForm->ZoomFactor, 3);

    QMdiSubWindow* sub = ImageForm->SubWindow();
    sub->close();
    // Still one of the two windows of the frame, minimised, without bitmap.
    EXPECT_TRUE(MainForm->MdiArea->subWindowList().contains(sub));
    EXPECT_TRUE(sub->isMinimized());
    EXPECT_FALSE(ImageForm->DisplayBitmap);
    MainForm->SetPanel(0, "x");
    ShowPixelInfo(ImageForm, 0, 0);
    EXPECT_EQ(Panels(), (QStringList{"", "", ""}));

    MainForm->PreviousSpeedButton->click();
    ASSERT_TRUE(ImageForm->DisplayBitmap);
    EXPECT_EQ(ImageForm->ZoomFactor, 1);
    EXPECT_EQ(ImageForm->Caption(), ImageForm->SlotCaption[1]);
    EXPECT_TRUE(sub->isMinimized());

    sub->showNormal();
    EXPECT_FALSE(sub->isMinimized());
    const QImage shot = Grab(ImageForm);
    for (QPoint p : {QPoint(0, 0), QPoint(2, 1)}) EXPECT_EQ(GrayAt(shot, p.x(), p.y()), 11);
    // One to one: the band ends after 3 columns and 2 lines.
    EXPECT_NE(GrayAt(shot, 3, 0), 11);
    EXPECT_NE(GrayAt(shot, 0, 2), 11);
}

TEST_F(TImageWindowTest, WithoutAnImageZoomClicksOnlyChangeTheFactorAndTheCaption)
{
    // No image yet, and an image of negative size (which makes no bitmap).
    const TGrayImage negative(-1, 4, pkGray);
    EXPECT_FALSE(MakeDisplayBitmap(negative));
    for (const TGrayImage* image : {static_cast<const TGrayImage*>(nullptr), &negative}) {
        ShowImage(ResultImageForm, image);
        MainForm->IndexTitle = "NDVI";
        ResultImageForm->SetCaption("Image (1:1)");
        if (!MainForm->ZoomDown()) MainForm->ZoomSpeedButton->click();
        EXPECT_FALSE(ResultImageForm->DisplayBitmap);

        Press(ResultImageForm, Qt::RightButton, {50, 40});
        EXPECT_EQ(ResultImageForm->ZoomFactor, -2);
        EXPECT_EQ(ResultImageForm->Caption(), "NDVI (1:2) ");
        // 1:2 -> 1:1 (-1) -> 2:1.
        for (int i = 0; i < 2; ++i) Press(ResultImageForm, Qt::LeftButton, {50, 40});
        EXPECT_EQ(ResultImageForm->ZoomFactor, 2);
        EXPECT_EQ(ResultImageForm->Caption(), "NDVI (2:1) ");
        EXPECT_EQ(Scroll(ResultImageForm), QPoint(0, 0));
        EXPECT_FALSE(ResultImageForm->horizontalScrollBar()->isVisible());

        MainForm->SetPanel(1, "x");
        Move(ResultImageForm, {5, 5});
        EXPECT_EQ(Panels(), (QStringList{"", "", ""}));
    }
}

TEST_F(TImageWindowTest, PaintingShowsSolidBlocksWhenEnlargedAndDropsPixelsWhenReduced)
{
    // Pattern: 40 x line + 5 x column + 20 on 7 columns x 5 lines.
    const auto image = Gray(7, 5, Pattern);
    ShowBand(*image, "B");
    const QRgb background = ImageForm->PaintBox->palette().color(QPalette::Window).rgb();

    // 1:1, straight after showing: the image, then plain background.
    QImage shot = Grab(ImageForm);
    EXPECT_EQ(GrayAt(shot, 0, 0), 20);
    EXPECT_EQ(GrayAt(shot, 6, 0), 50);
    EXPECT_EQ(GrayAt(shot, 0, 4), 180);
    EXPECT_EQ(GrayAt(shot, 6, 4), 210);
    EXPECT_EQ(GrayAt(shot, 3, 2), 115);
    for (QPoint p : {QPoint(7, 0), QPoint(0, 5), QPoint(7, 5), QPoint(shot.width() - 1, shot.height() - 1)})
        EXPECT_EQ(shot.pixel(p), background);

    // 3:1: column c covers x = 3c .. 3c + 2, line l covers y = 3l .. 3l + 2.
    MainForm->ZoomSpeedButton->click();
    Press(ImageForm, Qt::LeftButton, {0, 0});
    Press(ImageForm, Qt::LeftButton, {0, 0});
    ASSERT_EQ(ImageForm->ZoomFactor, 3);
    shot = Grab(ImageForm);
    const struct {
        int X, Y, Gray;
    } enlarged[] = {
        {0, 0, 20}, {2, 2, 20}, {3, 0, 25}, {5, 2, 25}, {0, 3, 60}, {2, 5, 60},
        {3, 3, 65}, {18, 12, 210}, {20, 14, 210}, {17, 14, 205}, {20, 11, 170},
    };
    for (const auto& e : enlarged) EXPECT_EQ(GrayAt(shot, e.X, e.Y), e.Gray) << e.X << "," << e.Y;
    // Beyond the image (from x = 21 and y = 15) a zoom click leaves the black
    // diagonal cross hatch over the background.
    int black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (x < 21 && y < 15) continue;
            const QRgb p = shot.pixel(x, y);
            ASSERT_TRUE(p == background || p == qRgb(0, 0, 0)) << x << "," << y;
            black += p == qRgb(0, 0, 0);
        }
    EXPECT_GT(black, 0);

    // 1:3: columns 0, 3, 6 and lines 0, 3 remain.
    for (int i = 0; i < 4; ++i) Press(ImageForm, Qt::RightButton, {0, 0});
    ASSERT_EQ(ImageForm->ZoomFactor, -3);
    shot = Grab(ImageForm);
    const struct {
        int X, Y, Gray;
    } reduced[] = {{0, 0, 20}, {1, 0, 35}, {2, 0, 50}, {0, 1, 140}, {1, 1, 155}, {2, 1, 170}};
    for (const auto& r : reduced) EXPECT_EQ(GrayAt(shot, r.X, r.Y), r.Gray) << r.X << "," << r.Y;
    for (QPoint p : {QPoint(3, 0), QPoint(0, 2), QPoint(3, 2)})
        EXPECT_TRUE(shot.pixel(p) == background || shot.pixel(p) == qRgb(0, 0, 0));

    // 1:7 on a line of 15 columns (each pixel its column number): columns
    // 0, 7 and 14 remain, and the read-out names the column drawn there.
    const auto line = Gray(15, 1, ColumnOnly);
    ShowBand(*line, "B");
    ImageForm->ZoomFactor = -7;
    PaintImage(ImageForm);
    shot = Grab(ImageForm);
    EXPECT_EQ(GrayAt(shot, 0, 0), 0);
    EXPECT_EQ(GrayAt(shot, 1, 0), 7);
    EXPECT_EQ(GrayAt(shot, 2, 0), 14);
    EXPECT_EQ(shot.pixel(3, 0), background);
    ShowPixelInfo(ImageForm, 1, 0);
    EXPECT_EQ(Panel(0), "Line:     0  Column:     7 ");
}

TEST_F(TImageWindowTest, TwentyToOneOnAWideBandScrolledToItsEndPaintsTheLastPixels)
{
    // Pixel (column, line) = (column + 3 x line) mod 256.
    const auto image = Gray(8000, 100, ColumnPlusThreeLines);
    ShowBand(*image, "B");
    MainForm->ZoomSpeedButton->click();
    ImageForm->ZoomFactor = 19;
    ImageForm->PaintBoxMouseDown(Qt::LeftButton, 19 * 7999, 19 * 50);
    ASSERT_EQ(ImageForm->ZoomFactor, 20);
    // Pinned right: columns 7984 to 7999 (16 columns, half the window being
    // 8); lines 46 to 53.
    EXPECT_EQ(Scroll(ImageForm), QPoint(7984 * 20, 46 * 20));
    // The paint box is only the visible part of the 160000 x 2000 image.
    const QImage first = Grab(ImageForm);
    EXPECT_LE(first.width(), 328);
    EXPECT_EQ(GrayAt(first, 0, 0), (7984 + 3 * 46) % 256);
    EXPECT_EQ(GrayAt(first, 19, 19), (7984 + 3 * 46) % 256);
    EXPECT_EQ(GrayAt(first, 20, 0), (7985 + 3 * 46) % 256);
    EXPECT_EQ(GrayAt(first, 0, 20), (7984 + 3 * 47) % 256);

    QScrollBar* h = ImageForm->horizontalScrollBar();
    QScrollBar* v = ImageForm->verticalScrollBar();
    const int w = ImageForm->PaintBox->width(), ht = ImageForm->PaintBox->height();
    EXPECT_EQ(h->maximum(), 160000 - w);
    EXPECT_EQ(v->maximum(), 2000 - ht);
    h->setValue(h->maximum());
    v->setValue(v->maximum());
    const QImage last = Grab(ImageForm);
    // The last 20 x 20 block is pixel (7999, 99), aligned on the window's
    // right and bottom edges; its neighbours are (7998, 99) and (7999, 98).
    const int right = w - 1, bottom = ht - 1;
    EXPECT_EQ(GrayAt(last, right, bottom), (7999 + 297) % 256);
    EXPECT_EQ(GrayAt(last, right - 19, bottom - 19), (7999 + 297) % 256);
    EXPECT_EQ(GrayAt(last, right - 20, bottom), (7998 + 297) % 256);
    EXPECT_EQ(GrayAt(last, right - 39, bottom), (7998 + 297) % 256);
    EXPECT_EQ(GrayAt(last, right, bottom - 20), (7999 + 294) % 256);

    // The read-out agrees with the picture at the last pixel.
    ShowPixelInfo(ImageForm, h->value() + right, v->value() + bottom);
    EXPECT_EQ(Panel(0), "Line:    99  Column:  7999 ");
}

TEST_F(TImageWindowTest, OverAGeoreferencedSetTheReadOutAddsTheMapCoordinatesOfThePixelCentre)
{
    ScriptOpen(1, {{3, RawBand("b3.raw", 4, 6, ColumnPlusLine)}});
    MainForm->OpenClick();
    // The row of the two new panels stays hidden while it has nothing to
    // show: a set of raw bands looks as it always did.
    EXPECT_FALSE(MainForm->ReadOutBar->isVisible());

    // A raw band has no place on the map.
    Move(ImageForm, {3, 2});
    EXPECT_EQ(Panels(), (QStringList{"Line:     2  Column:     3 ", "Gray Tone :    5 ",
                                     "Image Size: 4 lines x 6 columns  "}));
    EXPECT_EQ(MapPanel(), "");

    MainForm->Georef.HasTransform = true;
    MainForm->Georef.Transform = {500000, 30, 0, 4600000, 0, -30};
    // At 1:1 and at 2:1, over line 2, column 3: 500000 + 3.5 x 30 and
    // 4600000 - 2.5 x 30.
    const struct {
        int32_t Zoom;
        QPoint At;
    } views[] = {{1, {3, 2}}, {2, {7, 5}}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.Zoom);
        ImageForm->ZoomFactor = v.Zoom;
        PaintImage(ImageForm);
        Move(ImageForm, v.At);
        EXPECT_EQ(Panels(), (QStringList{"Line:     2  Column:     3 ", "Gray Tone :    5 ",
                                         "Image Size: 4 lines x 6 columns  "}));
        EXPECT_EQ(MapPanel(), "X: 500105.00  Y: 4599925.00");
        EXPECT_EQ(ValuePanel(), "") << "a band has no index value";
    }
    // The coordinates are shown whole, below the three panels, in a frame
    // that keeps its width.
    EXPECT_TRUE(MainForm->MapPanel->isVisible());
    EXPECT_GE(MainForm->MapPanel->contentsRect().width(),
              MainForm->MapPanel->fontMetrics().horizontalAdvance(MapPanel()));
    EXPECT_LT(MainForm->MapPanel->mapTo(MainForm, QPoint()).y(), MainForm->StatusBar->mapTo(MainForm, QPoint()).y());
    EXPECT_EQ(MainForm->width(), 817);
    // Past the image every panel empties.
    Move(ImageForm, {200, 100});
    EXPECT_EQ(Panels(), (QStringList{"", "", ""}));
    EXPECT_EQ(MapPanel(), "");
}

TEST_F(TImageWindowTest, TheRowAboveTheStatusBarGoesWhenWhatIsUnderThePointerHasNothingForIt)
{
    ScriptOpen(1, {{3, RawBand("red.raw", 4, 6, ColumnPlusLine)}, {4, RawBand("nir.raw", 4, 6, 200)}});
    MainForm->OpenClick();
    Driver.Dialog("DiagTreatmentForm", [](QDialog& d) {
        Click(d, "RadioButton8");  // DVI
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentClick();
    ASSERT_TRUE(MainForm->IndexRaster);
    const QToolBar* row = MainForm->ReadOutBar;
    EXPECT_FALSE(row->isVisible());

    // Over the index image the row holds its value, 200 - (3 + 2).
    Move(ResultImageForm, {3, 2});
    EXPECT_EQ(ValuePanel(), "DVI: 195");
    EXPECT_TRUE(row->isVisible());
    // Past the image it stays, emptied, rather than come and go at the edge.
    Move(ResultImageForm, {100, 50});
    EXPECT_EQ(ValuePanel(), "");
    EXPECT_TRUE(row->isVisible());
    // An Open abandoned changes nothing.
    Move(ResultImageForm, {3, 2});
    Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "BitBtn2"); });
    MainForm->OpenClick();
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(ValuePanel(), "DVI: 195");
    // A band of raw files has nothing for it.
    Move(ImageForm, {3, 2});
    EXPECT_EQ(Panel(0), "Line:     2  Column:     3 ");
    EXPECT_FALSE(row->isVisible());

    // Over a set on the map it comes back; an Open of raw files takes it
    // away at once, before the pointer moves.
    MainForm->Georef.HasTransform = true;
    MainForm->Georef.Transform = {500000, 30, 0, 4600000, 0, -30};
    Move(ImageForm, {3, 2});
    EXPECT_EQ(MapPanel(), "X: 500105.00  Y: 4599925.00");
    EXPECT_TRUE(row->isVisible());
    ScriptOpen(1, {{3, RawBand("other.raw", 4, 6, 7)}});
    MainForm->OpenClick();
    EXPECT_TRUE(MainForm->Georef.Empty());
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(MapPanel(), "");
    Move(ImageForm, {3, 2});
    EXPECT_FALSE(row->isVisible());
}
