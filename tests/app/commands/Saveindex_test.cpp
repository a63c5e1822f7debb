/*
 * Drives the main form through scripted open, treatment and save dialogs, and checks what saving
 * the index image writes. The save dialog's filter picks the format: 1 a raw image with its text
 * descriptor, 2 a bitmap, 3 an 8-bit GeoTIFF and 4 a float GeoTIFF. The fixture computes an index
 * from a small red and NIR set. Save answers the next save dialog and clicks the save button.
 * ReadTiff and SameCrs read a written GeoTIFF back through GDAL, so its type, values, scaling,
 * no-data value and placement can be compared. Other tests hold the save to its refusals and check
 * that a failed write leaves earlier files as they were, with no temporary file behind.
 */
#include "Gdalaccess.h"
#include "Fixtures.h"

#include "Gdalband.h"
#include "Geotiffs.h"
#include "Indexmath.h"

#include <QAction>
#include <QToolButton>

#include <QDialog>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds to the program fixture the steps that bring the form to a computed index and save it. Each
// dialog answer is queued on Driver before the click that opens that dialog, so the order of
// queuing follows the order the dialogs appear.
class TSaveIndexTest : public TProgramTest {
protected:
    // A 3 x 5 Landsat set and its DVI (NIR - red): NIR 40 everywhere, red
    // 0..14 by pixel, so DVI runs 40 down to 26 and scales to 254 .. 0.
    void ComputeDvi()
    {
        std::vector<uint8_t> red(15), nir(15, 40);
        for (int i = 0; i < 15; ++i) red[i] = static_cast<uint8_t>(i);
        // Red and NIR go in as bands 3 and 4, each 3 lines by 5 columns, so the index has that
        // size too.
        ScriptOpen(1, {{3, RawBand("red.raw", 3, 5, red)}, {4, RawBand("nir.raw", 3, 5, nir)}});
        MainForm->OpenClick();
        // The same choice is made in the GeoTIFF-band test, where the saved pixel 0 comes out as
        // NIR 30 minus red 10, that is 20.
        Driver.Dialog("DiagTreatmentForm", [](QDialog& d) { Click(d, "RadioButton8"); Click(d, "BitBtn1"); });
        MainForm->TreatmentClick();
        // A fatal assertion here only returns from this helper, so a failure is reported but the
        // calling test goes on.
        ASSERT_TRUE(MainForm->IndexRaster);
    }
    void Save(const std::string& name, int filter)
    {
        // The dialog returns this path with the given filter. The tests show the save adds the
        // filter's extension unless the name already ends with it.
        Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File(name)), filter);
        MainForm->SaveIndexSpeedButton->click();
    }

    // 2 lines x 3 columns of red and NIR; the middle pixel of line 0 has
    // both 0, where neither NDVI has a value.
    const std::vector<uint8_t> Red{10, 0, 30, 25, 7, 255}, Nir{30, 0, 10, 25, 200, 0};
    // Opens them as a Landsat set lying at `georef` (as the Open leaves a
    // georeferenced set) and computes NDVI with c = `coefficient` or, when
    // `lFactor` is given, SAVI with that L.
    void ComputeOnRedAndNir(const TGeoref& georef, double coefficient, double lFactor = 0)
    {
        // The same red and NIR pixels, here as 2 lines by 3 columns.
        ScriptOpen(1, {{3, RawBand("red.raw", 2, 3, Red)}, {4, RawBand("nir.raw", 2, 3, Nir)}});
        MainForm->OpenClick();
        // Set before TreatmentClick so the index computed there carries this placement, which the
        // GeoTIFF saves later read back.
        MainForm->Georef = georef;
        // A zero L selects NDVI, so SAVI with L 0 cannot be asked for through this helper.
        const bool savi = lFactor != 0;
        Driver.Dialog("DiagTreatmentForm", [savi](QDialog& d) {
            Click(d, savi ? "RadioButton7" : "RadioButton6");
            Click(d, "BitBtn1");
        });
        // Only one of the two forms is queued, with the number as text; the lambdas capture it by
        // copy.
        const QString value = QString::number(savi ? lFactor : coefficient);
        if (savi) {
            Driver.Dialog("LValueForm", [value](QDialog& d) {
                Type(d, "LValueEdit", value);
                Click(d, "BitBtn1");
            });
        } else {
            Driver.Dialog("PondCoeffForm", [value](QDialog& d) {
                Click(d, "RadioButton2");
                Type(d, "CoeffEdit", value);
                Click(d, "BitBtn1");
            });
        }
        MainForm->TreatmentClick();
        ASSERT_TRUE(MainForm->IndexRaster);
    }
};

