#include "Fixtures.h"

#include <QAction>
#include <QToolButton>

#include "Diagindicestreatment.h"
#include "Pondcoeff.h"
#include "Resultimage.h"

#include <QDialog>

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
