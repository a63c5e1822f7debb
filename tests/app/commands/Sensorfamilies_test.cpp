// Landsat 8/9 OLI and Sentinel-2 MSI in the desktop program: opened through
// their own dialogs into their slots, refused when a band of another size
// would join a Sentinel-2 set, and computed through their index dialogs.
#include "Fixtures.h"

#include "Bandchoice.h"
#include "Diagindicestreatment.h"
#include "Geotiffs.h"
#include "Histogris.h"
#include "Imagewindow.h"
#include "Indexsource.h"
#include "Satellitetype.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

class TSensorFamiliesTest : public TProgramTest {
protected:
    std::vector<bool> Flags() const
    {
        const TMainForm& m = *MainForm;
        return {m.HasBlue, m.HasGreen, m.HasRed, m.HasNearInfraRed, m.HasMidInfraRed, m.HasFarInfraRed, m.HasThermic};
    }
    std::vector<int> Index() const
    {
        std::vector<int> v;
        if (!MainForm->IndexRaster) return v;
        const TByteRaster& r = *MainForm->IndexRaster;
        for (int line = 0; line < r.Lines(); ++line)
            for (int column = 0; column < r.Columns(); ++column) v.push_back(r[line][column]);
        return v;
    }
};

uint8_t Tone(int band, int column, int line) { return static_cast<uint8_t>(20 * band + column + 7 * line); }

std::vector<uint8_t> Pixels(const TByteRaster& raster) { return {raster.Data(), raster.Data() + raster.Size()}; }

}  // namespace

TEST_F(TSensorFamiliesTest, EachFamilyFillsItsSlotsFlagsAndCaptions)
{
    const struct {
        int Family;
        std::vector<int> Bands;
        std::vector<bool> Flags;  // blue, green, red, NIR, MIR, far IR, thermic
        std::vector<QString> FileDialogs;
        const char* LastCaptionPrefix;
    } cases[] = {
        // Coastal aerosol plays no role; SWIR 1 and 2 the mid and far infrared.
        {5,
         {1, 4, 5, 6, 7},
         {false, false, true, true, true, true, false},
         {"OPEN LANDSAT OLI BAND 1", "OPEN LANDSAT OLI BAND 4", "OPEN LANDSAT OLI BAND 5", "OPEN LANDSAT OLI BAND 6",
          "OPEN LANDSAT OLI BAND 7"},
         " OLI BAND 7. [SWIR 2] - "},
        {6,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {true, true, true, true, true, true, false},
         {"OPEN SENTINEL-2 BAND B1", "OPEN SENTINEL-2 BAND B2", "OPEN SENTINEL-2 BAND B3", "OPEN SENTINEL-2 BAND B4",
          "OPEN SENTINEL-2 BAND B5", "OPEN SENTINEL-2 BAND B6", "OPEN SENTINEL-2 BAND B7", "OPEN SENTINEL-2 BAND B8",
          "OPEN SENTINEL-2 BAND B8A", "OPEN SENTINEL-2 BAND B11", "OPEN SENTINEL-2 BAND B12"},
         " S2 BAND B12. [SWIR 2] - "},
        // Red edge and B8A alone: a set without any role of the indices.
        {6, {5, 6, 7, 9}, {false, false, false, false, false, false, false}, {}, " S2 BAND B8A. [Narrow Near-InfraRed] - "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.LastCaptionPrefix);
        std::vector<TBandFile> files;
        for (int k : c.Bands)
            files.push_back({k, RawBand("f" + std::to_string(c.Family) + "b" + std::to_string(k) + ".raw", 2, 2,
                                        static_cast<uint8_t>(k))});
        Driver.FileDialogsSeen.clear();
        ScriptOpen(c.Family, files);
        MainForm->OpenClick();
        if (!c.FileDialogs.empty()) {
            EXPECT_EQ(Driver.FileDialogsSeen, c.FileDialogs);
        }
        EXPECT_EQ(Flags(), c.Flags);
        EXPECT_EQ(MainForm->BandCount, static_cast<int>(c.Bands.size()));
        EXPECT_EQ(MainForm->CurrentBand, static_cast<int>(c.Bands.size()));
        for (std::size_t p = 0; p < c.Bands.size(); ++p) {
            EXPECT_EQ(MainForm->BandOrder[p + 1], c.Bands[p]);
            ASSERT_TRUE(MainForm->BandRaster[c.Bands[p]]);
            EXPECT_EQ((*MainForm->BandRaster[c.Bands[p]])[0][0], c.Bands[p]);
        }
        EXPECT_EQ(HistoGrisForm->HistoBand, c.Bands.back());
        EXPECT_TRUE(ImageForm->Caption().startsWith(c.LastCaptionPrefix)) << ImageForm->Caption().toStdString();
        EXPECT_EQ(SatTypeForm->SatelliteType, c.Family);
    }

    // The slots past 7 step, count and caption as the others do.
    const std::string b8a = Dir.File("f6b9.raw");
    EXPECT_EQ(ImageForm->SlotCaption[9].toStdString(), " S2 BAND B8A. [Narrow Near-InfraRed] - " + b8a);
    MainForm->PreviousSpeedButton->click();  // from B8A to B7
    EXPECT_EQ(ImageForm->Caption().toStdString(), " S2 BAND B7. [Red edge] - " + Dir.File("f6b7.raw"));
    MainForm->NextSpeedButton->click();
    EXPECT_EQ(ImageForm->Caption().toStdString(), " S2 BAND B8A. [Narrow Near-InfraRed] - " + b8a);
    EXPECT_EQ(HistoGrisForm->HistoBand, 9);
    MainForm->GTNumber->trigger();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text.toStdString(), " 1 gray tones in the Original Image ");
}

