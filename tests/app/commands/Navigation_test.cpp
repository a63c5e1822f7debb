/*
 * Tests stepping through the loaded band set with the previous and next speed buttons, and the
 * window menu's arrange and activate actions. Each test opens bands through the fixture's scripted
 * dialogs, then clicks buttons. It checks the band on screen, its 1-based position in the set, the
 * histogram band, the captions and the messages Driver collected. Every band is filled with one
 * value, its band number, so the gray of the displayed pixel tells which band is shown.
 */
#include "Fixtures.h"

#include <QAction>
#include <QToolButton>

#include "Histogris.h"
#include "Imagewindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Adds to the program fixture a three-band Landsat Open and a reader of the displayed gray level.
class TNavigationTest : public TProgramTest {
protected:
    // Landsat bands 1, 3 and 4, each filled with its own band number.
    void OpenOneThreeFour()
    {
        // Family 1 is Landsat; each band is 2 lines by 3 columns with every pixel set to its band
        // number, so bands 1, 3 and 4 show as grays 1, 3 and 4.
        ScriptOpen(1, {{1, RawBand("b1.raw", 2, 3, 1)}, {3, RawBand("b3.raw", 2, 3, 3)}, {4, RawBand("b4.raw", 2, 3, 4)}});
        // After the Open the last band, 4, is on show at position 3 of the set.
        MainForm->OpenClick();
    }
    int ShownGray() const
    {
        // Returns -1 while nothing is displayed, a value no band here holds.
        if (!ImageForm->DisplayBitmap) return -1;
        // The display is gray, so the red channel of the top-left pixel equals the band's gray
        // level.
        return qRed(ImageForm->DisplayBitmap->pixel(0, 0));
    }
};

// Message texts the program shows at either end of the set; the tests compare them exactly with
// what Driver collected.
const char* const FirstBand = "This image corresponds to the first one\nUse Rigth Speed Button to go up inside the file";
const char* const LastBand = "This image corresponds to the last one\nUse Left Speed Button to go down inside the file";

}  // namespace

TEST_F(TNavigationTest, PreviousStepsBackToTheFirstBandThenSaysSo)
{
    OpenOneThreeFour();
    // The Open leaves the last band, 4, on show.
    EXPECT_EQ(ShownGray(), 4);

    // Each row is the band expected after one Previous click and its position: 4 at position 3
    // steps to 3 at 2, then to 1 at 1, and a third click at the first band leaves band 1 at
    // position 1.
    const struct {
        int band;
        int position;
    } steps[] = {{3, 2}, {1, 1}, {1, 1}};
    for (const auto& s : steps) {
        MainForm->PreviousSpeedButton->click();
        EXPECT_EQ(ShownGray(), s.band);
        EXPECT_EQ(MainForm->CurrentBand, s.position);
        EXPECT_EQ(HistoGrisForm->HistoBand, s.band);
        EXPECT_EQ(ImageForm->Caption(), ImageForm->SlotCaption[s.band]);
        EXPECT_EQ(QString::fromStdString(MainForm->BandCaption), ImageForm->SlotCaption[s.band]);
    }
    // Only the third click, made at the start of the set, shows a message.
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text, FirstBand);
    EXPECT_EQ(Driver.Messages[0].Title, "INFO");

    // Two Next clicks go from band 1 through 3 to 4; the third finds the end, adds the LastBand
    // message and leaves band 4 on show.
    MainForm->NextSpeedButton->click();
    MainForm->NextSpeedButton->click();
    EXPECT_EQ(ShownGray(), 4);
    MainForm->NextSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 2u);
    EXPECT_EQ(Driver.Messages[1].Text, LastBand);
    EXPECT_EQ(ShownGray(), 4);
    // The cursor is back to the arrow after stepping.
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TNavigationTest, BeforeAnyOpenNextSaysLastAndPreviousDoesNothing)
{
    // With no set yet, Previous shows nothing and adds no message, while Next still reports the
    // end.
    MainForm->PreviousSpeedButton->click();
    EXPECT_TRUE(Driver.Messages.empty());
    MainForm->NextSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text, LastBand);
}

