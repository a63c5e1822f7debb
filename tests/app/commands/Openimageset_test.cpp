/*
 * Tests the Open command that builds a band set: a family dialog, a band selection dialog, then
 * one file dialog per chosen band in ascending band number, reading raw, bitmap or GDAL files. The
 * fixtures script those dialogs through Driver before OpenClick. They then inspect the main form's
 * slots (BandRaster, BandImage, BandFile, indexed by band number), the 1-based BandOrder
 * positions, BandCount, CurrentBand, the role flags, the size, the georeferencing and the
 * collected messages. A refused file gives one ERROR message and brings its file dialog back,
 * which the tests end by cancelling. An Open that loads nothing must leave the earlier set
 * untouched.
 */
#include "Fixtures.h"

#include "Geotiffs.h"
#include "Histogris.h"
#include "Imagewindow.h"
#include "Rawband.h"
#include "Satellitetype.h"

#include <QDialog>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

uint8_t Diagonal(int column, int line) { return static_cast<uint8_t>(column + 10 * line); }

class TOpenTest : public TProgramTest {
protected:
    // Queues the answers for the family, band and file dialogs of one Open, then runs it.
    void OpenFrom(int family, const std::vector<TBandFile>& bands)
    {
        ScriptOpen(family, bands);
        MainForm->OpenClick();
    }
    // Role flags in a fixed order: blue, green, red, near, mid and far infrared, thermic; the
    // expected vectors below use the same order.
    std::vector<bool> Flags() const
    {
        const TMainForm& m = *MainForm;
        return {m.HasBlue, m.HasGreen, m.HasRed, m.HasNearInfraRed, m.HasMidInfraRed, m.HasFarInfraRed, m.HasThermic};
    }
};

}  // namespace

TEST_F(TOpenTest, LandsatBandsLoadInBandOrderAndTheLastOneIsShown)
{
    const std::string b1 = RawBand("tm1.raw", 3, 5, 11), b3 = RawBand("tm3.raw", 3, 5, 33),
                      b4 = RawBand("tm4.raw", 3, 5, Diagonal);
    // Selected as 3, 1, 4: the files are asked for 1, 3, 4.
    OpenFrom(1, {{3, b3}, {1, b1}, {4, b4}});

    const TMainForm& m = *MainForm;
    EXPECT_EQ(Driver.FileDialogsSeen,
              (std::vector<QString>{"OPEN LANDSAT BAND 1", "OPEN LANDSAT BAND 3", "OPEN LANDSAT BAND 4"}));
    // BandOrder lists the loaded bands by 1-based position; the last position, 3, is current.
    EXPECT_EQ(m.BandOrder[1], 1);
    EXPECT_EQ(m.BandOrder[2], 3);
    EXPECT_EQ(m.BandOrder[3], 4);
    EXPECT_EQ(m.BandCount, 3);
    EXPECT_EQ(m.CurrentBand, 3);
    EXPECT_EQ(HistoGrisForm->HistoBand, 4);
    // Bands 1, 3 and 4 set the blue, red and near infrared roles.
    EXPECT_EQ(Flags(), (std::vector<bool>{true, false, true, true, false, false, false}));
    EXPECT_EQ(m.Lines, 3);
    EXPECT_EQ(m.Columns, 5);
    ASSERT_TRUE(m.BandRaster[4]);
    EXPECT_EQ((*m.BandRaster[4])[2][4], 24);
    ASSERT_TRUE(m.BandImage[4]);
    int32_t gray = -1;
    // GetGray takes the column first, then the line, and writes the gray into its third argument.
    m.BandImage[4]->GetGray(4, 2, gray);
    EXPECT_EQ(gray, 24);
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 4. [Near-InfraRed] - " + b4));
    EXPECT_EQ(ImageForm->SlotCaption[1], QString::fromStdString(" BAND 1. [Blue] - " + b1));
    EXPECT_EQ(m.BandCaption, " BAND 4. [Near-InfraRed] - " + b4);
    // WorkDir is the folder holding the raw bands.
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
    // Each row is a family, the bands opened, the role flags expected and the caption start of the
    // last band. The same band number takes different roles by family, e.g. band 4 is near
    // infrared for family 4 but mid infrared for family 3.
    const TCase cases[] = {
        {3, {1, 2, 3, 4}, {false, true, true, true, true, false, false}, " BAND XS4. [Mid-InfraRed] - "},
        {2, {1, 2, 3}, {false, true, true, true, false, false, false}, " BAND XS3. [Near-InfraRed] - "},
        {4, {4}, {false, false, false, true, false, false, false}, " IKONOS XS4. [Near-InfraRed] - "},
        {1, {5, 6, 7}, {false, false, false, false, true, true, true}, " BAND 7. [Far-InfraRed] - "},
    };
    for (const TCase& c : cases) {
        std::vector<TBandFile> files;
        // Each file is 2 by 2 and filled with its band number, so slot contents show which file
        // went where.
        for (int k : c.bands) files.push_back({k, RawBand("f" + std::to_string(c.family) + "b" + std::to_string(k) + ".raw", 2, 2, static_cast<uint8_t>(k))});
        OpenFrom(c.family, files);
        // The trace is set after the Open, so it labels only the expectations that follow.
        SCOPED_TRACE(c.family);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(MainForm->BandCount, static_cast<int>(c.bands.size()));
        for (std::size_t p = 0; p < c.bands.size(); ++p) {
            EXPECT_EQ(MainForm->BandOrder[p + 1], c.bands[p]);
            ASSERT_TRUE(MainForm->BandRaster[c.bands[p]]);
            EXPECT_EQ((*MainForm->BandRaster[c.bands[p]])[0][0], c.bands[p]);
        }
        EXPECT_TRUE(ImageForm->Caption().startsWith(c.lastCaptionPrefix)) << ImageForm->Caption().toStdString();
        // The family dialog keeps the family of the last Open.
        EXPECT_EQ(SatTypeForm->SatelliteType, c.family);
    }
}

TEST_F(TOpenTest, AnotherFamilyLeavesOldSlotsButOnlyItsOwnFlagsAndCount)
{
    std::vector<TBandFile> landsat;
    for (int k = 1; k <= 7; ++k) landsat.push_back({k, RawBand("tm" + std::to_string(k) + ".raw", 2, 3, static_cast<uint8_t>(k))});
    OpenFrom(1, landsat);
    // A family 2 Open of three bands reuses slots 1 to 3.
    OpenFrom(2, {{1, RawBand("xs1.raw", 2, 3, 101)}, {2, RawBand("xs2.raw", 2, 3, 102)}, {3, RawBand("xs3.raw", 2, 3, 103)}});
    EXPECT_EQ(MainForm->BandCount, 3);
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, true, true, false, false, false}));
    // Slots 4 to 7 still hold the Landsat rasters (values 4 to 7), though the count and flags
    // describe the new set only.
    for (int k = 4; k <= 7; ++k) EXPECT_EQ((*MainForm->BandRaster[k])[0][0], k) << "slot " << k;
    EXPECT_EQ((*MainForm->BandRaster[1])[0][0], 101);
}