TEST_F(TSensorFamiliesTest, ReturnInTheirBandDialogsLeadsBackToTheFamilies)
{
    const std::string b4 = RawBand("b4.raw", 2, 2, 44);
    for (const char* back : {"OliForm", "Sentinel2Form"}) {
        SCOPED_TRACE(back);
        const bool oli = std::string(back) == "OliForm";
        Driver.Dialog("SatTypeForm", [oli](QDialog& d) {
            Click(d, oli ? "RadioButton5" : "RadioButton6");
            Click(d, "BitBtn1");
        });
        Driver.Dialog(back, [](QDialog& d) {
            Click(d, "RadioButton2");  // kept for next time, and selects nothing
            Click(d, "BitBtn2");
        });
        // The other family then, band 4 (red in both).
        ScriptOpen(oli ? 6 : 5, {{4, b4}});
        MainForm->OpenClick();
        EXPECT_FALSE(MainForm->OliReturned || MainForm->Sentinel2Returned);
        EXPECT_EQ(SatTypeForm->SatelliteType, oli ? Sentinel2 : LandsatOli);
        EXPECT_EQ(MainForm->BandCount, 1);
        EXPECT_EQ(Flags(), (std::vector<bool>{false, false, true, false, false, false, false}));
    }
}

TEST_F(TSensorFamiliesTest, ABandOfAnotherSizeIsRefusedWithTheWayOutAndLeavesTheSetAsItWas)
{
    // A 10 m set: B4, B8 and B11 resampled to 10 m.
    TGeoTiffSpec tenMetres{.Lines = 4, .Columns = 6, .Transform = {600000, 10, 0, 5000000, 0, -10}};
    TGeoTiffSpec twentyMetres{.Lines = 2, .Columns = 3, .Transform = {600000, 20, 0, 5000000, 0, -20}};
    const std::string b4 = MakeGeoTiff(Dir.File("B04.tif"), tenMetres, Tone);
    const std::string b8 = MakeGeoTiff(Dir.File("B08.tif"), tenMetres, Tone);
    const std::string b11at10 = MakeGeoTiff(Dir.File("B11_10m.tif"), tenMetres, Tone);
    const std::string b11 = MakeGeoTiff(Dir.File("B11.tif"), twentyMetres, Tone);
    ScriptOpen(6, {{4, b4, 3}, {8, b8, 3}, {10, b11at10, 3}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->BandCount, 3);
    ASSERT_TRUE(MainForm->BandRaster[10]);
    const std::vector<uint8_t> before = Pixels(*MainForm->BandRaster[10]);

    // B4 at 10 m, then B11 at 20 m: refused, its dialog again, given up.
    ScriptOpen(6, {{4, b4, 3}, {10, b11, 3}});
    Driver.CancelFile(FileDialogName(6, 10));
    MainForm->OpenClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    EXPECT_EQ(Driver.Messages[0].Text.toStdString(),
              "The band file " + b11 +
                  " has 2 lines x 3 columns, but the bands already opened have 4 lines x 6 columns: all bands of an "
                  "image set must have one size.\nSentinel-2 bands come at 10 m (B2, B3, B4, B8), 20 m (B5, B6, B7, "
                  "B8A, B11, B12) and 60 m (B1): use the 10 m bands together, or resample to one grid first with "
                  "gdalwarp (e.g. gdalwarp -tr 10 10 B11.jp2 B11_10m.tif).");
    // Nothing of B11 at 20 m went anywhere: the slot keeps the band it held.
    ASSERT_TRUE(MainForm->BandRaster[10]);
    EXPECT_EQ(Pixels(*MainForm->BandRaster[10]), before);
    EXPECT_EQ(MainForm->BandFile[10], b11at10);
    EXPECT_EQ(MainForm->Lines, 4);
    EXPECT_EQ(MainForm->Columns, 6);
    EXPECT_EQ(MainForm->BandCount, 1);
    EXPECT_FALSE(MainForm->HasMidInfraRed);
    EXPECT_TRUE(ImageForm->Caption().startsWith(" S2 BAND B4. [Red] - ")) << ImageForm->Caption().toStdString();

    // Landsat TM keeps its words: nothing is said of Sentinel-2.
    Driver.Messages.clear();
    ScriptOpen(1, {{4, b4, 3}, {5, b11, 3}});
    Driver.CancelFile(FileDialogName(1, 5));
    MainForm->OpenClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text.toStdString(),
              "The band file " + b11 +
                  " has 2 lines x 3 columns, but the bands already opened have 4 lines x 6 columns: all bands of an "
                  "image set must have one size.");
}

