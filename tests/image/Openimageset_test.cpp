/*
 * Drives the main form's Open command end to end through the fixture. Each test scripts the family
 * dialog, the per-band file dialogs and any size dialog through ScriptOpen and Driver, calls
 * OpenClick, then checks the form's band slots, band order, role flags, image size, captions and
 * messages. Band files are written into the fixture's folder as raw bands, with or without a size
 * descriptor, or as bitmaps. The forms persist within a test, so a later Open shows what an
 * earlier one left behind, and refused or cancelled files show what is kept.
 */
#include "Fixtures.h"

#include "Histogris.h"
#include "Imagewindow.h"
#include "Satellitetype.h"

#include <QDialog>
#include <QLineEdit>

namespace {

uint8_t Diagonal(int column, int line) { return static_cast<uint8_t>(column + 10 * line); }

class TOpenTest : public TProgramTest {
protected:
    // Scripts the dialogs for one Open, then runs it.
    void OpenFrom(int family, const std::vector<TBandFile>& bands)
    {
        ScriptOpen(family, bands);
        MainForm->OpenClick();
    }
    std::vector<bool> Flags() const
    {
        const TMainForm& m = *MainForm;
        // Ordered blue, green, red, near, mid and far infrared, thermic, as in the cases' flag
        // vectors.
        return {m.HasBlue, m.HasGreen, m.HasRed, m.HasNearInfraRed, m.HasMidInfraRed, m.HasFarInfraRed, m.HasThermic};
    }
};

}  // namespace

TEST_F(TOpenTest, LandsatBandsLoadInBandOrderAndTheLastOneIsShown)
{
    // The size arguments are lines, then columns: 3 × 5 matches the Lines and Columns checked
    // below.
    const std::string b1 = RawBand("tm1.raw", 3, 5, 11), b3 = RawBand("tm3.raw", 3, 5, 33),
                      b4 = RawBand("tm4.raw", 3, 5, Diagonal);
    // Selected as 3, 1, 4: the files are asked for 1, 3, 4.
    OpenFrom(1, {{3, b3}, {1, b1}, {4, b4}});

    const TMainForm& m = *MainForm;
    // The dialogs come in ascending band number, whatever the selection order.
    EXPECT_EQ(Driver.FileDialogsSeen,
              (std::vector<QString>{"OPEN LANDSAT BAND 1", "OPEN LANDSAT BAND 3", "OPEN LANDSAT BAND 4"}));
    // BandOrder is 1-based by load position and holds band numbers; CurrentBand 3 is the position
    // of the last band loaded, while HistoBand holds its band number 4.
    EXPECT_EQ(m.BandOrder[1], 1);
    EXPECT_EQ(m.BandOrder[2], 3);
    EXPECT_EQ(m.BandOrder[3], 4);
    EXPECT_EQ(m.BandCount, 3);
    EXPECT_EQ(m.CurrentBand, 3);
    EXPECT_EQ(HistoGrisForm->HistoBand, 4);
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true, true, false, false, false}));
    EXPECT_EQ(m.Lines, 3);
    EXPECT_EQ(m.Columns, 5);
    ASSERT_TRUE(m.BandRaster[4]);
    // BandRaster is indexed [line][column] while GetGray takes column, line; both reach the value
    // 24.
    EXPECT_EQ((*m.BandRaster[4])[2][4], 24);
    ASSERT_TRUE(m.BandImage[4]);
    int32_t gray = -1;
    m.BandImage[4]->GetGray(4, 2, gray);
    EXPECT_EQ(gray, 24);
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 4. [Near-InfraRed] - " + b4));
    EXPECT_EQ(ImageForm->SlotCaption[1], QString::fromStdString(" BAND 1. [Blue] - " + b1));
    EXPECT_EQ(m.BandCaption, " BAND 4. [Near-InfraRed] - " + b4);
    // WorkDir becomes the folder of the raw bands, and BandPath the last file loaded.
    EXPECT_EQ(m.WorkDir, Dir.Path());
    EXPECT_EQ(m.BandPath, b4);
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TOpenTest, EachFamilyFillsItsSlotsAndRoleFlags)
{
    struct TCase {
        int family;
        std::vector<int> bands;
        std::vector<bool> flags;  // blue, green, red, NIR, MIR, far IR, thermic
        const char* lastCaptionPrefix;
    };
    const TCase cases[] = {
        {3, {1, 2, 3, 4}, {false, true, true, true, true, false, false}, " BAND XS4. [Mid-InfraRed] - "},
        {2, {1, 2, 3}, {false, true, true, true, false, false, false}, " BAND XS3. [Near-InfraRed] - "},
        {4, {4}, {false, false, false, true, false, false, false}, " IKONOS XS4. [Near-InfraRed] - "},
        {1, {5, 6, 7}, {false, false, false, false, true, true, true}, " BAND 7. [Far-InfraRed] - "},
    };
    // The cases run one after another in the same fixture, so each Open replaces the flags and
    // count of the one before.
    for (const TCase& c : cases) {
        std::vector<TBandFile> files;
        // Each band is filled with its own number, so [0][0] below shows the file landed in the
        // slot of its band number.
        for (int k : c.bands) files.push_back({k, RawBand("f" + std::to_string(c.family) + "b" + std::to_string(k) + ".raw", 2, 2, static_cast<uint8_t>(k))});
        OpenFrom(c.family, files);
        SCOPED_TRACE(c.family);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(MainForm->BandCount, static_cast<int>(c.bands.size()));
        for (std::size_t p = 0; p < c.bands.size(); ++p) {
            EXPECT_EQ(MainForm->BandOrder[p + 1], c.bands[p]);
            ASSERT_TRUE(MainForm->BandRaster[c.bands[p]]);
            EXPECT_EQ((*MainForm->BandRaster[c.bands[p]])[0][0], c.bands[p]);
        }
        EXPECT_TRUE(ImageForm->Caption().startsWith(c.lastCaptionPrefix)) << ImageForm->Caption().toStdString();
        // SatTypeForm keeps the family of the last Open.
        EXPECT_EQ(SatTypeForm->SatelliteType, c.family);
    }
}