TEST_F(TOpenTest, ACancelledFileDialogSkipsOnlyThatBandAndItIsNotCounted)
{
    // An empty path makes the scripted file dialog cancel, so band 2 is skipped.
    OpenFrom(1, {{1, RawBand("a.raw", 2, 2, 1)}, {2, ""}, {3, RawBand("c.raw", 2, 2, 3)}});
    const TMainForm& m = *MainForm;
    EXPECT_EQ(m.BandCount, 2);
    // The positions close over the gap: band 3 takes position 2.
    EXPECT_EQ(m.BandOrder[1], 1);
    EXPECT_EQ(m.BandOrder[2], 3);
    EXPECT_FALSE(m.HasGreen);
    EXPECT_TRUE(m.HasBlue && m.HasRed);
    EXPECT_FALSE(m.BandRaster[2]);
    // The histogram follows the last band loaded, 3.
    EXPECT_EQ(HistoGrisForm->HistoBand, 3);
}

TEST_F(TOpenTest, AColourBitmapIsRefusedAndTheSameDialogComesBack)
{
    // The last argument, 24, makes this the colour bitmap the program refuses.
    const std::string colour = BitmapBand("rgb.bmp", 4, 4, 9, 24);
    const std::string small = BitmapBand("small.bmp", 20, 20, 77);  // 1478 bytes for 400 pixels
    // The third field is the filter index picked in the file dialog; 2 is the bitmap filter.
    ScriptOpen(1, {{1, colour, 2}});
    // The second answer given to the same file dialog, once it comes back after the refusal.
    Driver.File("OpenTMPictureDialog1", QString::fromStdString(small), 2);
    MainForm->OpenClick();

    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Text, "This program does not take into account RGB Bitmap");
    EXPECT_EQ(Driver.Messages[0].Title, "CAUTION");
    ASSERT_TRUE(MainForm->BandRaster[1]);
    EXPECT_EQ(MainForm->BandRaster[1]->Columns(), 20);
    EXPECT_EQ((*MainForm->BandRaster[1])[19][19], 77);
    EXPECT_EQ(MainForm->BandCount, 1);
    // Unlike a raw band, a bitmap does not set the save folder.
    EXPECT_TRUE(MainForm->WorkDir.empty()) << "a bitmap does not set the save folder";
}

TEST_F(TOpenTest, ARawBandWithoutDescriptorAsksItsSizeOnceAndWritesTheDescriptor)
{
    // Without a descriptor file beside it, the band's size must be typed in ImageSizeForm.
    const std::string band = RawBand("scene.b3.raw", 200, 100, 5, /*descriptor=*/false);
    ScriptOpen(1, {{3, band}});
    // The dialog comes before the band is read.
    Driver.Dialog("ImageSizeForm", [](QDialog& d) {
        Type(d, "NumLineEdit", "200");
        Type(d, "NumColEdit", "100");
        Click(d, "BitBtn1");
    });
    MainForm->OpenClick();
    // The descriptor takes the band's name with its last extension replaced by .txt, and holds
    // lines then columns, one per line.
    EXPECT_EQ(TTempDir::Read(Dir.File("scene.b3.txt")), "200\n100\n");
    EXPECT_EQ(MainForm->Lines, 200);
    EXPECT_EQ(MainForm->Columns, 100);
    ASSERT_TRUE(MainForm->BandRaster[3]);
    EXPECT_EQ(MainForm->BandRaster[3]->Lines(), 200);

    // No size dialog is scripted here; the descriptor written above supplies the size.
    OpenFrom(1, {{3, band}});  // no size dialog this time
    EXPECT_EQ(MainForm->BandCount, 1);
}

TEST_F(TOpenTest, ReturnPathsBetweenTheDialogs)
{
    // Return in the Landsat dialog leads back to the family choice; the
    // Landsat selection has no effect.
    const std::string ms4 = RawBand("ms4.raw", 2, 2, 44);
    // The first pass picks Landsat; Return in the Landsat dialog leads back to the family dialog,
    // and ScriptOpen then scripts the second pass through it with family 4.
    Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton1"); Click(d, "BitBtn1"); });
    Driver.Dialog("LandsatForm", [](QDialog& d) { Click(d, "RadioButton1"); Click(d, "BitBtn2"); });
    ScriptOpen(4, {{4, ms4}});
    MainForm->OpenClick();
    EXPECT_EQ(MainForm->BandCount, 1);
    EXPECT_EQ(MainForm->BandOrder[1], 4);
    // The Landsat choice of band 1 loaded nothing.
    EXPECT_FALSE(MainForm->BandRaster[1]);
    // Neither return flag outlasts the Open.
    EXPECT_FALSE(MainForm->Spot1Returned || MainForm->LandsatReturned);

    // Return in the family dialog: nothing loaded and the set as it was, role
    // flags and family included (Treatment must not take the IKONOS bands for
    // Landsat ones).
    const std::vector<bool> flags = Flags();
    // BitBtn2 is Return; RadioButton1 is clicked first so the test shows that the click does not
    // change the family.
    Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton1"); Click(d, "BitBtn2"); });
    MainForm->OpenClick();
    EXPECT_EQ(Flags(), flags);
    EXPECT_TRUE(MainForm->HasNearInfraRed);
    EXPECT_FALSE(MainForm->SatTypeCancelled);
    // The family stays 4 and its radio button checked, though RadioButton1 was clicked before
    // Return.
    EXPECT_EQ(SatTypeForm->SatelliteType, 4);
    EXPECT_TRUE(SatTypeForm->RadioButton4->isChecked());
    EXPECT_TRUE(MainForm->BandRaster[4]);
    EXPECT_EQ(MainForm->BandCount, 1);
}

