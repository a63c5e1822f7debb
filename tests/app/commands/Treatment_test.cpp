#include "Fixtures.h"

#include <QAction>
#include <QToolButton>

#include "Diagindicestreatment.h"
#include "Gdalaccess.h"
#include "Histogris.h"
#include "Selecthisto.h"
#include "Imagewindow.h"
#include "Indexmath.h"
#include "Pondcoeff.h"
#include "Resultimage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>

#include <gdal.h>

#include <string>
#include <vector>

namespace {

class TTreatmentTest : public TProgramTest {
protected:
    // Landsat red (TM3) 10, 20, 30 and near-infrared (TM4) 30, 20, 10 on one
    // line: the plain NDVI is 0.5, 0, -0.5, which scales to 254, 127, 0.
    void OpenRedAndNearInfraRed()
    {
        ScriptOpen(1, {{3, RawBand("red.raw", 1, 3, std::vector<uint8_t>{10, 20, 30})},
                       {4, RawBand("nir.raw", 1, 3, std::vector<uint8_t>{30, 20, 10})}});
        MainForm->OpenClick();
    }
    // Runs Treatment from the menu, choosing `radio` in the Landsat dialog and
    // closing it with `close` ("BitBtn1" OK, "BitBtn2" Return, "" close box).
    void Treat(const char* radio, const char* close = "BitBtn1")
    {
        Driver.Dialog("DiagTreatmentForm", [radio, close](QDialog& d) {
            if (*radio) Click(d, radio);
            if (*close) Click(d, close);
        });
    }
    // A real move of the pointer over a window, at viewport point (x, y),
    // and the five status panels it leaves.
    static QStringList MoveOver(TImageView* window, int x, int y)
    {
        const QPoint at(x, y);
        QMouseEvent e(QEvent::MouseMove, at, window->PaintBox->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(window->PaintBox, &e);
        return {MainForm->StatusPanel[0]->text(), MainForm->StatusPanel[1]->text(), MainForm->StatusPanel[2]->text(),
                MainForm->MapPanel->text(), MainForm->ValuePanel->text()};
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

}  // namespace

TEST_F(TTreatmentTest, NdviWithOtherCoefficientIsComputedScaledAndShown)
{
    OpenRedAndNearInfraRed();
    Treat("RadioButton6");
    Driver.Dialog("PondCoeffForm", [](QDialog& d) {
        Click(d, "RadioButton2");  // "Other Coefficient": c = 1 unless typed
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentClick();

    EXPECT_EQ(Index(), (std::vector<int>{254, 127, 0}));
    EXPECT_EQ(MainForm->IndexTitle, " Normalized Difference Vegetation Index - ");
    EXPECT_EQ(ResultImageForm->Caption(), " Normalized Difference Vegetation Index - (1/1) ");
    EXPECT_EQ(DiagTreatmentForm->IndexSelected[6], 0);
    EXPECT_TRUE(Driver.Messages.empty());
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TTreatmentTest, MissingBandsAreReportedAndTheIndexOnShowStays)
{
    OpenRedAndNearInfraRed();
    Treat("RadioButton8");  // DVI: 20, 0, 0 -> 254, 0, 0
    MainForm->TreatmentClick();
    ASSERT_EQ(Index(), (std::vector<int>{254, 0, 0}));
    const QString caption = ResultImageForm->Caption();

    // BI needs six bands; only two are open.
    Treat("RadioButton1");
    MainForm->TreatmentClick();
    // CI needs green: "Wrong data_in ".
    Treat("RadioButton4");
    MainForm->TreatmentClick();
    ASSERT_EQ(Driver.Messages.size(), 2u);
    EXPECT_EQ(Driver.Messages[0].Text, "Not enough data_in (Bands < 6)");
    EXPECT_EQ(Driver.Messages[1].Text, "Wrong data_in ");
    EXPECT_EQ(Driver.Messages[1].Title, "ERROR");
    EXPECT_EQ(Index(), (std::vector<int>{254, 0, 0})) << "a failed Treatment keeps the index on show";
    EXPECT_EQ(ResultImageForm->Caption(), caption);
    EXPECT_EQ(MainForm->IndexTitle, " Difference Vegetation Index - ");
}

TEST_F(TTreatmentTest, SaviAsksLBeforeTheBandCheckAndNdviAsksTheCoefficientAfterIt)
{
    // Only TM4: no red band.
    ScriptOpen(1, {{4, RawBand("nir.raw", 1, 3, 9)}});
    MainForm->OpenClick();

    Treat("RadioButton7");
    Driver.Dialog("LValueForm", [](QDialog& d) { Click(d, "BitBtn1"); });
    MainForm->TreatmentClick();
    Treat("RadioButton6");  // no PondCoeffForm step: it must not be shown
    MainForm->TreatmentClick();
    ASSERT_EQ(Driver.Messages.size(), 2u);
    EXPECT_EQ(Driver.Messages[0].Text, "Wrong data_in ");
    EXPECT_EQ(Driver.Messages[1].Text, "Wrong data_in ");
    EXPECT_FALSE(MainForm->IndexRaster);
}

TEST_F(TTreatmentTest, HowTheDialogIsClosedDecidesWhetherToCompute)
{
    OpenRedAndNearInfraRed();
    Treat("RadioButton5", "BitBtn2");  // Return: nothing computed
    MainForm->TreatmentClick();
    EXPECT_FALSE(MainForm->IndexRaster);
    EXPECT_FALSE(MainForm->LandsatIndexCancelled);

    Treat("RadioButton5", "");  // close box: computes RVI (3, 1, 1/3)
    MainForm->TreatmentSpeedButtonClick();
    ASSERT_TRUE(MainForm->IndexRaster);
    // (v - 1/3) / (3 - 1/3) * 254: 254, 63, 0.
    EXPECT_EQ(Index(), (std::vector<int>{254, 63, 0}));
    EXPECT_EQ(MainForm->IndexTitle, " Ratio Vegetation Index - ");

    Treat("", "BitBtn1");  // OK with nothing chosen: nothing happens
    MainForm->TreatmentClick();
    EXPECT_EQ(MainForm->IndexTitle, " Ratio Vegetation Index - ");
    EXPECT_TRUE(Driver.Messages.empty());
}

TEST_F(TTreatmentTest, BeforeAnyOpenTreatmentShowsNoDialogAndComputesNothing)
{
    MainForm->TreatmentClick();
    EXPECT_FALSE(MainForm->IndexRaster);
    EXPECT_TRUE(Driver.Messages.empty());
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TTreatmentTest, IkonosAndSpotDialogsComputeTheIndexOfTheirButton)
{
    // IKONOS: red MS3, NIR MS4. RadioButton3 is DVI (code 8): 20, 0, 0.
    ScriptOpen(4, {{3, RawBand("ms3.raw", 1, 3, std::vector<uint8_t>{10, 20, 30})},
                   {4, RawBand("ms4.raw", 1, 3, std::vector<uint8_t>{30, 20, 10})}});
    MainForm->OpenClick();
    Driver.Dialog("DiagIkonosTreatmentForm", [](QDialog& d) { Click(d, "RadioButton3"); Click(d, "BitBtn1"); });
    MainForm->TreatmentClick();
    EXPECT_EQ(MainForm->IndexTitle, " Difference Vegetation Index - ");
    EXPECT_EQ(Index(), (std::vector<int>{254, 0, 0}));

    // SPOT 4/5: NIR band 3, MIR band 4. NDWI of (N, M) = (30, 10), (20, 20), (10, 30):
    // 0.5, 0, -0.5 with the widened range 1.5 -> 169, 84, 0.
    ScriptOpen(3, {{3, RawBand("b3.raw", 1, 3, std::vector<uint8_t>{30, 20, 10})},
                   {4, RawBand("b4.raw", 1, 3, std::vector<uint8_t>{10, 20, 30})}});
    MainForm->OpenClick();
    Driver.Dialog("DiagSpotForm1", [](QDialog& d) { Click(d, "RadioButton8"); Click(d, "BitBtn1"); });
    MainForm->TreatmentClick();
    EXPECT_EQ(MainForm->IndexTitle, " Normalized Difference Water Index - ");
    EXPECT_EQ(Index(), (std::vector<int>{169, 84, 0}));
}

TEST_F(TTreatmentTest, TheIndexWindowReadsTheUnscaledValueFromTheBandsTheIndexWasComputedFrom)
{
    // 2 lines x 3 columns; the middle pixel of line 0 has red and NIR 0.
    const std::vector<uint8_t> red{10, 0, 30, 25, 7, 255}, nir{30, 0, 10, 25, 200, 0};
    ScriptOpen(1, {{3, RawBand("red.raw", 2, 3, red)}, {4, RawBand("nir.raw", 2, 3, nir)}});
    MainForm->OpenClick();
    MainForm->Georef.HasTransform = true;
    MainForm->Georef.Transform = {500000, 30, 0, 4600000, 0, -30};
    Treat("RadioButton6");
    Driver.Dialog("PondCoeffForm", [](QDialog& d) {
        Click(d, "RadioButton2");
        Type(d, "CoeffEdit", "0.8");
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentClick();
    ASSERT_TRUE(MainForm->IndexRaster);

    // Every pixel: the three panels as ever, then the map coordinates of its
    // centre and the value of the formula with c = 0.8.
    auto expected = [&](int line, int column) {
        const int p = 3 * line + column;
        const int v[6] = {red[p], nir[p], 0, 0, 0, 0};
        const TIndexParams params{0.8, 0.5};
        const QString value = red[p] == 0 && nir[p] == 0
                                  ? QString("NDVI: undefined")
                                  : QString::asprintf("NDVI: %.9g", UnscaledValue(idxNDVI, v, params));
        return QStringList{QString::asprintf("Line: %5d  Column: %5d ", line, column),
                           QString::asprintf("Gray Tone : %4d ", (*MainForm->IndexRaster)[line][column]),
                           "Image Size: 2 lines x 3 columns  ",
                           QString::asprintf("X: %.2f  Y: %.2f", 500000 + 30 * (column + 0.5),
                                             4600000 - 30 * (line + 0.5)),
                           value};
    };
    auto readAll = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int line = 0; line < 2; ++line)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(MoveOver(ResultImageForm, column, line), expected(line, column)) << line << "," << column;
    };
    readAll("just computed");
    // Worked by hand: (30 - 0.8 x 10) / (30 + 0.8 x 10) = 22 / 38; the plain
    // NDVI would be 0.5.
    EXPECT_EQ(MoveOver(ResultImageForm, 0, 0)[4], "NDVI: 0.578947368");
    EXPECT_EQ(MoveOver(ResultImageForm, 1, 0)[4], "NDVI: undefined");

    // Another set, elsewhere (not georeferenced) and of another size: the
    // band window follows it, the index window still reads the index on show.
    ScriptOpen(1, {{3, RawBand("red2.raw", 1, 2, std::vector<uint8_t>{1, 2})},
                   {4, RawBand("nir2.raw", 1, 2, std::vector<uint8_t>{21, 22})}});
    MainForm->OpenClick();
    ASSERT_TRUE(MainForm->Georef.Empty());
    EXPECT_EQ(MoveOver(ImageForm, 1, 0)[3], "");
    readAll("after another Open");

    // A Treatment that fails (CI needs green) changes nothing.
    Treat("RadioButton4");
    MainForm->TreatmentClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    readAll("after a failed Treatment");

    // A new index replaces it: DVI of the new set, 21 - 1 and 22 - 2.
    Treat("RadioButton8");
    MainForm->TreatmentClick();
    EXPECT_EQ(MoveOver(ResultImageForm, 1, 0), (QStringList{"Line:     0  Column:     1 ", "Gray Tone :    0 ",
                                                            "Image Size: 1 lines x 2 columns  ", "", "DVI: 20"}));
    EXPECT_EQ(MoveOver(ResultImageForm, 2, 0), (QStringList{"", "", "", "", ""}));
}

namespace {

// A 16-bit band as Landsat 8/9 delivers them: UInt16, fill value 0 declared
// as nodata, 1 line of 4 pixels.
std::string Make16BitBand(const std::string& path, const std::vector<uint16_t>& values)
{
    gdal_access::RegisterDrivers();
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), static_cast<int>(values.size()), 1,
                                      1, GDT_UInt16, nullptr);
    EXPECT_NE(dataset, nullptr);
    if (!dataset) return path;
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    GDALSetRasterNoDataValue(band, 0);
    std::vector<uint16_t> copy = values;
    EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, static_cast<int>(copy.size()), 1, copy.data(),
                           static_cast<int>(copy.size()), 1, GDT_UInt16, 0, 0),
              CE_None);
    GDALClose(dataset);
    return path;
}

}  // namespace

// Today's bands through the real windows: a UInt16 band is shown stretched,
// its caption says how, the read-out gives its value or "no data"; the NDVI
// of two such bands leaves the nodata pixel out (tone 255, "no data"); the
// histogram counts the band's values in bins.
TEST_F(TTreatmentTest, SixteenBitBandsWithNodataThroughTheWindows)
{
    const std::string red = Make16BitBand(Dir.File("b4.tif"), {7000, 8000, 0, 9000});
    const std::string nir = Make16BitBand(Dir.File("b5.tif"), {21000, 8000, 30000, 12000});
    ScriptOpen(1, {{3, red, 3}, {4, nir, 3}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->BandValues[4].Type(), TValueType::UInt16);
    // Three values of four: the 2nd and 98th percentiles are 8000 and 30000.
    EXPECT_TRUE(ImageForm->windowTitle().contains("(stretch 2%-98%: 8000-30000)"))
        << ImageForm->windowTitle().toStdString();
    EXPECT_EQ(MoveOver(ImageForm, 0, 0)[4], "Value: 21000");
    EXPECT_EQ(MoveOver(ImageForm, 0, 0)[1], "Gray Tone :  150 ");  // (21000 - 8000) / 22000 * 255
    EXPECT_EQ(MoveOver(ImageForm, 2, 0)[4], "Value: 30000");

    Treat("RadioButton6");
    Driver.Dialog("PondCoeffForm", [](QDialog& d) {
        Click(d, "RadioButton2");
        Type(d, "CoeffEdit", "0.8");
        Click(d, "BitBtn1");
    });
    MainForm->TreatmentClick();
    ASSERT_TRUE(MainForm->IndexRaster);
    // NDVI with c = 0.8: (21000 - 5600) / 26600, (8000 - 6400) / 14400,
    // none, (12000 - 7200) / 19200; scaled from the smallest to the largest
    // of the three that have a value.
    const double v[] = {15400.0 / 26600, 1600.0 / 14400, 0, 4800.0 / 19200};
    const double low = v[1], high = v[0];
    EXPECT_EQ(Index(), (std::vector<int>{254, 0, 255, static_cast<int>((v[3] - low) / (high - low) * 254)}));
    EXPECT_EQ(MoveOver(ResultImageForm, 0, 0)[4], QString::asprintf("NDVI: %.9g", v[0]));
    EXPECT_EQ(MoveOver(ResultImageForm, 2, 0)[4], "NDVI: no data");

    SelectHistoForm->HistoSource = 1;
    HistoGrisForm->HistoBand = 3;
    HistoGrisForm->CountSource();
    EXPECT_TRUE(HistoGrisForm->Valued);
    EXPECT_EQ(HistoGrisForm->LeftOut, 1);
    EXPECT_EQ(HistoGrisForm->HistoCounts[0], 1);    // 7000
    EXPECT_EQ(HistoGrisForm->HistoCounts[255], 1);  // 9000, the largest, in the last bin
    EXPECT_EQ(HistoGrisForm->windowTitle(), " HISTOGRAM - bins of 7.8125 from 7000 (1 pixels without a value left out)");
}

// IKONOS with its own products: 11-bit values in UInt16 GeoTIFFs, opened
// through the IKONOS dialog, every IKONOS index computed through its own
// dialog. The read-out of each holds the index written out here; the fill
// pixel has no value in any of them.
TEST_F(TTreatmentTest, AnElevenBitIkonosSetComputesEveryIkonosIndex)
{
    const std::vector<uint16_t> ms1{300, 0, 1500, 2047}, ms2{400, 900, 0, 1200}, ms3{500, 700, 1000, 2047},
        ms4{1600, 1900, 800, 2000};
    // Band 2 (green) is 0 at pixel 2: its fill, declared as nodata.
    ScriptOpen(4, {{1, Make16BitBand(Dir.File("ms1.tif"), ms1), 3}, {2, Make16BitBand(Dir.File("ms2.tif"), ms2), 3},
                   {3, Make16BitBand(Dir.File("ms3.tif"), ms3), 3}, {4, Make16BitBand(Dir.File("ms4.tif"), ms4), 3}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->BandCount, 4);
    const double c = 0.8, l = 0.25;
    struct {
        const char* Radio;
        const char* Name;
        double (*Own)(double g, double r, double n);
        bool UsesGreen;
    } cases[] = {
        {"RadioButton1", "B", [](double, double r, double n) { return std::sqrt(r * r + n * n); }, false},
        {"RadioButton2", "SBI", [](double g, double r, double n) { return std::sqrt((g * g + r * r + n * n) / 3); }, true},
        {"RadioButton3", "DVI", [](double, double r, double n) { return n - r; }, false},
        {"RadioButton4", "RVI", [](double, double r, double n) { return n / r; }, false},
        {"RadioButton5", "NDVI", [](double, double r, double n) { return (n - 0.8 * r) / (n + 0.8 * r); }, false},
        {"RadioButton6", "SAVI", [](double, double r, double n) { return (n - r) / (n + r + 0.25) * 1.25; }, false},
        {"RadioButton7", "CI", [](double g, double r, double) { return (r - g) / (r + g); }, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        Driver.Dialog("DiagIkonosTreatmentForm", [&k](QDialog& d) { Click(d, k.Radio); Click(d, "BitBtn1"); });
        if (std::string(k.Name) == "NDVI")
            Driver.Dialog("PondCoeffForm", [c](QDialog& d) {
                Click(d, "RadioButton2");
                Type(d, "CoeffEdit", QString::number(c));
                Click(d, "BitBtn1");
            });
        if (std::string(k.Name) == "SAVI")
            Driver.Dialog("LValueForm", [l](QDialog& d) {
                Type(d, "LValueEdit", QString::number(l));
                Click(d, "BitBtn1");
            });
        MainForm->TreatmentClick();
        ASSERT_TRUE(MainForm->IndexRaster);
        for (int p = 0; p < 4; ++p) {
            const QString shown = MoveOver(ResultImageForm, p, 0)[4];
            if (k.UsesGreen && p == 2) {
                EXPECT_EQ(shown, QString(k.Name) + ": no data");
                EXPECT_EQ((*MainForm->IndexRaster)[0][p], 255);
            } else {
                EXPECT_EQ(shown, QString::asprintf("%s: %.9g", k.Name, k.Own(ms2[p], ms3[p], ms4[p]) + 0.0)) << p;
                EXPECT_LT((*MainForm->IndexRaster)[0][p], 255) << p;
            }
        }
    }
}