TEST_F(TOpenTest, AnotherFamilyLeavesOldSlotsButOnlyItsOwnFlagsAndCount)
{
    std::vector<TBandFile> landsat;
    for (int k = 1; k <= 7; ++k) landsat.push_back({k, RawBand("tm" + std::to_string(k) + ".raw", 2, 3, static_cast<uint8_t>(k))});
    OpenFrom(1, landsat);
    // Slots 1 to 3 are reloaded and slots 4 to 7 keep their earlier rasters, while the count and
    // flags describe only this Open.
    OpenFrom(2, {{1, RawBand("xs1.raw", 2, 3, 101)}, {2, RawBand("xs2.raw", 2, 3, 102)}, {3, RawBand("xs3.raw", 2, 3, 103)}});
    EXPECT_EQ(MainForm->BandCount, 3);
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, true, true, false, false, false}));
    for (int k = 4; k <= 7; ++k) EXPECT_EQ((*MainForm->BandRaster[k])[0][0], k) << "slot " << k;
    EXPECT_EQ((*MainForm->BandRaster[1])[0][0], 101);
}

TEST_F(TOpenTest, ACancelledFileDialogSkipsOnlyThatBandAndItIsNotCounted)
{
    // An empty path cancels that dialog: band 2 is skipped and later positions close up, so
    // position 2 holds band 3.
    OpenFrom(1, {{1, RawBand("a.raw", 2, 2, 1)}, {2, ""}, {3, RawBand("c.raw", 2, 2, 3)}});
    const TMainForm& m = *MainForm;
    EXPECT_EQ(m.BandCount, 2);
    EXPECT_EQ(m.BandOrder[1], 1);
    EXPECT_EQ(m.BandOrder[2], 3);
    EXPECT_FALSE(m.HasGreen);
    EXPECT_TRUE(m.HasBlue && m.HasRed);
    EXPECT_FALSE(m.BandRaster[2]);
    // HistoBand follows the last band actually loaded.
    EXPECT_EQ(HistoGrisForm->HistoBand, 3);
}

