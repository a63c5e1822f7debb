#include "Fixtures.h"

#include "Histogris.h"
#include "Selecthisto.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>

namespace {

// A raster `columns` wide and `lines` high whose pixels are given row by row.
TByteRasterPtr Raster(int32_t columns, int32_t lines, std::initializer_list<uint8_t> pixels)
{
    auto raster = std::make_unique<TByteRaster>(columns, lines);
    std::size_t i = 0;
    for (uint8_t p : pixels) raster->Data()[i++] = p;
    return raster;
}

TByteRasterPtr Filled(int32_t columns, int32_t lines, uint8_t value)
{
    auto raster = std::make_unique<TByteRaster>(columns, lines);
    std::fill(raster->Data(), raster->Data() + raster->Size(), value);
    return raster;
}

// The file of 256 counts, all 0 but the given ones.
std::string CountsFile(std::initializer_list<std::pair<int, int>> nonZero)
{
    std::array<int, 256> counts{};
    for (auto [tone, count] : nonZero) counts[tone] = count;
    std::string text;
    for (int c : counts) text += std::to_string(c) + "\n";
    return text;
}

bool AllZero(const THistoCounts& counts)
{
    return std::all_of(counts.begin(), counts.end(), [](int32_t c) { return c == 0; });
}

class THistogramTest : public TProgramTest {
protected:
    // Runs the Histogram menu item: picks `radio` ("" picks nothing) in the
    // selection dialog, then hands the histogram window to `inWindow` and
    // closes it with OK.
    void RunHistogram(const char* radio, const std::function<void(THistoGrisForm&)>& inWindow)
    {
        Driver.Dialog("SelectHistoForm", [radio](QDialog& d) {
            if (*radio) Click(d, radio);
            Click(d, "BitBtn1");
        });
        Driver.Dialog("HistoGrisForm", [&](QDialog&) {
            inWindow(*HistoGrisForm);
            HistoGrisForm->BitBtnOK->click();
        });
        MainForm->Histo->trigger();
    }

    // Checks every pixel of the chart: black where a bar, the axis or a tick
    // is, the button colour elsewhere. bars[t] is the first row of the bar of
    // tone t (245 for no bar); each bar runs down to the base line, row 244.
    void ExpectChart(const std::array<int, 256>& barTop)
    {
        const QImage chart = HistoGrisForm->PaintBox->grab().toImage();
        ASSERT_EQ(chart.size(), QSize(256, 249));
        const QRgb face = HistoGrisForm->PaintBox->palette().color(QPalette::Button).rgb();
        ASSERT_NE(face & 0xffffff, 0u);
        int wrong = 0;
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 249; ++y) {
                const bool bar = y >= barTop[x] && y <= 244;
                const bool axis = y == 244 && x <= 254;
                const bool tick = x % 20 == 0 && x <= 240 && y >= 245 && y <= 248;
                const QRgb want = bar || axis || tick ? qRgb(0, 0, 0) : face;
                if ((chart.pixel(x, y) & 0xffffff) != (want & 0xffffff) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be " << (want == qRgb(0, 0, 0) ? "black" : "background");
            }
        EXPECT_EQ(wrong, 0);
    }
    static std::array<int, 256> NoBars()
    {
        std::array<int, 256> tops;
        tops.fill(245);
        return tops;
    }
};

}  // namespace