TEST_F(TOpenTest, RefusedFilesAreReportedAndLeaveTheImageSetAsItWas)
{
    OpenFrom(1, {{1, RawBand("good.raw", 3, 4, 1)}});
    // 2000 bytes of text named as a bitmap, offered under the bitmap filter below.
    const std::string notBitmap = Dir.Write("fake.bmp", std::string(2000, 'x'));
    const std::string zeroSize = RawBand("zero.raw", 3, 4, 2);
    // A descriptor giving 0 lines for a band that has data.
    Dir.Write("zero.txt", "0 4\n");
    const std::string otherSize = RawBand("other.raw", 5, 5, 3);
    const std::string missing = Dir.File("missing.raw");

    struct TCase {
        std::string path;
        int filter;
        const char* mustMention;
    };
    // Each row is a bad file, the filter it is picked under and a text the error must contain.
    const TCase cases[] = {
        {notBitmap, 2, "fake.bmp"},
        {zeroSize, 1, "0 lines x 4 columns"},
        {missing, 1, "missing.raw"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        Driver.Messages.clear();
        // Band 2 loads; band 3 is refused, its dialog comes back and is cancelled, so the new set
        // is band 2 alone.
        ScriptOpen(1, {{2, RawBand("ok2.raw", 3, 4, 7)}, {3, c.path, c.filter}});
        Driver.CancelFile("OpenTMPictureDialog3");  // the dialog comes back; give up
        MainForm->OpenClick();
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_TRUE(Driver.Messages[0].Text.contains(c.mustMention)) << Driver.Messages[0].Text.toStdString();
        EXPECT_FALSE(MainForm->BandRaster[3]);
        EXPECT_FALSE(MainForm->HasRed);
        // The refused band adds no slot, flag or count, and the size stays band 2's 3 by 4.
        EXPECT_EQ(MainForm->BandCount, 1);
        EXPECT_EQ(MainForm->Lines, 3);
        EXPECT_EQ(MainForm->Columns, 4);
    }

    // A band of another size than the bands of the same Open.
    Driver.Messages.clear();
    // Band 3 is 5 by 5, band 2 of the same Open 3 by 4.
    ScriptOpen(1, {{2, RawBand("ok2.raw", 3, 4, 7)}, {3, otherSize}});
    Driver.CancelFile("OpenTMPictureDialog3");
    MainForm->OpenClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("5 lines x 5 columns"));
    // The message names both sizes.
    EXPECT_TRUE(Driver.Messages[0].Text.contains("3 lines x 4 columns"));
    EXPECT_EQ(MainForm->Lines, 3);
    EXPECT_FALSE(MainForm->BandRaster[3]);
}

TEST_F(TOpenTest, ASizeTypedAsZeroIsRefusedAndNoDescriptorIsWritten)
{
    const std::string band = RawBand("nodesc.raw", 2, 2, 1, /*descriptor=*/false);
    ScriptOpen(1, {{1, band}});
    Driver.Dialog("ImageSizeForm", [](QDialog& d) {
        // Text that is no number is taken as 0 lines, so the size is refused.
        Type(d, "NumLineEdit", "abc");
        Type(d, "NumColEdit", "7");
        Click(d, "BitBtn1");
    });
    Driver.CancelFile("OpenTMPictureDialog1");
    MainForm->OpenClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_TRUE(Driver.Messages[0].Text.contains("0 lines x 7 columns")) << Driver.Messages[0].Text.toStdString();
    // No descriptor is written for a refused size.
    EXPECT_FALSE(TTempDir::Exists(Dir.File("nodesc.txt")));
    EXPECT_EQ(MainForm->Lines, 0);
    // There was no earlier set, so nothing is loaded at all.
    EXPECT_EQ(MainForm->BandCount, 0);
}

TEST_F(TOpenTest, TheSizeDialogStartsFromThePreviousBandAndGivesWhatItShows)
{
    // Before any band the boxes are empty.
    const std::string first = RawBand("first.raw", 3, 5, 1, /*descriptor=*/false);
    ScriptOpen(1, {{1, first}});
    Driver.Dialog("ImageSizeForm", [](QDialog& d) {
        // Before any band is loaded, both size boxes open empty.
        EXPECT_TRUE(d.findChild<QLineEdit*>("NumLineEdit")->text().isEmpty());
        EXPECT_TRUE(d.findChild<QLineEdit*>("NumColEdit")->text().isEmpty());
        Type(d, "NumLineEdit", "3");
        Type(d, "NumColEdit", "5");
        Click(d, "BitBtn1");
    });
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->BandCount, 1);

    struct TCase {
        const char* Name;
        // Lines and Columns are typed into the boxes; WantLines and WantColumns give the accepted
        // size, 0 when refused; Mention is a text the error must contain.
        const char* Lines;  // nullptr leaves the box as it opened
        const char* Columns;
        int64_t WantLines, WantColumns;  // 0: refused
        const char* Mention;
    };
    // Every file is 4 × 6 = 24 bytes. Accepting the shown 3 × 5 fits; typing 4 × 6 is taken as
    // typed; empty boxes give 0 × 0; the huge line count is reported as typed; 5 × 6 needs 30
    // bytes and is refused.
    const TCase cases[] = {
        {"ok-at-once", nullptr, nullptr, 3, 5, nullptr},       // the previous band's size, as shown
        {"typed", "4", "6", 4, 6, nullptr},                     // what the boxes show, not 3 x 5
        {"emptied", "", "", 0, 0, "0 lines x 0 columns"},      // nothing shown: nothing loaded
        {"overflow", "4294967297", "1", 0, 0, "4294967297 lines"},  // not clamped to 2147483647
        {"too-long", "5", "6", 0, 0, "holds 24 bytes"},         // the file is shorter than 5 x 6
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Driver.Messages.clear();
        // Each case gets its own file, 4 lines by 6 columns of value 9, without a descriptor.
        const std::string band = RawBand(std::string(c.Name) + ".raw", 4, 6, 9, /*descriptor=*/false);
        ScriptOpen(1, {{2, band}});
        Driver.Dialog("ImageSizeForm", [&c](QDialog& d) {
            // The boxes open with the earlier band's 3 by 5.
            EXPECT_EQ(d.findChild<QLineEdit*>("NumLineEdit")->text(), "3");
            EXPECT_EQ(d.findChild<QLineEdit*>("NumColEdit")->text(), "5");
            if (c.Lines) Type(d, "NumLineEdit", c.Lines);
            if (c.Columns) Type(d, "NumColEdit", c.Columns);
            Click(d, "BitBtn1");
        });
        // A refused size brings the file dialog back; the test cancels it.
        if (!c.WantLines) Driver.CancelFile("OpenTMPictureDialog2");  // the dialog comes back; give up
        MainForm->OpenClick();
        const std::string descriptor = Dir.File(std::string(c.Name) + ".txt");
        if (c.WantLines) {
            EXPECT_TRUE(Driver.Messages.empty());
            ASSERT_TRUE(MainForm->BandRaster[2]);
            EXPECT_EQ(MainForm->BandRaster[2]->Lines(), c.WantLines);
            EXPECT_EQ(MainForm->BandRaster[2]->Columns(), c.WantColumns);
            // The descriptor holds the size accepted, lines then columns.
            EXPECT_EQ(TTempDir::Read(descriptor),
                      std::to_string(c.WantLines) + "\n" + std::to_string(c.WantColumns) + "\n");
            // Emptying slot 2 and restoring 3 by 5 makes each case start from the same state.
            MainForm->BandRaster[2].reset();
            // The next case starts from 3 x 5 again.
            MainForm->Lines = 3;
            MainForm->Columns = 5;
        } else {
            ASSERT_EQ(Driver.Messages.size(), 1u);
            EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
            EXPECT_TRUE(Driver.Messages[0].Text.contains(c.Mention)) << Driver.Messages[0].Text.toStdString();
            // The error names the band file.
            EXPECT_TRUE(Driver.Messages[0].Text.contains(QString::fromStdString(band)));
            EXPECT_FALSE(MainForm->BandRaster[2]);
            EXPECT_FALSE(TTempDir::Exists(descriptor));
            EXPECT_EQ(MainForm->Lines, 3);
            // The refused band leaves the one-band set of the first Open.
            EXPECT_EQ(MainForm->BandCount, 1) << "the set is as before the Open";
        }
    }
}