TEST_F(TOpenTest, AColourBitmapIsRefusedAndTheSameDialogComesBack)
{
    const std::string colour = BitmapBand("rgb.bmp", 4, 4, 9, 24);
    // 1078 header and palette bytes plus 400 one-byte pixels, as 20 columns need no padding.
    const std::string small = BitmapBand("small.bmp", 20, 20, 77);  // 1478 bytes for 400 pixels
    ScriptOpen(1, {{1, colour, 2}});
    // The band-1 dialog, asked again after the refusal, gets the 8-bit file.
    Driver.File("OpenTMPictureDialog1", QString::fromStdString(small), 2);
    MainForm->OpenClick();

    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text, "This program does not take into account RGB Bitmap");
    EXPECT_EQ(Driver.Messages[0].Title, "CAUTION");
    ASSERT_TRUE(MainForm->BandRaster[1]);
    EXPECT_EQ(MainForm->BandRaster[1]->Columns(), 20);
    EXPECT_EQ((*MainForm->BandRaster[1])[19][19], 77);
    EXPECT_EQ(MainForm->BandCount, 1);
    EXPECT_TRUE(MainForm->WorkDir.empty()) << "a bitmap does not set the save folder";
}

TEST_F(TOpenTest, ARawBandWithoutDescriptorAsksItsSizeOnceAndWritesTheDescriptor)
{
    const std::string band = RawBand("scene.b3.raw", 200, 100, 5, /*descriptor=*/false);
    ScriptOpen(1, {{3, band}});
    // The dialog comes before the band is read.
    Driver.Dialog("ImageSizeForm", [](QDialog& d) {
        Type(d, "NumLineEdit", "200");
        Type(d, "NumColEdit", "100");
        Click(d, "BitBtn1");
    });
    MainForm->OpenClick();
    // The descriptor takes the band's name with .txt for .raw and holds lines, then columns, one
    // per line.
    EXPECT_EQ(TTempDir::Read(Dir.File("scene.b3.txt")), "200\n100\n");
    EXPECT_EQ(MainForm->Lines, 200);
    EXPECT_EQ(MainForm->Columns, 100);
    ASSERT_TRUE(MainForm->BandRaster[3]);
    EXPECT_EQ(MainForm->BandRaster[3]->Lines(), 200);

    // The descriptor written above now gives the size, so no size dialog is scripted.
    OpenFrom(1, {{3, band}});  // no size dialog this time
    EXPECT_EQ(MainForm->BandCount, 1);
}

TEST_F(TOpenTest, ReturnPathsBetweenTheDialogs)
{
    // Return in the Landsat dialog leads back to the family choice; the
    // Landsat selection has no effect.
    const std::string ms4 = RawBand("ms4.raw", 2, 2, 44);
    Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton1"); Click(d, "BitBtn1"); });
    Driver.Dialog("LandsatForm", [](QDialog& d) { Click(d, "RadioButton1"); Click(d, "BitBtn2"); });
    ScriptOpen(4, {{4, ms4}});
    MainForm->OpenClick();
    EXPECT_EQ(MainForm->BandCount, 1);
    EXPECT_EQ(MainForm->BandOrder[1], 4);
    // Slot 1 stays empty, and neither Returned flag is left set once the Open completes.
    EXPECT_FALSE(MainForm->BandRaster[1]);
    EXPECT_FALSE(MainForm->Spot1Returned || MainForm->LandsatReturned);

    // Return in the family dialog: nothing loaded, no role flag, bands kept;
    // the family clicked before Return is remembered.
    Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton1"); Click(d, "BitBtn2"); });
    // This time nothing is loaded; the earlier band-4 raster and the count of 1 remain.
    MainForm->OpenClick();
    EXPECT_EQ(Flags(), std::vector<bool>(7, false));
    EXPECT_FALSE(MainForm->SatTypeCancelled);
    EXPECT_EQ(SatTypeForm->SatelliteType, 1);
    EXPECT_TRUE(MainForm->BandRaster[4]);
    EXPECT_EQ(MainForm->BandCount, 1);
}