TEST_F(THistogramTest, TheSelectionStartsEmptyAndKeepsTheLastChoice)
{
    TSelectHistoForm& s = *SelectHistoForm;
    EXPECT_EQ(s.windowTitle(), " Select Histogram");
    EXPECT_EQ(s.size(), QSize(233, 173));
    EXPECT_EQ(s.RadioButton1->text(), "Images In");
    EXPECT_EQ(s.RadioButton2->text(), "Index Image");
    EXPECT_TRUE(s.GroupBox1->title().isEmpty());
    EXPECT_EQ(s.HistoSource, 0);
    EXPECT_FALSE(s.RadioButton1->isChecked() || s.RadioButton2->isChecked());

    const struct {
        const char* click;
        int source;
        bool one, two;
    } steps[] = {{"RadioButton1", 1, true, false}, {"RadioButton1", 1, true, false},
                 {"RadioButton2", 2, false, true}, {"", 2, false, true}, {"RadioButton1", 1, true, false}};
    for (const auto& step : steps) {
        Driver.Dialog("SelectHistoForm", [&](QDialog& d) {
            if (*step.click) Click(d, step.click);
            Click(d, "BitBtn1");
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        ShowModal(s);
        EXPECT_EQ(s.HistoSource, step.source) << step.click;
        EXPECT_EQ(s.RadioButton1->isChecked(), step.one) << step.click;
        EXPECT_EQ(s.RadioButton2->isChecked(), step.two) << step.click;
    }
}

TEST_F(THistogramTest, TheWindowHasItsControlsAndItsOwnScreenPlace)
{
    THistoGrisForm& h = *HistoGrisForm;
    EXPECT_EQ(h.windowTitle(), " HISTOGRAM");
    EXPECT_EQ(h.PaintBox->geometry(), QRect(16, 16, 256, 249));
    EXPECT_EQ(h.BitBtnOK->geometry(), QRect(16, 296, 75, 25));
    EXPECT_EQ(h.BitBtnSave->geometry(), QRect(200, 296, 75, 25));
    EXPECT_EQ(h.BitBtnSave->text(), "Save");
    const int left[13] = {14, 30, 50, 70, 90, 108, 128, 148, 168, 188, 208, 228, 248};
    for (int i = 0; i < 13; ++i) {
        auto* label = h.findChild<QLabel*>(QString("Label%1").arg(i + 1));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->text(), QString::number(20 * i));
        EXPECT_EQ(label->pos(), QPoint(left[i], 270)) << label->text().toStdString();
    }
    EXPECT_EQ(h.SaveDialog1.Kind, TFileDialog::Save);
    EXPECT_EQ(h.SaveDialog1.Name, "SaveDialog1");
    EXPECT_EQ(h.SaveDialog1.Title, "Save Histogram");
    EXPECT_EQ(h.SaveDialog1.Filter, "File .xls|*.xls|File .ts|*.ts");

    RunHistogram("", [](THistoGrisForm& w) {
        EXPECT_EQ(w.size(), QSize(301, 379));
        // Its own place is (928, 178), moved only as far as the screen needs.
        const QRect available = w.screen()->availableGeometry();
        const QRect wanted(QPoint(928, 178), w.frameGeometry().size());
        EXPECT_EQ(w.frameGeometry(), KeepOnScreen(wanted, available));
    });
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(h.result(), QDialog::Accepted);  // closed by OK, not by the frame
}

TEST_F(THistogramTest, TheChoiceDecidesWhichImageIsCounted)
{
    MainForm->BandRaster[3] = Filled(2, 2, 7);
    MainForm->IndexRaster = Filled(3, 1, 9);
    HistoGrisForm->HistoBand = 3;

    const struct {
        const char* radio;
        int tone, count;
    } cases[] = {
        {"", 9, 3},              // nothing chosen yet: the index image
        {"RadioButton1", 7, 4},  // Images In: the band of HistoBand
        {"", 7, 4},              // the choice stays
        {"RadioButton2", 9, 3},
    };
    for (const auto& c : cases) {
        RunHistogram(c.radio, [&](THistoGrisForm& w) {
            EXPECT_EQ(w.HistoCounts[c.tone], c.count) << c.radio;
            EXPECT_EQ(std::accumulate(w.HistoCounts.begin(), w.HistoCounts.end(), 0), c.count);
        });
    }
    // Band navigation moves HistoBand; the next count follows it.
    MainForm->BandRaster[5] = Filled(1, 5, 200);
    HistoGrisForm->HistoBand = 5;
    RunHistogram("RadioButton1", [](THistoGrisForm& w) { EXPECT_EQ(w.HistoCounts[200], 5); });
}

TEST_F(THistogramTest, AfterSteppingBackImagesInCountsTheBandOnShow)
{
    ScriptOpen(1, {{1, RawBand("b1.raw", 2, 3, 11)}, {3, RawBand("b3.raw", 2, 3, 33)}});
    MainForm->OpenClick();
    MainForm->PreviousSpeedButton->click();
    RunHistogram("RadioButton1", [](THistoGrisForm& w) {
        EXPECT_EQ(w.HistoCounts[11], 6);
        EXPECT_EQ(w.HistoCounts[33], 0);
    });
}

TEST_F(THistogramTest, NothingToCountGivesZerosAndABareAxis)
{
    MainForm->Lines = 4;  // bands are loaded, but not the ones asked for
    MainForm->Columns = 4;
    MainForm->BandRaster[2] = Filled(4, 4, 1);
    const struct {
        const char* what;
        int source, band;
    } cases[] = {
        {"no index image yet", 0, 2},
        {"an empty band slot", 1, 5},
        {"no band loaded at all", 1, 0},
        {"a slot number past the last", 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SelectHistoForm->HistoSource = c.source;
        HistoGrisForm->HistoBand = c.band;
        HistoGrisForm->HistoCounts.fill(99);
        HistoGrisForm->CountSource();
        EXPECT_TRUE(AllZero(HistoGrisForm->HistoCounts));
        ExpectChart(NoBars());
    }
}

TEST_F(THistogramTest, BarsRiseInProportionToTheLargestCount)
{
    // 12 pixels: tone 10 seven times, tone 50 once, tone 200 three times,
    // tone 255 once. Largest count 7; a bar's end row is
    // trunc((1 - count / 7) * 244), drawn from row 244 up to just below it.
    MainForm->IndexRaster = Raster(4, 3, {10, 10, 10, 10, 50, 200, 200, 200, 10, 10, 10, 255});
    SelectHistoForm->HistoSource = 2;
    std::array<int, 256> tops = NoBars();
    tops[10] = 1;    // end row 0: the full height
    tops[50] = 210;  // (6/7) * 244 = 209.14 -> 209
    tops[200] = 140; // (4/7) * 244 = 139.43 -> 139
    tops[255] = 210; // past the axis, which stops at 254
    ExpectChart(tops);
    EXPECT_EQ(HistoGrisForm->HistoCounts[10], 7);

    // One tone only: a single full-height bar.
    MainForm->IndexRaster = Filled(5, 3, 101);
    tops = NoBars();
    tops[101] = 1;
    ExpectChart(tops);
}

TEST_F(THistogramTest, EachImageIsCountedAtItsOwnSize)
{
    // The image set says 1000 x 1000, the rasters are smaller: reading the
    // set's size would run far past their ends.
    MainForm->Lines = 1000;
    MainForm->Columns = 1000;
    MainForm->IndexRaster = Filled(5, 3, 0);
    MainForm->BandRaster[4] = Filled(2, 7, 3);
    HistoGrisForm->HistoBand = 4;

    SelectHistoForm->HistoSource = 0;
    HistoGrisForm->CountSource();
    EXPECT_EQ(HistoGrisForm->HistoCounts[0], 15);
    SelectHistoForm->HistoSource = 1;
    HistoGrisForm->CountSource();
    EXPECT_EQ(HistoGrisForm->HistoCounts[3], 14);
    EXPECT_EQ(HistoGrisForm->HistoCounts[0], 0);
}

TEST_F(THistogramTest, SaveGivesTheNameOneXlsWhateverTheFilter)
{
    MainForm->IndexRaster = Filled(5, 3, 0);  // 3 lines x 5 columns of 0
    MainForm->WorkDir = Dir.Path();
    const std::string fifteenZeros = CountsFile({{0, 15}});

    const struct {
        const char* name;
        int filter;
        const char* file;
    } cases[] = {
        {"hist", 1, "hist.xls"},
        {"hist", 2, "hist.xls"},             // the ".ts" entry saves the same text
        {"hist.ts", 2, "hist.ts.xls"},
        {"hist.xls", 1, "hist.xls"},         // already named: not hist.xls.xls
        {"hist.xls", 2, "hist.xls"},
        {"HIST.XLS", 1, "HIST.XLS"},         // in any case
        {"hist.Xls", 1, "hist.Xls"},
        {"hist.xlsx", 1, "hist.xlsx.xls"},   // another extension is not ours
        {"hist.xls.bak", 1, "hist.xls.bak.xls"},
        {"histxls", 1, "histxls.xls"},       // the dot belongs to the extension
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with filter " + std::to_string(c.filter));
        const std::string folder = Dir.File("case" + std::to_string(++n));
        std::filesystem::create_directory(folder);
        const std::string chosen = folder + "/" + c.name;
        Driver.Dialog("HistoGrisForm", [](QDialog&) { HistoGrisForm->BitBtnSave->click(); });
        Driver.File("SaveDialog1", QString::fromStdString(chosen), c.filter);
        Driver.InspectFile("SaveDialog1", [&](const TFileDialog& d) {
            EXPECT_EQ(d.InitialDir.toStdString(), Dir.Path());
        });
        ShowModal(*HistoGrisForm);

        EXPECT_EQ(MainForm->HistoFileName, chosen);
        std::vector<std::string> entries;
        for (const auto& e : std::filesystem::directory_iterator(folder)) entries.push_back(e.path().filename());
        EXPECT_EQ(entries, std::vector<std::string>{c.file});
        EXPECT_EQ(TTempDir::Read(folder + "/" + c.file), fifteenZeros);
    }
    EXPECT_TRUE(Driver.Messages.empty());
}

TEST_F(THistogramTest, SaveReplacesAnEarlierFileAndCancelWritesNothing)
{
    MainForm->IndexRaster = Raster(3, 1, {0, 255, 255});
    HistoGrisForm->CountSource();
    const std::string target = Dir.Write("hist.xls", "old\n");
    MainForm->HistoFileName = "before";

    Driver.CancelFile("SaveDialog1");
    HistoGrisForm->BitBtnSaveClick();
    EXPECT_EQ(MainForm->HistoFileName, "before");
    EXPECT_EQ(TTempDir::Read(target), "old\n");

    Driver.File("SaveDialog1", QString::fromStdString(Dir.File("hist")));
    HistoGrisForm->BitBtnSaveClick();
    EXPECT_EQ(TTempDir::Read(target), CountsFile({{0, 1}, {255, 2}}));
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"hist.xls"});
    EXPECT_TRUE(Driver.Messages.empty());
}