TEST_F(TOpenTest, AFileAtTheDescriptorPathThatIsNoDescriptorIsNeverWritten)
{
    // Notes beside the band, and a band named like its own descriptor.
    const std::string notes = "field trip 12 June: clouds over the east half\n";
    const std::string band = RawBand("scene.raw", 2, 3, 7, /*descriptor=*/false);
    Dir.Write("scene.txt", notes);
    // A band named band.txt: its descriptor path is the band file itself.
    const std::string self = RawBand("band.txt", 2, 3, 200, /*descriptor=*/false);
    for (const std::string& path : {band, self}) {
        SCOPED_TRACE(path);
        // Reads what lies at the descriptor path before the Open: the notes for scene.raw, the
        // band's own bytes for band.txt.
        const std::string before = TTempDir::Read(DescriptorPathFor(path));
        ScriptOpen(1, {{1, path}});
        Driver.Dialog("ImageSizeForm", [](QDialog& d) {
            Type(d, "NumLineEdit", "2");
            Type(d, "NumColEdit", "3");
            Click(d, "BitBtn1");
        });
        MainForm->OpenClick();
        EXPECT_TRUE(Driver.Messages.empty());
        ASSERT_TRUE(MainForm->BandRaster[1]);
        // 2 × 3 gives 6 bytes from the typed size.
        EXPECT_EQ(MainForm->BandRaster[1]->Size(), 6u);
        EXPECT_EQ(TTempDir::Read(DescriptorPathFor(path)), before) << "left exactly as it was";
    }
    EXPECT_EQ(TTempDir::Read(Dir.File("scene.txt")), notes);
    // The last case loaded band.txt, filled with 200, so its last pixel must read 200.
    EXPECT_EQ((*MainForm->BandRaster[1])[1][2], 200) << "the band's pixels, not a remnant";
}

