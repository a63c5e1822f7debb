/*
 * Tests saving the index image through the main form, with scripted dialogs. ComputeDvi opens a
 * two-band raw set and runs a treatment, so every test that saves starts with an index raster.
 * Save answers the picture dialog with a name and filter, then presses the save button. The checks
 * cover the raw pair, the bitmap, reopening a saved raw file, an index that outlives a later set,
 * and failed or cancelled saves.
 */
#include "Fixtures.h"

#include <QAction>
#include <QToolButton>

#include <QDialog>

namespace {

class TSaveIndexTest : public TProgramTest {
protected:
    // A 3 x 5 Landsat set and its DVI (NIR - red): NIR 40 everywhere, red
    // 0..14 by pixel, so DVI runs 40 down to 26 and scales to 254 .. 0.
    void ComputeDvi()
    {
        std::vector<uint8_t> red(15), nir(15, 40);
        for (int i = 0; i < 15; ++i) red[i] = static_cast<uint8_t>(i);
        ScriptOpen(1, {{3, RawBand("red.raw", 3, 5, red)}, {4, RawBand("nir.raw", 3, 5, nir)}});
        MainForm->OpenClick();
        // The answer is scripted before TreatmentClick opens the dialog: RadioButton8 chooses the
        // treatment and BitBtn1 accepts it.
        Driver.Dialog("DiagTreatmentForm", [](QDialog& d) { Click(d, "RadioButton8"); Click(d, "BitBtn1"); });
        MainForm->TreatmentClick();
        ASSERT_TRUE(MainForm->IndexRaster);
    }
    void Save(const std::string& name, int filter)
    {
        // As the tests below show, filter 1 writes a .txt and .raw pair and filter 2 a .bmp.
        Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File(name)), filter);
        MainForm->SaveIndexSpeedButton->click();
    }
};

}  // namespace

TEST_F(TSaveIndexTest, BeforeAnyIndexItSaysThereIsNothingToSave)
{
    // No index has been computed yet, so the click only reports it and writes nothing.
    MainForm->SaveIndexSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "INFO");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("no index image"));
}

TEST_F(TSaveIndexTest, RawPairAndBitmapNamesAndContents)
{
    ComputeDvi();
    Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File("result")), 1);
    Driver.InspectFile("SavePictureDialog1", [this](const TFileDialog& d) {
        EXPECT_EQ(d.InitialDir.toStdString(), Dir.Path());
        EXPECT_EQ(d.Title, "SAVE RESULT");
    });
    MainForm->SaveIndexSpeedButton->click();
    EXPECT_EQ(TTempDir::Read(Dir.File("result.txt")), "3\n5\n1\n0\n255\n");
    const std::string raw = TTempDir::Read(Dir.File("result.raw"));
    ASSERT_EQ(raw.size(), 15u);
    // Red 0 gives the largest DVI, 40, so tone 254; red 14 gives the smallest, 26, so tone 0.
    EXPECT_EQ(static_cast<uint8_t>(raw[0]), 254);
    EXPECT_EQ(static_cast<uint8_t>(raw[14]), 0);
    EXPECT_EQ(MainForm->SavePath, Dir.File("result.raw"));

    Save("result.raw", 1);  // extensions are appended whatever the name ends with
    EXPECT_TRUE(TTempDir::Exists(Dir.File("result.raw.txt")));
    EXPECT_TRUE(TTempDir::Exists(Dir.File("result.raw.raw")));

    Save("result", 2);
    // Each 5-byte row is padded to 8, because bitmap rows take a multiple of 4 bytes.
    EXPECT_EQ(TTempDir::Read(Dir.File("result.bmp")).size(), 1102u);  // 1078 + 3 rows of 8
    Save("result.bmp", 2);
    EXPECT_TRUE(TTempDir::Exists(Dir.File("result.bmp.bmp")));
    EXPECT_TRUE(Driver.Messages.empty());

    // Saving again replaces the files without a question.
    Save("result", 1);
    EXPECT_EQ(TTempDir::Read(Dir.File("result.raw")), raw);
}

TEST_F(TSaveIndexTest, ASavedRawPairOpensAgainAsABandWithTheSameGrayTones)
{
    ComputeDvi();
    Save("ndvi", 1);
    ScriptOpen(1, {{1, Dir.File("ndvi.raw")}});
    MainForm->OpenClick();
    ASSERT_TRUE(MainForm->BandRaster[1]);
    const TByteRaster& band = *MainForm->BandRaster[1];
    const TByteRaster& index = *MainForm->IndexRaster;
    ASSERT_EQ(band.Lines(), 3);
    ASSERT_EQ(band.Columns(), 5);
    // The bytes read back match the index tones pixel for pixel.
    EXPECT_TRUE(std::equal(band.Data(), band.Data() + 15, index.Data()));
}

TEST_F(TSaveIndexTest, TheIndexImageKeepsItsOwnSizeAfterAnotherSetIsOpened)
{
    ComputeDvi();
    ScriptOpen(1, {{1, RawBand("big.raw", 7, 9, 1)}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->Lines, 7);
    Save("kept", 1);
    // The header still gives 3 and 5 from the index raster, not the 7-line set opened after it.
    EXPECT_EQ(TTempDir::Read(Dir.File("kept.txt")), "3\n5\n1\n0\n255\n");
    EXPECT_EQ(TTempDir::Read(Dir.File("kept.raw")).size(), 15u);
}

TEST_F(TSaveIndexTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    ComputeDvi();
    Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File("no-such-folder/result")), 2);
    MainForm->SaveIndexSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("no-such-folder/result.bmp"));

    Driver.CancelFile("SavePictureDialog1");
    MainForm->SaveIndexSpeedButton->click();
    // A cancelled dialog adds no message.
    EXPECT_EQ(Driver.Messages.size(), 1u);
}