TEST_F(TSensorFamiliesTest, AStackedSentinel2FileOffersOnlyTheBandsWhosePlaceIsSure)
{
    // Thirteen bands in the product's order (B1..B8, B8A, B9, B10, B11, B12):
    // B4 is the file's band 4, but B11 is its band 12, and in other stacks
    // band 10 or 11. The band choice offers band 4 for B4 and nothing for B11.
    TGeoTiffSpec stack{.Lines = 2, .Columns = 3, .Bands = 13};
    const std::string file = MakeGeoTiff(Dir.File("stack.tif"), stack, Tone);
    Driver.Dialog("SatTypeForm", [](QDialog& d) {
        Click(d, "RadioButton6");
        Click(d, "BitBtn1");
    });
    Driver.Dialog("Sentinel2Form", [](QDialog& d) {
        Click(d, "RadioButton7");   // "Select" of B4
        Click(d, "RadioButton19");  // "Select" of B11
        Click(d, "BitBtn1");
    });
    Driver.File(FileDialogName(6, 4), QString::fromStdString(file), 3);
    Driver.Dialog("BandChoiceForm", [](QDialog& d) {
        EXPECT_EQ(static_cast<TBandChoiceForm&>(d).Band(), 4);
        Click(d, "BitBtn1");
    });
    Driver.File(FileDialogName(6, 10), QString::fromStdString(file), 3);
    Driver.Dialog("BandChoiceForm", [](QDialog& d) {
        auto& form = static_cast<TBandChoiceForm&>(d);
        EXPECT_EQ(form.Label1->text().toStdString(),
                  "stack.tif holds 13 bands. Which one is to be loaded for S2 BAND B11 [SWIR 1]?");
        EXPECT_EQ(form.Band(), 0);
        EXPECT_FALSE(form.BitBtn1->isEnabled());
        form.ListBox1->setCurrentRow(11);
        Click(d, "BitBtn1");
    });
    MainForm->OpenClick();
    ASSERT_TRUE(MainForm->BandRaster[4] && MainForm->BandRaster[10]);
    EXPECT_EQ((*MainForm->BandRaster[4])[1][2], Tone(4, 2, 1));
    EXPECT_EQ((*MainForm->BandRaster[10])[1][2], Tone(12, 2, 1));
    EXPECT_EQ(ImageForm->Caption().toStdString(), " S2 BAND B11. [SWIR 1] - " + file + " (band 12)");
}