TEST_F(TOpenTest, ShortFilesAndWhatIsNoRegularFileAreRefusedWithoutHanging)
{
    OpenFrom(1, {{1, RawBand("good.raw", 3, 4, 1)}});
    // Ten bytes claiming 65536 x 65536 pixels: refused before 4 GB are asked for.
    const std::string forged = Dir.Write("forged.raw", std::string(10, 'x'));
    Dir.Write("forged.txt", "65536 65536\n");
    // A FIFO and a folder at band paths, a FIFO at a descriptor path and a FIFO named as a bitmap.
    ASSERT_EQ(::mkfifo(Dir.File("fifo.raw").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(Dir.File("folder.raw").c_str(), 0700), 0);
    const std::string fifoDescriptor = RawBand("piped.raw", 3, 4, 5, /*descriptor=*/false);
    ASSERT_EQ(::mkfifo(Dir.File("piped.txt").c_str(), 0600), 0);
    const std::string bitmapFifo = Dir.File("fifo.bmp");
    ASSERT_EQ(::mkfifo(bitmapFifo.c_str(), 0600), 0);

    struct TCase {
        std::string Path;
        int Filter;
        std::vector<const char*> Mention;
    };
    // Each row is a path, its filter and the texts the error must contain.
    const TCase cases[] = {
        {forged, 1, {"forged.raw", "10 bytes", "65536 lines x 65536 columns", "forged.txt"}},
        {Dir.File("fifo.raw"), 1, {"fifo.raw", "not a regular file"}},
        {Dir.File("folder.raw"), 1, {"folder.raw", "folder"}},
        {fifoDescriptor, 1, {"piped.txt", "not a regular file"}},
        {bitmapFifo, 2, {"fifo.bmp", "not a regular file"}},
        {"/dev/zero", 1, {"/dev/zero", "not a regular file"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        Driver.Messages.clear();
        ScriptOpen(1, {{3, c.Path, c.Filter}});
        // Every case is refused, so its dialog comes back and is cancelled.
        Driver.CancelFile("OpenTMPictureDialog3");
        MainForm->OpenClick();
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        for (const char* part : c.Mention)
            EXPECT_TRUE(Driver.Messages[0].Text.contains(part)) << Driver.Messages[0].Text.toStdString();
        EXPECT_FALSE(MainForm->BandRaster[3]);
        // The set of the first Open, one band of 3 lines, is untouched.
        EXPECT_EQ(MainForm->BandCount, 1);
        EXPECT_EQ(MainForm->Lines, 3);
    }
}

TEST_F(TOpenTest, ABitmapPickedUnderTheRawFilterIsReadAsABitmap)
{
    // A bitmap of 40 lines by 30 columns filled with 123.
    const std::string bitmap = BitmapBand("scene.bmp", 40, 30, 123);
    // Filter 1 is the raw filter; the bitmap header decides how the file is read.
    OpenFrom(1, {{1, bitmap, /*filter=*/1}});
    EXPECT_TRUE(Driver.Messages.empty());
    ASSERT_TRUE(MainForm->BandRaster[1]);
    EXPECT_EQ(MainForm->BandRaster[1]->Lines(), 40);
    EXPECT_EQ(MainForm->BandRaster[1]->Columns(), 30);
    EXPECT_EQ((*MainForm->BandRaster[1])[39][29], 123);
    EXPECT_EQ(MainForm->Lines, 40) << "a bitmap band sets the size of the set too";
    EXPECT_EQ(MainForm->Columns, 30);

    // A file named .bmp without a bitmap header is still a raw band.
    const std::string raw = RawBand("plain.bmp", 2, 2, 9);
    OpenFrom(1, {{1, raw, 1}});
    ASSERT_TRUE(MainForm->BandRaster[1]);
    EXPECT_EQ(MainForm->BandRaster[1]->Size(), 4u);
    EXPECT_EQ((*MainForm->BandRaster[1])[0][0], 9);
}

TEST_F(TOpenTest, AnOpenThatLoadsNoBandLeavesTheSetAsItWas)
{
    OpenFrom(1, {{1, RawBand("b1.raw", 3, 4, 11)}, {3, RawBand("b3.raw", 3, 4, 33)}, {4, RawBand("b4.raw", 3, 4, 44)}});
    // Steps back to band 3, at position 2.
    MainForm->PreviousSpeedButton->click();  // band 3 on show
    // Snapshot of the set, taken to compare after each Open that loads nothing.
    const auto order = MainForm->BandOrder;
    const std::vector<bool> flags = Flags();
    const QString caption = ImageForm->Caption();

    struct TCase {
        const char* Name;
        std::function<void()> Script;
    };
    const TCase cases[] = {
        {"Return in the band dialog, then in the family dialog",
         [this] {
             // SPOT family chosen, Return in its band dialog, then Return in the family dialog.
             Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton2"); Click(d, "BitBtn1"); });
             Driver.Dialog("SPOT1Form", [](QDialog& d) { Click(d, "BitBtn2"); });
             Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "BitBtn2"); });
         }},
        {"band dialog closed by its frame",
         [this] {
             Driver.Dialog("SatTypeForm", [](QDialog& d) { Click(d, "RadioButton4"); Click(d, "BitBtn1"); });
             // A dialog given no handler is closed by its frame, as the case name says.
             Driver.Dialog("IkonosForm2");
         }},
        {"every file dialog cancelled", [this] { ScriptOpen(2, {{1, ""}, {2, ""}}); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Script();
        MainForm->OpenClick();
        // Driver must report no problem with the scripted dialogs.
        EXPECT_TRUE(Driver.Problems().isEmpty()) << Driver.Problems().toStdString();
        EXPECT_EQ(MainForm->BandOrder, order);
        EXPECT_EQ(MainForm->BandCount, 3);
        // The position stepped to before stays current.
        EXPECT_EQ(MainForm->CurrentBand, 2);
        EXPECT_EQ(Flags(), flags);
        EXPECT_EQ(HistoGrisForm->HistoBand, 3);
        EXPECT_EQ(ImageForm->Caption(), caption);
        // The family stays Landsat.
        EXPECT_EQ(SatTypeForm->SatelliteType, 1);
    }
    // The set still works as a whole: counted and computed as before.
    Driver.Messages.clear();
    // Each band holds one value, so the gray tone count reports 1.
    MainForm->GTNumber->trigger();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_TRUE(Driver.Messages[0].Text.startsWith(" 1 gray tones")) << Driver.Messages[0].Text.toStdString();
    // RadioButton8 chooses the index the message below calls DVI, which uses red and near
    // infrared.
    Driver.Dialog("DiagTreatmentForm", [](QDialog& d) { Click(d, "RadioButton8"); Click(d, "BitBtn1"); });
    MainForm->TreatmentClick();
    // Only the gray tone message is present: the treatment adds none.
    EXPECT_EQ(Driver.Messages.size(), 1u) << "DVI of red and near infrared is accepted";
    EXPECT_TRUE(MainForm->IndexRaster);
}

// GeoTIFF and the other files GDAL reads.

namespace {

// Distinct in every band, and not symmetric in column and line, so a band
// read from the wrong band, transposed or flipped shows.
uint8_t StackTone(int band, int column, int line) { return static_cast<uint8_t>(50 * band + column + 10 * line); }
uint8_t RedTone(int, int column, int line) { return static_cast<uint8_t>(3 * column + line); }
uint8_t NirTone(int, int column, int line) { return static_cast<uint8_t>(255 - column - 2 * line); }

// Expected pixels of one band, line by line and column by column within a line, the order compared
// with a loaded raster.
std::vector<uint8_t> Pixels(const TGeoTiffSpec& layout, TToneRule tone, int band = 1)
{
    std::vector<uint8_t> pixels;
    for (int line = 0; line < layout.Lines; ++line)
        for (int column = 0; column < layout.Columns; ++column) pixels.push_back(tone(band, column, line));
    return pixels;
}

// All bytes of a loaded raster in its storage order.
std::vector<uint8_t> Pixels(const TByteRaster& raster) { return {raster.Data(), raster.Data() + raster.Size()}; }

QStringList ListTexts(QDialog& d)
{
    // Texts of the band list; a missing list is reported and gives an empty result rather than a
    // crash.
    QStringList texts;
    auto* list = d.findChild<QListWidget*>("ListBox1");
    EXPECT_NE(list, nullptr);
    if (list)
        for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
}

// Picks band `band` (1-based) in the band choice dialog and presses OK.
void ChooseBand(QDialog& d, int band)
{
    auto* list = d.findChild<QListWidget*>("ListBox1");
    // ASSERT_NE returns from this function when the list is missing, so no null list is used.
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(band - 1);
    Click(d, "BitBtn1");
}

class TGeoTiffOpenTest : public TOpenTest {
protected:
    // The family and band dialogs of an Open, leaving the file dialogs (and
    // the band choices between them) to the test.
    void ScriptSelection(int family, const std::vector<int>& bands)
    {
        // The family radio button is named after the family number.
        Driver.Dialog("SatTypeForm", [family](QDialog& d) {
            Click(d, QString("RadioButton%1").arg(family).toLatin1().constData());
            Click(d, "BitBtn1");
        });
        Driver.Dialog(BandDialogName(family), [bands](QDialog& d) {
            // Band b's check box is RadioButton 2b - 1, e.g. band 7 is RadioButton13.
            for (int b : bands) Click(d, QString("RadioButton%1").arg(2 * b - 1).toLatin1().constData());
            Click(d, "BitBtn1");
        });
    }
    std::string Folder(const std::string& name)
    {
        // Makes a subfolder under the test folder and returns its path.
        std::filesystem::create_directory(Dir.File(name));
        return Dir.File(name);
    }
};

}  // namespace

TEST_F(TGeoTiffOpenTest, AGeoreferencedPairLoadsPixelForPixelLikeTheSameBandsAsRaw)
{
    // 40 lines by 70 columns; the other fields keep the spec's defaults.
    const TGeoTiffSpec layout{.Lines = 40, .Columns = 70};
    const std::string folder = Folder("tif");
    const std::string red = MakeGeoTiff(folder + "/red.tif", layout, RedTone);
    // Upper-case .TIFF extension.
    const std::string nir = MakeGeoTiff(folder + "/nir.TIFF", layout, NirTone);
    // The same pixels as raw bands, kept for comparison.
    OpenFrom(1, {{3, RawBand("red.raw", 40, 70, Pixels(layout, RedTone))},
                 {4, RawBand("nir.raw", 40, 70, Pixels(layout, NirTone))}});
    const std::shared_ptr<TByteRaster> rawRed = MainForm->BandRaster[3], rawNir = MainForm->BandRaster[4];
    ASSERT_TRUE(rawRed && rawNir);
    // Raw bands carry no georeferencing.
    EXPECT_TRUE(MainForm->Georef.Empty());

    // The near infrared under the raw filter: a GeoTIFF is read as one anyway
    // (as raw, without a descriptor, the size would be asked).
    OpenFrom(1, {{3, red, 3}, {4, nir, 1}});

    const TMainForm& m = *MainForm;
    EXPECT_TRUE(Driver.Messages.empty());
    ASSERT_TRUE(m.BandRaster[3] && m.BandRaster[4]);
    // A new raster object, yet pixel for pixel the same as the raw one.
    EXPECT_NE(m.BandRaster[3], rawRed);
    EXPECT_EQ(m.BandRaster[3]->Lines(), 40);
    EXPECT_EQ(m.BandRaster[3]->Columns(), 70);
    EXPECT_EQ(Pixels(*m.BandRaster[3]), Pixels(*rawRed));
    EXPECT_EQ(Pixels(*m.BandRaster[4]), Pixels(*rawNir));
    int32_t gray = -1;
    m.BandImage[4]->GetGray(69, 39, gray);
    EXPECT_EQ(gray, NirTone(1, 69, 39));
    EXPECT_EQ(m.Lines, 40);
    EXPECT_EQ(m.Columns, 70);
    EXPECT_EQ(m.BandCount, 2);
    EXPECT_TRUE(m.HasRed && m.HasNearInfraRed);

    // The set takes the GeoTIFFs' georeferencing, printed on failure.
    EXPECT_TRUE(m.Georef == GeorefOf(layout)) << GeorefText(m.Georef);
    EXPECT_EQ(m.Georef.Transform, layout.Transform);
    // A file of one band is that band: no band number in the caption.
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 4. [Near-InfraRed] - " + nir));
    EXPECT_EQ(ImageForm->SlotCaption[3], QString::fromStdString(" BAND 3. [Red] - " + red));
    // BandFile records the file each slot came from.
    EXPECT_EQ(m.BandFile[3], red);
    EXPECT_EQ(m.BandFile[4], nir);
    // WorkDir is the folder of the GeoTIFFs, not the test folder.
    EXPECT_EQ(m.WorkDir, folder) << "saving goes next to the GeoTIFFs";
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TGeoTiffOpenTest, TheBandOfAStackedFileIsChosenInItsDialog)
{
    // Three bands; band 2 has no description, so its list line is just "Band 2".
    const TGeoTiffSpec layout{.Bands = 3, .Descriptions = {"blue", "", "red"}};
    const std::string stack = MakeGeoTiff(Dir.File("stack.tif"), layout, StackTone);
    ScriptSelection(1, {1, 2});
    // Filter 3 is the GeoTIFF filter; a file of several bands opens the band choice dialog.
    Driver.File(FileDialogName(1, 1), QString::fromStdString(stack), 3);
    Driver.Dialog("BandChoiceForm", [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "CHOOSE A BAND");
        EXPECT_EQ(ListTexts(d), QStringList({"Band 1: blue", "Band 2", "Band 3: red"}));
        // The list starts on the row of the slot's own band number.
        EXPECT_EQ(d.findChild<QListWidget*>("ListBox1")->currentRow(), 0) << "slot 1 offers band 1";
        // Band 3 of the stack is taken for slot 1.
        ChooseBand(d, 3);
    });
    // The same stack for band 2: it offers band 2, and OK takes it.
    Driver.File(FileDialogName(1, 2), QString::fromStdString(stack), 3);
    // OK at once takes the preselected band 2.
    Driver.Dialog("BandChoiceForm", [](QDialog& d) { Click(d, "BitBtn1"); });
    MainForm->OpenClick();

    const TMainForm& m = *MainForm;
    EXPECT_TRUE(Driver.Messages.empty());
    ASSERT_TRUE(m.BandRaster[1] && m.BandRaster[2]);
    EXPECT_EQ(Pixels(*m.BandRaster[1]), Pixels(layout, StackTone, 3));
    EXPECT_EQ(Pixels(*m.BandRaster[2]), Pixels(layout, StackTone, 2));
    // A band from a file of several bands shows its band number after the path.
    EXPECT_EQ(ImageForm->SlotCaption[1], QString::fromStdString(" BAND 1. [Blue] - " + stack + " (band 3)"));
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 2. [Green] - " + stack + " (band 2)"));
    EXPECT_EQ(m.BandFile[1], stack);
    EXPECT_EQ(m.BandCount, 2);
    EXPECT_TRUE(m.Georef == GeorefOf(layout));

    // Cancel, or the close box, goes back to the file dialog with nothing
    // loaded; cancelling that too leaves the set as it was.
    ScriptSelection(1, {3});
    Driver.File(FileDialogName(1, 3), QString::fromStdString(stack), 3);
    Driver.Dialog("BandChoiceForm", [](QDialog& d) {
        // Slot 3 starts on row 2, the stack's band 3.
        EXPECT_EQ(d.findChild<QListWidget*>("ListBox1")->currentRow(), 2);
        Click(d, "BitBtn2");
    });
    Driver.File(FileDialogName(1, 3), QString::fromStdString(stack), 4);
    Driver.Dialog("BandChoiceForm");
    Driver.CancelFile(FileDialogName(1, 3));
    MainForm->OpenClick();
    EXPECT_TRUE(Driver.Messages.empty());
    EXPECT_FALSE(m.BandRaster[3]);
    EXPECT_FALSE(m.HasRed);
    EXPECT_EQ(m.BandCount, 2);
    EXPECT_EQ(m.BandOrder[2], 2);
    // Slot 1 keeps the raster loaded by the earlier Open.
    EXPECT_EQ(Pixels(*m.BandRaster[1]), Pixels(layout, StackTone, 3));
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 2. [Green] - " + stack + " (band 2)"));
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TGeoTiffOpenTest, AStackWithoutTheBandsNumberOffersNoneAndOkWaitsForAChoice)
{
    // Three bands picked for TM7: OK at once must not load its band 1 as TM7.
    const TGeoTiffSpec layout{.Bands = 3};
    const std::string stack = MakeGeoTiff(Dir.File("stack.tif"), layout, StackTone);
    // Band 7 from a stack of 3 bands.
    ScriptSelection(1, {7});
    Driver.File(FileDialogName(1, 7), QString::fromStdString(stack), 3);
    Driver.Dialog("BandChoiceForm", [](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>("Label1")->text(),
                  "stack.tif holds 3 bands. Which one is to be loaded for BAND 7 [Far-InfraRed]?"
                  "\nIt has no band 7: choose one, or Cancel.");
        // No row is selected, since the stack has no band 7.
        EXPECT_TRUE(d.findChild<QListWidget*>("ListBox1")->selectedItems().isEmpty());
        Click(d, "BitBtn1");
        // OK with nothing chosen keeps the dialog open.
        EXPECT_TRUE(d.isVisible()) << "OK with no band chosen does nothing";
        ChooseBand(d, 2);
    });
    MainForm->OpenClick();
    EXPECT_TRUE(Driver.Messages.empty());
    ASSERT_TRUE(MainForm->BandRaster[7]);
    EXPECT_EQ(Pixels(*MainForm->BandRaster[7]), Pixels(layout, StackTone, 2));
    EXPECT_EQ(ImageForm->Caption(), QString::fromStdString(" BAND 7. [Far-InfraRed] - " + stack + " (band 2)"));
}

