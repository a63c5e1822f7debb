/*
 * Tests the Gray Tones Number command, which reports how many distinct tones the band on show
 * contains. It covers raw bands before and after Open and after stepping between bands. It also
 * covers a band chosen from a two-band GeoTIFF, whose histogram must hold exactly one pixel per
 * tone and whose Save dialog must open in the GeoTIFF's folder.
 */
#include "Fixtures.h"

#include "Geotiffs.h"
#include "Histogris.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

namespace {

uint8_t EveryTone(int column, int line) { return static_cast<uint8_t>(column + 16 * line); }

using TGrayTonesTest = TProgramTest;

// The message keeps a space at each end.
QString Count(int n) { return QString(" %1 gray tones in the Original Image ").arg(n); }

}  // namespace

TEST_F(TGrayTonesTest, CountsTheDistinctTonesOfTheBandOnShow)
{
    // With no band open the command still reports, with a count of 0.
    MainForm->GTNumber->trigger();  // before any band: 0
    // The second band is a single tone, 200, in every pixel.
    ScriptOpen(1, {{1, RawBand("all.raw", 16, 16, EveryTone)}, {2, RawBand("one.raw", 16, 16, 200)}});
    MainForm->OpenClick();
    MainForm->GTNumber->trigger();  // band 2, shown last: one tone
    MainForm->PreviousSpeedButton->click();
    MainForm->GTNumber->trigger();  // band 1 stepped to: 256 tones

    ASSERT_EQ(Driver.Messages.size(), 3u);
    EXPECT_EQ(Driver.Messages[0].Text, Count(0));
    EXPECT_EQ(Driver.Messages[1].Text, Count(1));
    EXPECT_EQ(Driver.Messages[2].Text, Count(256));
    for (const auto& m : Driver.Messages) EXPECT_EQ(m.Title, "");
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TGrayTonesTest, ABandOfAGeoTiffIsCountedAndDrawnLikeARawOne)
{
    // Band 1 a single tone, band 2 every tone once: whichever band is counted shows.
    const TGeoTiffSpec layout{.Lines = 16, .Columns = 16, .Bands = 2};
    std::filesystem::create_directory(Dir.File("scene"));
    const std::string stack = MakeGeoTiff(Dir.File("scene/stack.tif"), layout, [](int band, int column, int line) {
        // Band 1 holds only 200 and band 2 holds every tone once, so a count of 256 shows that
        // band 2 was read.
        return band == 1 ? uint8_t{200} : EveryTone(column, line);
    });
    ScriptOpen(1, {{1, stack, 3}});
    Driver.Dialog("BandChoiceForm", [](QDialog& d) {
        // Row 1 is the second band in the list.
        d.findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
        Click(d, "BitBtn1");
    });
    MainForm->OpenClick();
    MainForm->GTNumber->trigger();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text, Count(256));

    Driver.Dialog("SelectHistoForm", [](QDialog& d) {
        Click(d, "RadioButton1");  // Images In
        Click(d, "BitBtn1");
    });
    Driver.Dialog("HistoGrisForm", [](QDialog&) {
        const THistoCounts& counts = HistoGrisForm->HistoCounts;
        EXPECT_TRUE(std::all_of(counts.begin(), counts.end(), [](int32_t c) { return c == 1; }));
        HistoGrisForm->BitBtnSave->click();
        HistoGrisForm->BitBtnOK->click();
    });
    // Its counts are saved next to the GeoTIFF.
    Driver.CancelFile("SaveDialog1").InspectFile("SaveDialog1", [this](const TFileDialog& save) {
        EXPECT_EQ(save.InitialDir, QString::fromStdString(Dir.File("scene")));
    });
    MainForm->Histo->trigger();
}