TEST_F(TSensorFamiliesTest, EachFamilyComputesThroughItsOwnIndexDialog)
{
    // OLI red (band 4) 10, 20, 30 and NIR (band 5) 30, 20, 10; bands 3 and 4,
    // TM's red and NIR, hold other values. NDVI with c = 0.5: 25/35, 10/30,
    // -5/25, scaled to 254, 148, 0.
    ScriptOpen(5, {{3, RawBand("oli3.raw", 1, 3, std::vector<uint8_t>{200, 0, 90})},
                   {4, RawBand("oli4.raw", 1, 3, std::vector<uint8_t>{10, 20, 30})},
                   {5, RawBand("oli5.raw", 1, 3, std::vector<uint8_t>{30, 20, 10})}});
    MainForm->OpenClick();
    Driver.Dialog("DiagOliTreatmentForm", [](QDialog& d) {
        Click(d, "RadioButton6");
        Click(d, "BitBtn1");
    });
    Driver.Dialog("PondCoeffForm", [](QDialog& d) {
        Click(d, "RadioButton2");
        Type(d, "CoeffEdit", "0.5");
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentClick();
    EXPECT_EQ(Index(), (std::vector<int>{254, 148, 0}));
    EXPECT_EQ(MainForm->IndexTitle, " Normalized Difference Vegetation Index - ");
    EXPECT_EQ(MainForm->IndexSource.Family, LandsatOli);

    // Return computes nothing, and the next Treatment shows the dialog again.
    Driver.Dialog("DiagOliTreatmentForm", [](QDialog& d) {
        Click(d, "RadioButton8");
        Click(d, "BitBtn2");
    });
    MainForm->TreatmentClick();
    EXPECT_FALSE(MainForm->OliIndexCancelled);
    EXPECT_EQ(Index(), (std::vector<int>{254, 148, 0}));

    // Sentinel-2 NDWI of B8 30, 20, 10 and B11 10, 20, 30: 0.5, 0, -0.5,
    // which NDWI's widened range scales to 169, 84, 0. B8A holds other values.
    ScriptOpen(6, {{4, RawBand("s2b4.raw", 1, 3, std::vector<uint8_t>{1, 2, 3})},
                   {8, RawBand("s2b8.raw", 1, 3, std::vector<uint8_t>{30, 20, 10})},
                   {9, RawBand("s2b8a.raw", 1, 3, std::vector<uint8_t>{0, 250, 7})},
                   {10, RawBand("s2b11.raw", 1, 3, std::vector<uint8_t>{10, 20, 30})}});
    MainForm->OpenClick();
    Driver.Dialog("DiagS2TreatmentForm", [](QDialog& d) {
        Click(d, "RadioButton9");
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentClick();
    EXPECT_EQ(Index(), (std::vector<int>{169, 84, 0}));
    EXPECT_EQ(MainForm->IndexTitle, " Normalized Difference Water Index - ");
    EXPECT_EQ(IndexValueText(MainForm->IndexSource, 0, 0), "NDWI: 0.5");
    EXPECT_EQ(IndexValueText(MainForm->IndexSource, 0, 2), "NDWI: -0.5");

    // BI needs B12 as well: the desktop program's own words.
    Driver.Dialog("DiagS2TreatmentForm", [](QDialog& d) {
        Click(d, "RadioButton1");
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text.toStdString(), "Not enough data_in (Bands < 6)");
    EXPECT_TRUE(Driver.Problems().isEmpty()) << Driver.Problems().toStdString();
}