// WGS 84 / UTM zone 31N, origin (500000, 4600000), 30 m pixels.
TGeoref Utm31()
{
    return GeorefOf(TGeoTiffSpec{});
}

// A saved GeoTIFF as GDAL reads it.
struct TSavedTiff {
    bool Opened = false;
    GDALDataType Type = GDT_Unknown;
    int Columns = 0, Lines = 0;
    std::vector<float> Values;
    // These match GDAL's answers for a band with no offset or scale, so an unscaled file reads as
    // offset 0 and scale 1.
    double Offset = 0, Scale = 1;
    bool HasTransform = false;
    std::array<double, 6> Transform{};
    std::string Wkt;
    // NoData is only meaningful when HasNoData is set; the float saves expect NaN here.
    bool HasNoData = false;
    double NoData = 0;
};

// Reads band 1 converted to float whatever its stored type, so byte tones and float values compare
// alike. A file GDAL cannot open gives Opened false, with every other field at its default.
TSavedTiff ReadTiff(const std::string& path)
{
    TSavedTiff t;
    // Drivers are registered before the open, since GDALOpen only finds formats that are
    // registered.
    gdal_access::RegisterDrivers();
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!dataset) return t;
    t.Opened = true;
    t.Columns = GDALGetRasterXSize(dataset);
    t.Lines = GDALGetRasterYSize(dataset);
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    t.Type = GDALGetRasterDataType(band);
    t.Values.resize(static_cast<std::size_t>(t.Columns) * t.Lines);
    // On a read error Values is emptied, so the callers' size assertions fail rather than
    // comparing zeros.
    if (GDALRasterIO(band, GF_Read, 0, 0, t.Columns, t.Lines, t.Values.data(), t.Columns, t.Lines, GDT_Float32, 0,
                     0) != CE_None)
        t.Values.clear();
    t.Offset = GDALGetRasterOffset(band, nullptr);
    t.Scale = GDALGetRasterScale(band, nullptr);
    int has = 0;
    t.NoData = GDALGetRasterNoDataValue(band, &has);
    t.HasNoData = has != 0;
    // False for a file without a geotransform, which is what the unplaced saves are expected to
    // give.
    t.HasTransform = GDALGetGeoTransform(dataset, t.Transform.data()) == CE_None;
    if (const char* wkt = GDALGetProjectionRef(dataset)) t.Wkt = wkt;
    GDALClose(dataset);
    return t;
}

// Compares the two texts as spatial references, so two different WKT spellings of one CRS still
// match.
bool SameCrs(const std::string& a, const std::string& b)
{
    OGRSpatialReferenceH first = OSRNewSpatialReference(a.c_str());
    OGRSpatialReferenceH second = OSRNewSpatialReference(b.c_str());
    // The null checks make text that does not parse compare as not the same.
    const bool same = first && second && OSRIsSame(first, second);
    OSRDestroySpatialReference(first);
    OSRDestroySpatialReference(second);
    return same;
}

}  // namespace

// Nothing has been computed yet, so the click must give exactly one INFO message and no dialog.
TEST_F(TSaveIndexTest, BeforeAnyIndexItSaysThereIsNothingToSave)
{
    MainForm->SaveIndexSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "INFO");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("no index image"));
}

TEST_F(TSaveIndexTest, RawPairAndBitmapNamesAndContents)
{
    ComputeDvi();
    Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File("result")), 1);
    // The dialog must open in the folder the bands came from, under its title.
    Driver.InspectFile("SavePictureDialog1", [this](const TFileDialog& d) {
        EXPECT_EQ(d.InitialDir.toStdString(), Dir.Path());
        EXPECT_EQ(d.Title, "SAVE RESULT");
    });
    MainForm->SaveIndexSpeedButton->click();
    // The descriptor begins with the index's 3 lines and 5 columns.
    EXPECT_EQ(TTempDir::Read(Dir.File("result.txt")), "3\n5\n1\n0\n255\n");
    const std::string raw = TTempDir::Read(Dir.File("result.raw"));
    ASSERT_EQ(raw.size(), 15u);
    EXPECT_EQ(static_cast<uint8_t>(raw[0]), 254);
    EXPECT_EQ(static_cast<uint8_t>(raw[14]), 0);
    // SavePath records the image file of the pair, not its descriptor.
    EXPECT_EQ(MainForm->SavePath, Dir.File("result.raw"));


    Save("result", 2);
    // Each 5-byte row of the 8-bit bitmap is padded to 8 bytes, a multiple of four, which gives 3
    // rows of 8.
    EXPECT_EQ(TTempDir::Read(Dir.File("result.bmp")).size(), 1102u);  // 1078 + 3 rows of 8
    EXPECT_TRUE(Driver.Messages.empty());

    // Saving again replaces the files without a question.
    Save("result", 1);
    // No overwrite question is queued, so the save must not ask one; the bytes are the same
    // because the index has not changed.
    EXPECT_EQ(TTempDir::Read(Dir.File("result.raw")), raw);
}

