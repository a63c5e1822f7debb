// One whole working session through the real windows, as an analyst would
// run it: open a Landsat set, look around, compute NDVI, save it, draw and
// save its histogram, count gray tones, and open the saved index again.
#include "Fixtures.h"

#include "Histogris.h"
#include "Imagewindow.h"
#include "Resultimage.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Red (TM3) rises to the right and NIR (TM4) to the bottom of a 4 x 6 scene,
// so the NDVI takes several values; TM2 has no descriptor.
uint8_t Green(int column, int line) { return static_cast<uint8_t>(50 + column + line); }
uint8_t Red(int column, int) { return static_cast<uint8_t>(20 + 10 * column); }
uint8_t NearInfraRed(int, int line) { return static_cast<uint8_t>(40 + 20 * line); }

using TJourneyTest = TProgramTest;

}  // namespace

TEST_F(TJourneyTest, OpenStepZoomComputeSaveHistogramCountAndReopen)
{
    const std::string tm2 = RawBand("tm2.raw", 4, 6, Green, /*descriptor=*/false);
    const std::string tm3 = RawBand("tm3.raw", 4, 6, Red);
    const std::string tm4 = RawBand("tm4.raw", 4, 6, NearInfraRed);

    // Open: Landsat, bands 2, 3, 4; band 2 asks its size.
    Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton1"); Click(d, "BitBtn1"); });
    Driver.Dialog("LandsatForm", [](QDialog& d) {
        for (const char* select : {"RadioButton3", "RadioButton5", "RadioButton7"}) Click(d, select);
        Click(d, "BitBtn1");
    });
    Driver.File("OpenTMPictureDialog2", QString::fromStdString(tm2), 1);
    Driver.Dialog("ImageSizeForm", [](QDialog& d) {
        Type(d, "NumLineEdit", "4");
        Type(d, "NumColEdit", "6");
        Click(d, "BitBtn1");
    });
    Driver.File("OpenTMPictureDialog3", QString::fromStdString(tm3), 1);
    Driver.File("OpenTMPictureDialog4", QString::fromStdString(tm4), 1);
    MainForm->Open->trigger();
    ASSERT_EQ(MainForm->BandCount, 3);
    EXPECT_EQ(TTempDir::Read(Dir.File("tm2.txt")), "4\n6\n");

    // Step back to band 3 and read a pixel: line 1, column 2 of TM3 is 40.
    MainForm->PreviousSpeedButton->click();
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 3. [Red] - " + tm3));
    ShowPixelInfo(ImageForm, 2, 1);
    EXPECT_EQ(MainForm->StatusPanel[0]->text(), "Line:     1  Column:     2 ");
    EXPECT_EQ(MainForm->StatusPanel[1]->text(), "Gray Tone :   40 ");
    EXPECT_EQ(MainForm->StatusPanel[2]->text(), "Image Size: 4 lines x 6 columns  ");

    // Zoom in twice on that band.
    MainForm->ZoomSpeedButton->click();
    ImageForm->PaintBoxMouseDown(Qt::LeftButton, 2, 1);
    ImageForm->PaintBoxMouseDown(Qt::LeftButton, 4, 2);
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 3. [Red] - " + tm3 + " (3:1) "));

    // NDVI, "Other Coefficient" with 1 typed.
    Driver.Dialog("DiagTreatmentForm", [](QDialog& d) { Click(d, "RadioButton6"); Click(d, "BitBtn1"); });
    Driver.Dialog("PondCoeffForm", [](QDialog& d) {
        Click(d, "RadioButton2");
        Type(d, "CoeffEdit", "1");
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentSpeedButton->click();
    EXPECT_FALSE(MainForm->ZoomDown());
    ASSERT_TRUE(MainForm->IndexRaster);
    EXPECT_EQ(ResultImageForm->Caption(), " Normalized Difference Vegetation Index - (1/1) ");
    // Largest NDVI: NIR 100, red 20 (line 3, column 0) -> 254; smallest: NIR 40,
    // red 70 (line 0, column 5) -> 0.
    EXPECT_EQ((*MainForm->IndexRaster)[3][0], 254);
    EXPECT_EQ((*MainForm->IndexRaster)[0][5], 0);

    // Save it as a raw pair.
    Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File("ndvi")), 1);
    MainForm->SaveIndexSpeedButton->click();
    EXPECT_EQ(TTempDir::Read(Dir.File("ndvi.txt")), "4\n6\n1\n0\n255\n");
    EXPECT_EQ(TTempDir::Read(Dir.File("ndvi.raw")).size(), 24u);

    // Histogram of the index image, saved.
    Driver.Dialog("SelectHistoForm", [](QDialog& d) { Click(d, "RadioButton2"); Click(d, "BitBtn1"); });
    Driver.Dialog("HistoGrisForm", [](QDialog& d) { Click(d, "BitBtnSave"); Click(d, "BitBtnOK"); });
    Driver.File("SaveDialog1", QString::fromStdString(Dir.File("hist")), 1);
    MainForm->HistoSpeedButton->click();
    const std::string histogram = TTempDir::Read(Dir.File("hist.xls"));
    EXPECT_EQ(std::count(histogram.begin(), histogram.end(), '\n'), 256);
    EXPECT_EQ(histogram.substr(0, 2), "1\n");  // the one smallest pixel
    int total = 0;
    for (std::size_t at = 0; at < histogram.size();) {
        const std::size_t end = histogram.find('\n', at);
        total += std::stoi(histogram.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(total, 24);

    // Gray tones of band 3: six columns, six tones.
    MainForm->GTNumber->trigger();
    ASSERT_FALSE(Driver.Messages.empty());
    EXPECT_EQ(Driver.Messages.back().Text, " 6 gray tones in the Original Image ");

    // The saved index opens again as a band, gray tone for gray tone.
    ScriptOpen(1, {{1, Dir.File("ndvi.raw")}});
    MainForm->OpenSpeedButton->click();
    ASSERT_TRUE(MainForm->BandRaster[1]);
    EXPECT_TRUE(std::equal(MainForm->BandRaster[1]->Data(), MainForm->BandRaster[1]->Data() + 24,
                           MainForm->IndexRaster->Data()));
    EXPECT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(ScreenCursor(), crArrow);
}