TEST_F(THistogramTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    MainForm->IndexRaster = Filled(5, 3, 0);
    HistoGrisForm->CountSource();
    Dir.Write("plain", "not a folder");
    const std::vector<std::string> before = Dir.Entries();

    // The system's reason is given, and a new name is not said to keep an
    // earlier file.
    const struct {
        const char* Name;
        const char* Why;
    } cases[] = {{"missing/hist", "(No such file or directory)"}, {"plain/hist", "(Not a directory)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Driver.Messages.clear();
        const std::string chosen = Dir.File(c.Name);
        Driver.File("SaveDialog1", QString::fromStdString(chosen));
        HistoGrisForm->BitBtnSaveClick();
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_EQ(Driver.Messages[0].Text.toStdString(), "The histogram file " + chosen +
                                                             ".xls could not be written " + c.Why +
                                                             "; nothing was saved under that name.");
        EXPECT_EQ(Dir.Entries(), before);
        EXPECT_EQ(TTempDir::Read(Dir.File("plain")), "not a folder");
    }
}

TEST_F(THistogramTest, AWriteThatFailsHalfWayKeepsTheEarlierFile)
{
    MainForm->IndexRaster = Filled(5, 3, 0);
    HistoGrisForm->CountSource();
    const std::string target = Dir.Write("hist.xls", "old\n");
    Driver.File("SaveDialog1", QString::fromStdString(Dir.File("hist")));
    {
        // The text is 513 bytes ("15\n" and 255 times "0\n").
        TFileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        HistoGrisForm->BitBtnSaveClick();
    }
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    EXPECT_EQ(Driver.Messages[0].Text.toStdString(),
              "The histogram file " + target + " could not be written (File too large); "
                                               "an earlier file of that name is left as it was.");
    EXPECT_EQ(TTempDir::Read(target), "old\n");
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"hist.xls"});
}