TEST_F(TSaveIndexTest, ASavedRawPairOpensAgainAsABandWithTheSameGrayTones)
{
    ComputeDvi();
    Save("ndvi", 1);
    // The pair is reopened as band 1, which reads its size from the descriptor.
    ScriptOpen(1, {{1, Dir.File("ndvi.raw")}});
    MainForm->OpenClick();
    ASSERT_TRUE(MainForm->BandRaster[1]);
    const TByteRaster& band = *MainForm->BandRaster[1];
    const TByteRaster& index = *MainForm->IndexRaster;
    ASSERT_EQ(band.Lines(), 3);
    ASSERT_EQ(band.Columns(), 5);
    // Every byte of the reopened band must equal the index it was saved from.
    EXPECT_TRUE(std::equal(band.Data(), band.Data() + 15, index.Data()));
}

TEST_F(TSaveIndexTest, TheIndexImageKeepsItsOwnSizeAfterAnotherSetIsOpened)
{
    ComputeDvi();
    // The new 7-line set replaces the open one, while the index keeps its 3 x 5 size and is saved
    // at that size.
    ScriptOpen(1, {{1, RawBand("big.raw", 7, 9, 1)}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->Lines, 7);
    Save("kept", 1);
    EXPECT_EQ(TTempDir::Read(Dir.File("kept.txt")), "3\n5\n1\n0\n255\n");
    EXPECT_EQ(TTempDir::Read(Dir.File("kept.raw")).size(), 15u);
}

TEST_F(TSaveIndexTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    ComputeDvi();
    // The bitmap filter in a folder that does not exist; the error must name the path with its
    // added extension.
    Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File("no-such-folder/result")), 2);
    MainForm->SaveIndexSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("no-such-folder/result.bmp"));

    // A cancelled dialog saves and reports nothing, so the message count stays at one.
    Driver.CancelFile("SavePictureDialog1");
    MainForm->SaveIndexSpeedButton->click();
    EXPECT_EQ(Driver.Messages.size(), 1u);
}

TEST_F(TSaveIndexTest, ANameTypedWithItsExtensionIsNotExtendedAgain)
{
    ComputeDvi();
    struct TCase {
        const char* Typed;
        int Filter;
        std::vector<std::string> Files;  // what the folder holds besides the bands
    };
    const TCase cases[] = {
        {"ndvi.bmp", 2, {"ndvi.bmp"}},
        {"NDVI.BMP", 2, {"NDVI.BMP"}},
        {"ndvi.raw", 1, {"ndvi.raw", "ndvi.txt"}},
        {"Ndvi.Raw", 1, {"Ndvi.Raw", "Ndvi.txt"}},
        {"ndvi", 2, {"ndvi.bmp"}},
        {"ndvi", 1, {"ndvi.raw", "ndvi.txt"}},
        {"ndvi.raw", 2, {"ndvi.raw.bmp"}},  // another filter's extension is part of the name
        {"ndvi.bmp", 1, {"ndvi.bmp.raw", "ndvi.bmp.txt"}},
        {"ndvi", 3, {"ndvi.tif"}},
        {"ndvi", 4, {"ndvi.tif"}},
        {"ndvi.tif", 3, {"ndvi.tif"}},
        {"NDVI.TIFF", 4, {"NDVI.TIFF"}},
        {"ndvi.Tif", 4, {"ndvi.Tif"}},
        {"ndvi.raw", 3, {"ndvi.raw.tif"}},
        {"ndvi.tif", 2, {"ndvi.tif.bmp"}},
    };
    // Each case writes into a fresh TTempDir, so Entries lists only what that one save wrote.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " / " + std::to_string(c.Filter));
        TTempDir out;
        Driver.File("SavePictureDialog1", QString::fromStdString(out.File(c.Typed)), c.Filter);
        MainForm->SaveIndexSpeedButton->click();
        EXPECT_TRUE(Driver.Messages.empty());
        std::vector<std::string> files = c.Files;
        std::sort(files.begin(), files.end());
        EXPECT_EQ(out.Entries(), files);
        if (c.Filter == 1) {
            // After sorting, the .txt descriptor is last, as "ndvi.raw" sorts before "ndvi.txt"
            // and "ndvi.bmp.raw" before "ndvi.bmp.txt".
            EXPECT_EQ(TTempDir::Read(out.File(files.back())), "3\n5\n1\n0\n255\n");
        }
        if (c.Filter >= 3) {
            // Gray tones or values as chosen; a set without a place on the
            // map gives a file without one.
            const TSavedTiff saved = ReadTiff(out.File(files[0]));
            ASSERT_TRUE(saved.Opened);
            EXPECT_EQ(saved.Type, c.Filter == 3 ? GDT_Byte : GDT_Float32);
            EXPECT_FALSE(saved.HasTransform);
            EXPECT_EQ(MainForm->SavePath, out.File(files[0]));
        }
    }
}