TEST_F(TOpenTest, RefusedFilesAreReportedAndLeaveTheImageSetAsItWas)
{
    OpenFrom(1, {{1, RawBand("good.raw", 3, 4, 1)}});
    // 2000 filler bytes that are not a bitmap; zero.txt gives a size of 0 lines by 4 columns.
    const std::string notBitmap = Dir.Write("fake.bmp", std::string(2000, 'x'));
    const std::string zeroSize = RawBand("zero.raw", 3, 4, 2);
    Dir.Write("zero.txt", "0 4\n");
    const std::string otherSize = RawBand("other.raw", 5, 5, 3);
    const std::string missing = Dir.File("missing.raw");

    struct TCase {
        std::string path;
        int filter;
        const char* mustMention;
    };
    const TCase cases[] = {
        {notBitmap, 2, "fake.bmp"},
        {zeroSize, 1, "0 lines x 4 columns"},
        {missing, 1, "missing.raw"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        Driver.Messages.clear();
        ScriptOpen(1, {{2, RawBand("ok2.raw", 3, 4, 7)}, {3, c.path, c.filter}});
        // CancelFile answers the re-asked band-3 dialog with a cancel, which ends the retry.
        Driver.CancelFile("OpenTMPictureDialog3");  // the dialog comes back; give up
        MainForm->OpenClick();
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_TRUE(Driver.Messages[0].Text.contains(c.mustMention)) << Driver.Messages[0].Text.toStdString();
        EXPECT_FALSE(MainForm->BandRaster[3]);
        EXPECT_FALSE(MainForm->HasRed);
        // Band 2 from this Open counts; band 3 adds nothing, and the size stays 3 × 4.
        EXPECT_EQ(MainForm->BandCount, 1);
        EXPECT_EQ(MainForm->Lines, 3);
        EXPECT_EQ(MainForm->Columns, 4);
    }

    // A band of another size than the bands of the same Open.
    Driver.Messages.clear();
    ScriptOpen(1, {{2, RawBand("ok2.raw", 3, 4, 7)}, {3, otherSize}});
    Driver.CancelFile("OpenTMPictureDialog3");
    MainForm->OpenClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    // A mismatch message names both the band's size and the size already set.
    EXPECT_TRUE(Driver.Messages[0].Text.contains("5 lines x 5 columns"));
    EXPECT_TRUE(Driver.Messages[0].Text.contains("3 lines x 4 columns"));
    EXPECT_EQ(MainForm->Lines, 3);
    EXPECT_FALSE(MainForm->BandRaster[3]);
}

TEST_F(TOpenTest, ASizeTypedAsZeroIsRefusedAndNoDescriptorIsWritten)
{
    const std::string band = RawBand("nodesc.raw", 2, 2, 1, /*descriptor=*/false);
    ScriptOpen(1, {{1, band}});
    Driver.Dialog("ImageSizeForm", [](QDialog& d) {
        // Text that is not a number is taken as 0 lines, so the 0 × 7 size is refused.
        Type(d, "NumLineEdit", "abc");
        Type(d, "NumColEdit", "7");
        Click(d, "BitBtn1");
    });
    Driver.CancelFile("OpenTMPictureDialog1");
    MainForm->OpenClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_TRUE(Driver.Messages[0].Text.contains("0 lines x 7 columns")) << Driver.Messages[0].Text.toStdString();
    EXPECT_FALSE(TTempDir::Exists(Dir.File("nodesc.txt")));
    // Nothing was loaded earlier in this test, so size and count stay 0.
    EXPECT_EQ(MainForm->Lines, 0);
    EXPECT_EQ(MainForm->BandCount, 0);
}