TEST_F(THistogramTest, CountsOfTwoToTheThirtyOneAndMoreAreSavedTrue)
{
    // Counts as a scene of billions of pixels gives them, without the scene.
    THistoCounts& counts = HistoGrisForm->HistoCounts;
    counts.fill(0);
    counts[0] = int64_t{1} << 31;
    counts[9] = 3'000'000'000;
    counts[255] = (int64_t{1} << 32) + 7;
    Driver.File("SaveDialog1", QString::fromStdString(Dir.File("big")));
    HistoGrisForm->BitBtnSaveClick();

    std::string expected;
    for (int t = 0; t < 256; ++t) expected += std::to_string(counts[t]) + "\n";
    const std::string text = TTempDir::Read(Dir.File("big.xls"));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.substr(0, 11), "2147483648\n");
    EXPECT_NE(text.find("\n3000000000\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 11), "4294967303\n");
    EXPECT_TRUE(Driver.Messages.empty());
}

TEST_F(THistogramTest, TheWindowStaysWhollyOnTheScreen)
{
    THistoGrisForm& h = *HistoGrisForm;
    const QRect available = h.screen()->availableGeometry();
    // The test screen is smaller than the one the window's place was chosen
    // for: at (928, 178) the chart and the Save button would be off it.
    ASSERT_LT(available.right(), 928 + 301);

    // Where the window was left, and where the next showing must put the
    // top left corner of its frame (of size f): the first showing, then the
    // user drags it half off the screen, up and left, then down, then leaves
    // it wholly on the screen.
    const struct {
        QPoint Left;
        std::function<QPoint(QSize f)> Placed;
    } cases[] = {
        {{928, 178}, [&](QSize f) { return QPoint(available.right() + 1 - f.width(), 178); }},
        {{-120, -40}, [&](QSize) { return available.topLeft(); }},
        {{30, 2000}, [&](QSize f) { return QPoint(30, available.bottom() + 1 - f.height()); }},
        {{40, 50}, [&](QSize) { return QPoint(40, 50); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "left at (" << c.Left.x() << ", " << c.Left.y() << ")");
        h.move(c.Left);
        RunHistogram("", [&](THistoGrisForm& w) {
            const QRect frame = w.frameGeometry();
            EXPECT_EQ(frame.topLeft(), c.Placed(frame.size()));
            EXPECT_TRUE(available.contains(frame));
            const QRect save(w.BitBtnSave->mapToGlobal(QPoint(0, 0)), w.BitBtnSave->size());
            EXPECT_TRUE(available.contains(save));
        });
    }
}

TEST_F(THistogramTest, TheRealSaveDialogOpensInWorkDirNotWhereTheLastFileWent)
{
    TTempDir earlier;
    MainForm->IndexRaster = Filled(5, 3, 0);
    HistoGrisForm->CountSource();
    MainForm->WorkDir = Dir.Path();
    // The last histogram went to another folder; the dialog still holds its name.
    HistoGrisForm->SaveDialog1.FileName = QString::fromStdString(earlier.File("hist"));

    SetToolkitDriver(nullptr);  // the platform's own dialog, answered by a timer
    QString folder;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                folder = d->directory().absolutePath();
                QMetaObject::invokeMethod(d, "accept");  // the name offered, as it stands
                if (d->isVisible()) d->reject();
            }
    });
    HistoGrisForm->BitBtnSaveClick();
    SetToolkitDriver(&Driver);

    EXPECT_EQ(folder.toStdString(), Dir.Path());
    EXPECT_EQ(MainForm->HistoFileName, Dir.File("hist"));
    EXPECT_EQ(TTempDir::Read(Dir.File("hist.xls")), CountsFile({{0, 15}}));
    EXPECT_TRUE(earlier.Entries().empty());
}