TEST_F(TNavigationTest, SteppingKeepsZoomModeButShowsTheBandAtOneToOne)
{
    OpenOneThreeFour();
    // Zoom mode is switched on and a factor of 3 is set by hand; stepping must show the new band
    // at factor 1 while leaving the zoom button down.
    MainForm->ZoomSpeedButton->click();
    ImageForm->ZoomFactor = 3;
    MainForm->PreviousSpeedButton->click();
    EXPECT_EQ(ImageForm->ZoomFactor, 1);
    EXPECT_TRUE(MainForm->ZoomDown());
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TNavigationTest, SteppingAfterAnOpenThatLoadedNothingStaysInTheSet)
{
    OpenOneThreeFour();
    // A SPOT Open whose only file dialog was cancelled loads nothing: the
    // Landsat set stays the set, whole, and stepping runs over it.
    ScriptOpen(2, {{2, ""}});
    // The cancelled dialog loads nothing, so the count and the current position stay those of the
    // Landsat Open: 3 and 3.
    MainForm->OpenClick();
    EXPECT_EQ(MainForm->BandCount, 3);
    EXPECT_EQ(MainForm->CurrentBand, 3);
    MainForm->PreviousSpeedButton->click();
    EXPECT_EQ(ShownGray(), 3);
    MainForm->PreviousSpeedButton->click();
    EXPECT_EQ(ShownGray(), 1);
    MainForm->PreviousSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text, FirstBand);
}

TEST_F(TNavigationTest, SteppingNeverShowsABandOfAnEarlierLargerSet)
{
    OpenOneThreeFour();
    // A SPOT Open of XS2 alone: the Landsat bands 3 and 4 are still in their
    // slots, but they are not in this set.
    ScriptOpen(2, {{2, RawBand("xs2.raw", 2, 3, 22)}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->BandCount, 1);
    EXPECT_EQ(ShownGray(), 22);
    // Every position past the single loaded band is zeroed; the index is streamed so a failure
    // names it.
    for (int i = 2; i < 12; ++i) EXPECT_EQ(MainForm->BandOrder[i], 0) << i;
    // With one band both directions hit an end: Next reports the last band, Previous the first,
    // and 22 stays shown.
    MainForm->NextSpeedButton->click();
    MainForm->PreviousSpeedButton->click();
    EXPECT_EQ(ShownGray(), 22);
    ASSERT_EQ(Driver.Messages.size(), 2u);
    EXPECT_EQ(Driver.Messages[0].Text, LastBand);
    EXPECT_EQ(Driver.Messages[1].Text, FirstBand);

    // Even with a stale entry put back by hand, a position past BandCount is
    // never shown.
    MainForm->BandOrder[2] = 4;
    // Previous would now step to position 2, which holds band 4 again; that position is past
    // BandCount of 1, so the shown gray must stay 22.
    MainForm->CurrentBand = 3;
    MainForm->PreviousSpeedButton->click();
    EXPECT_EQ(ShownGray(), 22);
}

TEST_F(TNavigationTest, WindowMenuArrangesAndActivatesTheTwoWindows)
{
    QMdiArea* area = MainForm->MdiArea;
    MainForm->Tile1->trigger();
    const auto windows = area->subWindowList();
    // The MDI area holds exactly two sub windows here.
    ASSERT_EQ(windows.size(), 2);
    EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
    MainForm->Cascade1->trigger();
    // Cascade leaves the two windows at different positions.
    EXPECT_NE(windows[0]->pos(), windows[1]->pos());

    area->setActiveSubWindow(windows[0]);
    // With two windows, Next and Previous each activate the other one.
    MainForm->Next1->trigger();
    EXPECT_EQ(area->activeSubWindow(), windows[1]);
    MainForm->Previous1->trigger();
    EXPECT_EQ(area->activeSubWindow(), windows[0]);
}