TEST_F(TGeoTiffOpenTest, FilesGdalRefusesOrCannotReadAreReportedAndTheDialogComesBack)
{
    // A default spec; the tests below vary one field at a time.
    const TGeoTiffSpec base;
    const std::string good = MakeGeoTiff(Dir.File("good.tif"), base, StackTone);
    OpenFrom(1, {{1, good, 3}});
    const TGeoref georef = MainForm->Georef;
    ASSERT_FALSE(georef.Empty());

    TGeoTiffSpec u16 = base, u16Stack = base, float32 = base, big = base;
    // Int32 and Float64 pixel types, both refused with the type named.
    u16.Type = u16Stack.Type = GDT_Int32;
    u16Stack.Bands = 3;
    float32.Type = GDT_Float64;
    big.Lines = big.Columns = 64;
    // Bytes of a complete 64 × 64 GeoTIFF, cut below into short files.
    const std::string whole = TTempDir::Read(MakeGeoTiff(Dir.File("whole.tif"), big, StackTone));
    ASSERT_GT(whole.size(), 64u * 64u);

    struct TCase {
        std::string Path;
        int Filter;
        const char* Mention;  // beside the file's name
    };
    // Each row is a file, the filter it is picked under and a text the error must contain beside
    // the file name.
    const TCase cases[] = {
        {MakeGeoTiff(Dir.File("u16.tif"), u16, StackTone), 3,
         "Int32 bands are not supported; Veridan reads 8-bit, 16-bit and 32-bit real bands"},
        // Not one band of it can be loaded: refused for its type, no band asked for.
        {MakeGeoTiff(Dir.File("u16stack.tif"), u16Stack, StackTone), 3, "Int32 bands are not supported"},
        {MakeGeoTiff(Dir.File("float.tif"), float32, StackTone), 4, "Float64 bands are not supported"},
        // Cut in half: found short before a pixel is read.
        {Dir.Write("cut.tif", whole.substr(0, whole.size() / 2)), 3, "but its header describes"},
        {Dir.Write("header.tif", whole.substr(0, 100)), 3, "not a raster file"},
        {Dir.Write("notes.tif", "field trip 12 June: clouds over the east half\n"), 3, "not a raster file"},
        // Under "All GDAL Rasters" a raw band is offered to GDAL, which knows no such file.
        {RawBand("plain.raw", 3, 5, 9), 4, "not a raster file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        Driver.Messages.clear();
        ScriptOpen(1, {{2, c.Path, c.Filter}});
        // Every file is refused, so its dialog comes back and is cancelled.
        Driver.CancelFile(FileDialogName(1, 2));
        MainForm->OpenClick();
        ASSERT_EQ(Driver.Messages.size(), 1u);
        const QString text = Driver.Messages[0].Text;
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        // Every such message starts with the band file's path and a fixed lead-in.
        EXPECT_TRUE(text.startsWith(QString::fromStdString("The band file " + c.Path + " cannot be loaded: ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.Mention)) << text.toStdString();
        EXPECT_FALSE(MainForm->BandRaster[2]);
        EXPECT_FALSE(MainForm->HasGreen);
        EXPECT_EQ(MainForm->BandCount, 1);
        EXPECT_EQ(MainForm->Lines, 3);
        // The georeferencing of the first Open is kept.
        EXPECT_TRUE(MainForm->Georef == georef);
        EXPECT_EQ(ScreenCursor(), crArrow);
    }
}

// Under "All GDAL Rasters" a file may name other files inside itself. An MRF
// naming /etc/passwd as its data is not read at all; a GeoTIFF whose .aux.xml
// names a FIFO as its overview file loads, the FIFO never opened (the test
// dies of its alarm rather than stall, should it be), and the user hears what
// was left out.
TEST_F(TGeoTiffOpenTest, AFileNamingOtherFilesLeadsNowhere)
{
    // An MRF whose data and index files are /etc/passwd, opened under filter 4, "All GDAL
    // Rasters".
    const std::string mrf = Dir.Write("passwd.mrf",
                                      "<MRF_META><Raster><Size x=\"10\" y=\"10\" c=\"1\" /><Compression>NONE"
                                      "</Compression><DataType>Byte</DataType><DataFile>/etc/passwd</DataFile>"
                                      "<IndexFile>/etc/passwd</IndexFile></Raster></MRF_META>\n");
    ScriptOpen(1, {{3, mrf, 4}});
    Driver.CancelFile(FileDialogName(1, 3));
    MainForm->OpenClick();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("not a raster file")) << Driver.Messages[0].Text.toStdString();
    // No text from the named file appears in the message.
    EXPECT_FALSE(Driver.Messages[0].Text.contains("root:"));
    EXPECT_FALSE(MainForm->BandRaster[3]);

    Driver.Messages.clear();
    const std::string folder = Folder("hostile");
    const std::string fifo = Dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string band = MakeGeoTiff(folder + "/b3.tif", TGeoTiffSpec{}, StackTone);
    // A sidecar file beside the band, naming the FIFO as its overview file.
    Dir.Write("hostile/b3.tif.aux.xml", "<PAMDataset><Metadata domain=\"OVERVIEWS\"><MDI key=\"OVERVIEW_FILE\">" +
                                            fifo + "</MDI></Metadata></PAMDataset>\n");
    ::alarm(60);
    OpenFrom(1, {{3, band, 4}});
    ::alarm(0);
    // The band loads and a CAUTION message names the overview file it left out.
    EXPECT_TRUE(MainForm->BandRaster[3]);
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "CAUTION");
    EXPECT_TRUE(Driver.Messages[0].Text.contains(QString::fromStdString("names the overview file " + fifo)))
        << Driver.Messages[0].Text.toStdString();
}

TEST_F(TGeoTiffOpenTest, ABandLyingElsewhereIsRefusedNamingBothAndAnotherFileIsTaken)
{
    const TGeoTiffSpec base;
    const std::string first = MakeGeoTiff(Dir.File("first.tif"), base, StackTone);
    const std::string same = MakeGeoTiff(Dir.File("same.tif"), base, NirTone);
    TGeoTiffSpec shifted = base, zone32 = base, finer = base, stack = base, larger = base;
    // Each spec changes one thing: origin x by 30, projection, pixel size, the origin of a
    // three-band file, or the line count.
    shifted.Transform[0] += 30;
    zone32.Epsg = 32632;
    finer.Transform[1] = 20;
    finer.Transform[5] = -20;
    stack.Bands = 3;
    stack.Transform[3] -= 90;
    larger.Lines = 4;

    struct TCase {
        std::string Path;
        std::vector<std::string> Mention;
    };
    const std::string baseText = GeorefText(GeorefOf(base));
    const TCase cases[] = {
        {MakeGeoTiff(Dir.File("shifted.tif"), shifted, StackTone), {"origin (500030, 4600000)", baseText}},
        {MakeGeoTiff(Dir.File("zone32.tif"), zone32, StackTone), {"UTM zone 32N", baseText}},
        {MakeGeoTiff(Dir.File("finer.tif"), finer, StackTone), {"pixel 20 x -20", baseText}},
        // Refused before its band is asked for: no band of it could join.
        {MakeGeoTiff(Dir.File("stack.tif"), stack, StackTone), {"origin (500000, 4599910)", baseText}},
        {MakeGeoTiff(Dir.File("larger.tif"), larger, StackTone), {"4 lines x 5 columns", "3 lines x 5 columns"}},
    };
    // The base georeferencing reads as UTM zone 31N, origin (500000, 4600000), pixel 30 × -30, so
    // the shifted origins are 500030 and 4599910.
    ASSERT_NE(baseText.find("UTM zone 31N, origin (500000, 4600000), pixel 30 x -30"), std::string::npos) << baseText;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        Driver.Messages.clear();
        // Band 3 fits; band 4 is the case's file, refused, and its dialog comes back with
        // same.tif, which fits.
        ScriptOpen(1, {{3, first, 3}, {4, c.Path, 3}});
        Driver.File(FileDialogName(1, 4), QString::fromStdString(same), 3);  // the dialog again: a band that fits
        MainForm->OpenClick();
        ASSERT_EQ(Driver.Messages.size(), 1u);
        const std::string text = Driver.Messages[0].Text.toStdString();
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_NE(text.find(c.Path), std::string::npos) << text;
        for (const std::string& part : c.Mention) EXPECT_NE(text.find(part), std::string::npos) << text;
        // A size mismatch names both sizes instead of the first file.
        if (c.Path.find("larger") == std::string::npos) {
            EXPECT_NE(text.find(first), std::string::npos) << "names the band it differs from: " << text;
        }
        EXPECT_EQ(MainForm->BandCount, 2);
        ASSERT_TRUE(MainForm->BandRaster[4]);
        // Slot 4 holds the pixels of same.tif.
        EXPECT_EQ(Pixels(*MainForm->BandRaster[4]), Pixels(base, NirTone));
        EXPECT_EQ(MainForm->BandFile[4], same);
        EXPECT_TRUE(MainForm->Georef == GeorefOf(base));
    }
}

TEST_F(TGeoTiffOpenTest, BandsWithoutGeoreferencingSitWithGeoreferencedOnes)
{
    // Origin (320000, 5100000) and 10 by -10 pixels.
    const TGeoTiffSpec placed{.Transform = {320000, 10, 0, 5100000, 0, -10}};
    TGeoTiffSpec nowhere;
    // EPSG 0 leaves this file without georeferencing.
    nowhere.Epsg = 0;
    const std::string folder = Folder("scene");
    const std::string plain = MakeGeoTiff(Dir.File("plain.tif"), nowhere, StackTone);
    // Not named as a GeoTIFF: "All GDAL Rasters" has GDAL read it all the same.
    const std::string xs = MakeGeoTiff(folder + "/xs.img", placed, NirTone);
    // A GeoTIFF without georeferencing, a raw band, a bitmap, and a georeferenced file under
    // filter 4.
    OpenFrom(1, {{1, plain, 3},
                 {2, RawBand("green.raw", 3, 5, 22)},
                 {3, BitmapBand("red.bmp", 3, 5, 33), 2},
                 {4, xs, 4}});

    const TMainForm& m = *MainForm;
    EXPECT_TRUE(Driver.Messages.empty()) << Driver.Messages[0].Text.toStdString();
    EXPECT_EQ(m.BandCount, 4);
    ASSERT_TRUE(m.BandRaster[4]);
    EXPECT_EQ(Pixels(*m.BandRaster[4]), Pixels(placed, NirTone));
    EXPECT_EQ(Pixels(*m.BandRaster[1]), Pixels(nowhere, StackTone));
    // The set lies where its first georeferenced band lies, though that was
    // the last band loaded.
    EXPECT_TRUE(m.Georef == GeorefOf(placed)) << GeorefText(m.Georef);
    // WorkDir is the folder of xs.img.
    EXPECT_EQ(m.WorkDir, folder);
}

TEST_F(TGeoTiffOpenTest, OnlyACompletedOpenReplacesTheGeoreferencing)
{
    const TGeoTiffSpec layout;
    OpenFrom(1, {{1, MakeGeoTiff(Dir.File("a.tif"), layout, StackTone), 3}});
    ASSERT_TRUE(MainForm->Georef == GeorefOf(layout));

    // Nothing loaded: every file dialog cancelled, or every file refused.
    ScriptOpen(2, {{1, ""}, {2, ""}});
    MainForm->OpenClick();
    EXPECT_TRUE(MainForm->Georef == GeorefOf(layout));
    ScriptOpen(2, {{1, Dir.Write("notes.tif", "not a raster")}});
    // The refused file's dialog comes back and is cancelled.
    Driver.CancelFile(FileDialogName(2, 1));
    MainForm->OpenClick();
    EXPECT_EQ(Driver.Messages.size(), 1u);
    EXPECT_TRUE(MainForm->Georef == GeorefOf(layout));
    // The one-band set of the first Open stays.
    EXPECT_EQ(MainForm->BandCount, 1);

    // A set of raw bands lies nowhere: the earlier set's place is not kept.
    OpenFrom(2, {{1, RawBand("xs1.raw", 3, 5, 1)}});
    EXPECT_TRUE(MainForm->Georef.Empty()) << GeorefText(MainForm->Georef);
}