TEST_F(TSaveIndexTest, AFailedImageWriteLeavesTheEarlierPairAsItWas)
{
    // An earlier 2 x 2 pair that opens as it did, whatever fails now.
    const std::string earlierImage = "\x01\x02\x03\x04", earlierText = "2\n2\n1\n0\n255\n";
    ComputeDvi();
    struct TCase {
        const char* Name;
        rlim_t Limit;  // bytes a file may hold during the save
        std::vector<const char*> Mention;
    };
    // The 15-byte image fails under a limit of 10; the 15-byte descriptor
    // under a limit of 14 fails after the image was written whole.
    const TCase cases[] = {
        {"image write fails", 10, {"old.raw", "Nothing was changed"}},
        {"descriptor write fails", 14, {"old.txt", "Nothing was changed"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared per case because each case expects exactly one message of its own.
        Driver.Messages.clear();
        TTempDir out;
        out.Write("old.raw", earlierImage);
        out.Write("old.txt", earlierText);
        Driver.File("SavePictureDialog1", QString::fromStdString(out.File("old")), 1);
        {
            // The limit lasts only for the click; the block's end lifts it before the files are
            // read and the next case writes.
            TFileSizeLimit limit(c.Limit);
            // If the limit could not be set, the save would not fail and the case would prove
            // nothing, so the test stops here.
            ASSERT_TRUE(limit.Active());
            MainForm->SaveIndexSpeedButton->click();
        }
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        for (const char* part : c.Mention)
            EXPECT_TRUE(Driver.Messages[0].Text.contains(part)) << Driver.Messages[0].Text.toStdString();
        EXPECT_EQ(TTempDir::Read(out.File("old.raw")), earlierImage);
        EXPECT_EQ(TTempDir::Read(out.File("old.txt")), earlierText);
        // Exactly the two earlier files must remain: a partly written or temporary file would show
        // up here.
        EXPECT_EQ(out.Entries(), (std::vector<std::string>{"old.raw", "old.txt"})) << "no temporary file left";
    }
    // The earlier pair still opens as the 2 x 2 band it was.
    Driver.Messages.clear();
    TTempDir out;
    // Write returns the path it wrote, which becomes band 1; old.txt is written before OpenClick
    // reads it.
    ScriptOpen(1, {{1, out.Write("old.raw", earlierImage)}});
    out.Write("old.txt", earlierText);
    MainForm->OpenClick();
    ASSERT_TRUE(MainForm->BandRaster[1]);
    EXPECT_EQ(MainForm->BandRaster[1]->Lines(), 2);
    EXPECT_EQ(MainForm->BandRaster[1]->Columns(), 2);
}

TEST_F(TSaveIndexTest, AFailedPairWriteSpeaksOnlyOfTheEarlierFilesThatWereThere)
{
    ComputeDvi();
    struct TCase {
        const char* Name;
        rlim_t Limit;                       // as above: 10 fails the image, 14 the descriptor
        std::vector<std::string> Earlier;   // what the folder held before the save
        const char* Kept;                   // the message's last sentence; "%1" is the folder
    };
    const TCase cases[] = {
        {"a new name, the image fails", 10, {}, "Nothing was saved under that name."},
        {"a new name, the descriptor fails", 14, {}, "Nothing was saved under that name."},
        {"only an earlier image", 10, {"old.raw"}, "Nothing was changed: an earlier %1/old.raw is left as it was."},
        {"only an earlier descriptor", 14, {"old.txt"},
         "Nothing was changed: an earlier %1/old.txt is left as it was."},
        {"both", 14, {"old.raw", "old.txt"},
         "Nothing was changed: an earlier %1/old.raw and %1/old.txt are left as they were."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Driver.Messages.clear();
        TTempDir out;
        // Each earlier file gets content of its own kind, so a replaced file would differ from
        // what was written here.
        for (const std::string& name : c.Earlier) out.Write(name, name == "old.txt" ? "2\n2\n" : "\x01\x02\x03\x04");
        Driver.File("SavePictureDialog1", QString::fromStdString(out.File("old")), 1);
        {
            TFileSizeLimit limit(c.Limit);
            ASSERT_TRUE(limit.Active());
            MainForm->SaveIndexSpeedButton->click();
        }
        ASSERT_EQ(Driver.Messages.size(), 1u);
        const QString text = Driver.Messages[0].Text;
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_TRUE(text.startsWith("The index image was not saved: ")) << text.toStdString();
        // The case's last sentence with %1 replaced by this case's folder must end the message.
        EXPECT_TRUE(text.endsWith(QString(c.Kept).replace("%1", QString::fromStdString(out.Path()))))
            << text.toStdString();
        // The word "earlier" appears only when some earlier file existed.
        EXPECT_EQ(text.contains("earlier"), !c.Earlier.empty()) << text.toStdString();
        // For a new name the folder must end empty, so neither half of the pair nor a temporary
        // file is left.
        EXPECT_EQ(out.Entries(), c.Earlier) << "nothing new and no temporary file";
    }
}

TEST_F(TSaveIndexTest, WhatIsNotTheSavesOwnIsNeverWrittenOver)
{
    ComputeDvi();
    const std::string notes = "calibration notes\n";
    Dir.Write("notes.txt", notes);
    // A FIFO stands where the bitmap for "pipe" would go.
    ASSERT_EQ(::mkfifo(Dir.File("pipe.bmp").c_str(), 0600), 0);
    // The open set's band and its descriptor are read now and compared after all the saves.
    const std::string red = TTempDir::Read(Dir.File("red.raw"));  // a band of the open set
    const std::string redText = TTempDir::Read(Dir.File("red.txt"));
    struct TCase {
        const char* Typed;
        int Filter;
        const char* Mention;
    };
    const TCase cases[] = {
        {"notes", 1, "notes.txt"},  // somebody's notes at the descriptor path
        {"red", 1, "red.raw"},      // a band of the open set (the dialog opens in its folder)
        {"red.raw", 1, "red.raw"},
        {"red.raw", 2, nullptr},    // "red.raw.bmp" is nobody's: saved
        {"pipe", 2, "pipe.bmp could not be written (is a device, a FIFO or a socket, not a regular file)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Driver.Messages.clear();
        // "notes" with filter 1 targets notes.raw and notes.txt; the existing notes.txt belongs to
        // someone else, so the whole save is refused.
        Save(c.Typed, c.Filter);
        if (!c.Mention) {
            EXPECT_TRUE(Driver.Messages.empty());
            continue;
        }
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_TRUE(Driver.Messages[0].Text.contains(c.Mention)) << Driver.Messages[0].Text.toStdString();
    }
    EXPECT_EQ(TTempDir::Read(Dir.File("notes.txt")), notes);
    // No notes.raw may appear, so the refusal comes before the image half is written.
    EXPECT_FALSE(TTempDir::Exists(Dir.File("notes.raw")));
    EXPECT_EQ(TTempDir::Read(Dir.File("red.raw")), red);
    EXPECT_EQ(TTempDir::Read(Dir.File("red.txt")), redText);
    struct stat st {};
    // lstat examines the entry itself; finding it still a FIFO shows it was not replaced by a
    // regular file.
    ASSERT_EQ(::lstat(Dir.File("pipe.bmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(TSaveIndexTest, AnEightBitGeoTiffHoldsTheGrayTonesTheValuesTheyStandForAndThePlaceOnTheMap)
{
    const TGeoref utm = Utm31();
    ASSERT_FALSE(utm.Wkt.empty());
    ComputeOnRedAndNir(utm, 0.8);
    Save("ndvi", 3);
    EXPECT_TRUE(Driver.Messages.empty());
    EXPECT_EQ(MainForm->SavePath, Dir.File("ndvi.tif"));
    EXPECT_EQ(ScreenCursor(), crArrow);
    // Only the GeoTIFF is added beside the bands, with no temporary file.
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"ndvi.tif", "nir.raw", "nir.txt", "red.raw", "red.txt"}));

    const TSavedTiff saved = ReadTiff(Dir.File("ndvi.tif"));
    ASSERT_TRUE(saved.Opened);
    EXPECT_EQ(saved.Type, GDT_Byte);
    ASSERT_EQ(saved.Columns, 3);
    ASSERT_EQ(saved.Lines, 2);
    const TByteRaster& index = *MainForm->IndexRaster;
    ASSERT_EQ(saved.Values.size(), 6u);
    // The stored tones are the index bytes themselves.
    for (int p = 0; p < 6; ++p) EXPECT_EQ(saved.Values[p], index.Data()[p]) << "pixel " << p;
    // Worked by hand: the lowest NDVI is -1 (red 255, NIR 0), the highest
    // that of red 7 and NIR 200.
    const double lowest = -1, highest = (200 - 0.8 * 7) / (200 + 0.8 * 7);
    EXPECT_DOUBLE_EQ(saved.Offset, lowest);
    // Tones 0 to 254 span that range, so tone 0 gives -1 and tone 254 gives the highest value.
    EXPECT_DOUBLE_EQ(saved.Scale, (highest - lowest) / 254);
    // So each gray tone gives back the lower bound of its pixel's value.
    for (int p = 0; p < 6; ++p) {
        const int v[6] = {Red[p], Nir[p], 0, 0, 0, 0};
        const double value = UnscaledValue(idxNDVI, v, {0.8, 0.5});
        const double bound = saved.Offset + saved.Scale * saved.Values[p];
        // The 1e-12 allows for rounding in offset plus scale times tone.
        EXPECT_LE(bound, value + 1e-12) << "pixel " << p;
        EXPECT_LT(value, bound + saved.Scale) << "pixel " << p;
    }
    EXPECT_TRUE(saved.HasTransform);
    EXPECT_EQ(saved.Transform, utm.Transform);
    EXPECT_TRUE(SameCrs(saved.Wkt, utm.Wkt)) << saved.Wkt;
}

TEST_F(TSaveIndexTest, AFloatGeoTiffHoldsTheUnscaledValuesAndNaNWhereThereIsNone)
{
    const TGeoref utm = Utm31();
    const struct {
        const char* Name;
        double Coefficient, LFactor;
        int Code;
        float First;  // pixel 0 (red 10, NIR 30), worked by hand
    } cases[] = {
        {"ndvi", 0.8, 0, idxNDVI, 22.0f / 38},              // (30 - 8) / (30 + 8)
        {"savi", 1, 0.25, idxSAVI, float(20 / 40.25 * 1.25)},  // (30 - 10) / (40 + 0.25) x 1.25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case reopens and recomputes in the same folder; the two cases save under different
        // names.
        ComputeOnRedAndNir(utm, c.Coefficient, c.LFactor);
        Save(c.Name, 4);
        EXPECT_TRUE(Driver.Messages.empty());
        EXPECT_EQ(ScreenCursor(), crArrow);
        const TSavedTiff saved = ReadTiff(Dir.File(std::string(c.Name) + ".tif"));
        ASSERT_TRUE(saved.Opened);
        EXPECT_EQ(saved.Type, GDT_Float32);
        ASSERT_EQ(saved.Values.size(), 6u);
        // Missing values are marked by a NaN no-data value.
        EXPECT_TRUE(saved.HasNoData && std::isnan(saved.NoData));
        EXPECT_EQ(saved.Transform, utm.Transform);
        EXPECT_TRUE(SameCrs(saved.Wkt, utm.Wkt));
        EXPECT_FLOAT_EQ(saved.Values[0], c.First);

        // The NDVI case passes L 0.5, as the 8-bit test does.
        const TIndexParams params{c.Coefficient, c.LFactor == 0 ? 0.5 : c.LFactor};
        int undefined = 0;
        for (int p = 0; p < 6; ++p) {
            const int v[6] = {Red[p], Nir[p], 0, 0, 0, 0};
            // Pixels without a value must be NaN, and every other pixel must be the float of its
            // unscaled value.
            if (UndefinedValue(c.Code, v, params)) {
                ++undefined;
                EXPECT_TRUE(std::isnan(saved.Values[p])) << "pixel " << p;
            } else {
                EXPECT_EQ(saved.Values[p], static_cast<float>(UnscaledValue(c.Code, v, params))) << "pixel " << p;
            }
        }
        // Red and NIR both 0: NDVI has no value there, SAVI with L 0.25 has.
        EXPECT_EQ(undefined, c.Code == idxNDVI ? 1 : 0);
    }
}

TEST_F(TSaveIndexTest, AfterAnotherSetIsOpenedTheSavesWriteTheIndexOnShowAndSpareItsBands)
{
    const TGeoref utm = Utm31();
    ComputeOnRedAndNir(utm, 0.8);
    // Copied before another set is opened, so the later 8-bit save can be compared with the index
    // as computed.
    const std::vector<uint8_t> grayTones(MainForm->IndexRaster->Data(), MainForm->IndexRaster->Data() + 6);
    // Another set, of another size, elsewhere on no map.
    TTempDir other;
    // Sixteen bytes per band, matching the 4 x 4 descriptors.
    const std::string b3 = other.Write("b3.raw", std::string(16, '\x09'));
    other.Write("b3.txt", "4\n4\n");
    const std::string b4 = other.Write("b4.raw", std::string(16, '\x63'));
    other.Write("b4.txt", "4\n4\n");
    ScriptOpen(1, {{3, b3}, {4, b4}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->Lines, 4);

    Save("kept", 4);
    EXPECT_TRUE(Driver.Messages.empty());
    const TSavedTiff values = ReadTiff(Dir.File("kept.tif"));
    ASSERT_EQ(values.Columns, 3);
    ASSERT_EQ(values.Lines, 2);
    // Pixel 0 is (30 - 8) / (30 + 8). Pixel 1 has no NDVI. Pixel 5 is (0 - 204) / (0 + 204) = -1.
    EXPECT_FLOAT_EQ(values.Values[0], 22.0f / 38);
    EXPECT_TRUE(std::isnan(values.Values[1]));
    EXPECT_FLOAT_EQ(values.Values[5], -1.0f);
    EXPECT_EQ(values.Transform, utm.Transform);
    Save("kept8", 3);
    const TSavedTiff tones = ReadTiff(Dir.File("kept8.tif"));
    ASSERT_EQ(tones.Values.size(), 6u);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(tones.Values[p], grayTones[p]);
    // The offset is still the -1 of the index's own set, not of the set now open.
    EXPECT_DOUBLE_EQ(tones.Offset, -1);

    // The bands the index was computed from are no longer the open set's,
    // but they are still the user's: neither they nor their descriptors
    // are written over.
    const std::string red = TTempDir::Read(Dir.File("red.raw")), redText = TTempDir::Read(Dir.File("red.txt"));
    // "red" with filter 1 aims at red.raw and red.txt, and "nir.raw" at nir.raw: all are source
    // bands of the index.
    for (const char* typed : {"red", "nir.raw"}) {
        SCOPED_TRACE(typed);
        Driver.Messages.clear();
        Save(typed, 1);
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_TRUE(Driver.Messages[0].Text.contains("the index image was computed from"))
            << Driver.Messages[0].Text.toStdString();
    }
    EXPECT_EQ(TTempDir::Read(Dir.File("red.raw")), red);
    EXPECT_EQ(TTempDir::Read(Dir.File("red.txt")), redText);
    EXPECT_EQ(ScreenCursor(), crArrow);
}

TEST_F(TSaveIndexTest, AGeoTiffOverABandOfTheOpenSetIsRefusedAndTheSavedOneLiesWhereTheBandsDo)
{
    // A georeferenced scene as its supplier gives it: one GeoTIFF a band.
    const TGeoref utm = Utm31();
    // The same red and NIR pixels, each written as its own placed GeoTIFF.
    TByteRaster red(3, 2), nir(3, 2);
    std::copy(Red.begin(), Red.end(), red.Data());
    std::copy(Nir.begin(), Nir.end(), nir.Data());
    ASSERT_TRUE(WriteByteGeoTiff(Dir.File("red.tif"), red, utm, 0, 1));
    ASSERT_TRUE(WriteByteGeoTiff(Dir.File("nir.tif"), nir, utm, 0, 1));
    ScriptOpen(1, {{3, Dir.File("red.tif"), 3}, {4, Dir.File("nir.tif"), 3}});
    MainForm->OpenClick();
    // The streamed text is evaluated only when the assertion fails, that is when a message exists.
    ASSERT_TRUE(Driver.Messages.empty()) << Driver.Messages[0].Text.toStdString();
    Driver.Dialog("DiagTreatmentForm", [](QDialog& d) { Click(d, "RadioButton8"); Click(d, "BitBtn1"); });
    MainForm->TreatmentClick();
    ASSERT_TRUE(MainForm->IndexRaster);

    const std::string redBytes = TTempDir::Read(Dir.File("red.tif"));
    // These resolve to red.tif, red.tif and nir.tif, each a band file of the open set.
    const std::pair<const char*, int> targets[] = {{"red", 3}, {"red.tif", 4}, {"nir", 4}};
    for (const auto& [typed, filter] : targets) {
        SCOPED_TRACE(typed);
        Driver.Messages.clear();
        Save(typed, filter);
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_TRUE(Driver.Messages[0].Text.contains("of the open image set")) << Driver.Messages[0].Text.toStdString();
    }
    EXPECT_EQ(TTempDir::Read(Dir.File("red.tif")), redBytes);

    Driver.Messages.clear();
    Save("dvi", 4);
    EXPECT_TRUE(Driver.Messages.empty());
    const TSavedTiff saved = ReadTiff(Dir.File("dvi.tif"));
    EXPECT_EQ(saved.Transform, utm.Transform);
    EXPECT_TRUE(SameCrs(saved.Wkt, utm.Wkt));
    // The saved value is the unscaled DVI, not a gray tone.
    EXPECT_EQ(saved.Values[0], 20.0f);  // NIR 30 - red 10
}

TEST_F(TSaveIndexTest, AGeoTiffThatCannotBeWrittenIsReportedAndAnEarlierFileStays)
{
    ComputeOnRedAndNir(Utm31(), 0.8);
    const std::string earlier = "an earlier index image";
    // A folder named taken.tif blocks that GeoTIFF name.
    ASSERT_EQ(::mkdir(Dir.File("taken.tif").c_str(), 0700), 0);
    struct TCase {
        const char* Typed;
        int Filter;
        rlim_t Limit;  // bytes a file may hold during the save; 0 for no limit
        const char* Mention;
        bool Earlier;  // whether an earlier file is said to be kept
    };
    const TCase cases[] = {
        {"no-such-folder/ndvi", 3, 0, "no-such-folder/ndvi.tif: No such file or directory.", false},
        {"taken", 4, 0, "taken.tif: is a folder, not a file.", false},
        {"earlier", 3, 100, "earlier.tif: cannot be written (", true},
        {"earlier", 4, 100, "earlier.tif: cannot be written (", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " / " + std::to_string(c.Filter));
        Driver.Messages.clear();
        // Rewritten before each case, then the folder is listed so leftovers can be spotted.
        Dir.Write("earlier.tif", earlier);
        const std::vector<std::string> before = Dir.Entries();
        {
            // An optional, so only cases with a nonzero limit install one; it ends with the block,
            // before the checks.
            std::optional<TFileSizeLimit> limit;
            if (c.Limit) {
                ASSERT_TRUE(limit.emplace(c.Limit).Active());
            }
            Save(c.Typed, c.Filter);
        }
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        const std::string text = Driver.Messages[0].Text.toStdString();
        // rfind from position 0 serves as a starts-with check.
        EXPECT_EQ(text.rfind("The index image was not saved: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.Mention), std::string::npos) << text;
        // The sentence about keeping the earlier file must appear only in the cases that targeted
        // earlier.tif.
        EXPECT_EQ(text.find("The earlier " + Dir.File("earlier.tif") + " is left as it was.") != std::string::npos,
                  c.Earlier)
            << text;
        EXPECT_EQ(ScreenCursor(), crArrow);
        EXPECT_EQ(TTempDir::Read(Dir.File("earlier.tif")), earlier);
        EXPECT_EQ(Dir.Entries(), before) << "no temporary file left";
    }
}
