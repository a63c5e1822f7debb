/*
 * Tests for reading one 8-bit band from a raster file, describing a file, and writing 8-bit and
 * float GeoTIFFs. Fixture rasters come from two sources. MakeRaster builds them through GDAL.
 * TiffBytes builds TIFFs byte by byte for headers GDAL would not write. Every fixture pixel is set
 * to Tone(band, column, line), so ExpectTones can check each pixel the reader returns against the
 * same formula. Files written by the code under test are checked three ways: through
 * ReadRasterBand, directly through GDAL with TReadBack, and through the folder listing, which must
 * hold no leftover temporaries.
 */
#include "Gdalaccess.h"
#include "Gdalband.h"

#include "Tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

namespace {

using Names = std::vector<std::string>;

constexpr std::array<double, 6> UtmTransform{500000, 30, 0, 4600000, 0, -30};

// Turns any definition OSRSetFromUserInput accepts into WKT text, or returns an empty string if it
// is not understood; the spatial reference is destroyed on both paths.
std::string WktOf(const std::string& definition)
{
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    std::string result;
    if (OSRSetFromUserInput(srs, definition.c_str()) == OGRERR_NONE) {
        char* wkt = nullptr;
        OSRExportToWkt(srs, &wkt);
        result = wkt ? wkt : "";
        CPLFree(wkt);
    }
    OSRDestroySpatialReference(srs);
    return result;
}

// The one georeferencing used by most fixtures, so tests can compare what is read back against it
// with ==.
TGeoref Utm31()
{
    TGeoref georef;
    georef.HasTransform = true;
    georef.Transform = UtmTransform;
    georef.Wkt = WktOf("EPSG:32631");
    return georef;
}

// A gray tone for every pixel of every band that differs between bands and
// does not repeat along a row: a band read from the wrong place shows.
uint8_t Tone(int band, int column, int line) { return static_cast<uint8_t>((band * 71 + column * 13 + line * 7 + column * line) % 256); }

// A NaN NoData means the band declares none; MakeRaster tests for it with isnan, because NaN
// compares unequal to everything.
struct TFixtureBand {
    std::string Description;
    double NoData = std::nan("");
};

// Makes a raster file with GDAL itself, as another program would have.
// Bytes of any other type are written through GDAL's conversion of Tone().
void MakeRaster(const std::string& path, int columns, int lines, const std::vector<TFixtureBand>& bands,
                GDALDataType type = GDT_Byte, const Names& options = {}, const TGeoref& georef = Utm31())
{
    // Pixels are always handed to GDAL as GDT_Byte whatever the band type, so GDAL converts each
    // tone into a UInt16, Float32 or other band.
    gdal_access::RegisterDrivers();
    char** list = nullptr;
    for (const std::string& option : options) list = CSLAddString(list, option.c_str());
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, lines,
                                      static_cast<int>(bands.size()), type, list);
    CSLDestroy(list);
    // ASSERT_NE returns from this void helper only, so the calling test goes on; a later read of
    // the missing file then fails there.
    ASSERT_NE(dataset, nullptr) << path;
    if (georef.HasTransform) {
        double transform[6];
        std::copy(georef.Transform.begin(), georef.Transform.end(), transform);
        GDALSetGeoTransform(dataset, transform);
    }
    if (!georef.Wkt.empty()) GDALSetProjection(dataset, georef.Wkt.c_str());
    // One buffer serves every band: it is refilled with that band's tones before each write.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(columns) * lines);
    for (int b = 0; b < static_cast<int>(bands.size()); ++b) {
        GDALRasterBandH band = GDALGetRasterBand(dataset, b + 1);
        if (!bands[b].Description.empty()) GDALSetDescription(band, bands[b].Description.c_str());
        if (!std::isnan(bands[b].NoData)) GDALSetRasterNoDataValue(band, bands[b].NoData);
        for (int line = 0; line < lines; ++line)
            for (int column = 0; column < columns; ++column)
                pixels[static_cast<std::size_t>(line) * columns + column] = Tone(b + 1, column, line);
        ASSERT_EQ(GDALRasterIO(band, GF_Write, 0, 0, columns, lines, pixels.data(), columns, lines, GDT_Byte, 0, 0),
                  CE_None);
    }
    GDALClose(dataset);
}

// Counts every wrong pixel but reports only the first three, so a raster read from the wrong place
// yields a count, not thousands of failures.
void ExpectTones(const TByteRaster& raster, int band, int columns, int lines)
{
    ASSERT_EQ(raster.Columns(), columns);
    ASSERT_EQ(raster.Lines(), lines);
    int wrong = 0;
    for (int line = 0; line < lines; ++line)
        for (int column = 0; column < columns; ++column)
            if (raster[line][column] != Tone(band, column, line) && ++wrong <= 3)
                ADD_FAILURE() << "band " << band << " pixel (" << column << ", " << line << ") is "
                              << int(raster[line][column]);
    EXPECT_EQ(wrong, 0);
}

// Opens a file we wrote, for reading it back with GDAL directly.
struct TReadBack {
    // Band stays null if the file cannot be opened, and tests assert on it before use; only band 1
    // is ever looked at.
    explicit TReadBack(const std::string& path)
    {
        gdal_access::RegisterDrivers();
        Dataset = GDALOpen(path.c_str(), GA_ReadOnly);
        if (Dataset) Band = GDALGetRasterBand(Dataset, 1);
    }
    ~TReadBack()
    {
        if (Dataset) GDALClose(Dataset);
    }
    // Returns an empty string for an absent item; the default domain is where GTiff reports
    // COMPRESSION.
    std::string Item(const char* name, const char* domain = "IMAGE_STRUCTURE") const
    {
        const char* value = GDALGetMetadataItem(Dataset, name, domain);
        return value ? value : "";
    }
    GDALDatasetH Dataset = nullptr;
    GDALRasterBandH Band = nullptr;
};

// The extension must be exactly .tif or .tiff in any case: ".tif" alone counts, but "tif",
// "scene.gtif" and names that only contain .tif do not.
TEST(GdalBand, GeoTiffIsKnownByItsNameInAnyCase)
{
    struct {
        const char* Name;
        bool GeoTiff;
    } cases[] = {{"scene.tif", true},  {"SCENE.TIF", true},      {"/a/b/tm1.Tiff", true}, {"x.TIFF", true},
                 {".tif", true},       {"scene.tif.raw", false}, {"scene.tiffany", false}, {"scene.ti", false},
                 {"tif", false},       {"scene.gtif", false},    {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsGeoTiffName(c.Name), c.GeoTiff) << c.Name;
}

TEST(GdalBand, GeoreferencedBandReadsBackPixelForPixel)
{
    TTempDir dir;
    const std::string path = dir.File("tm3.tif");
    // {"red", 7} is a band described "red" with NoData 7; its tones start at Tone(1,0,0) = 71.
    MakeRaster(path, 5, 3, {{"red", 7}});

    TGdalBand band;
    std::string why;
    ASSERT_TRUE(ReadRasterBand(path, 1, band, &why)) << why;
    ExpectTones(*band.Raster, 1, 5, 3);
    EXPECT_EQ(band.BandCount, 1);
    EXPECT_EQ(band.Description, "red");
    ASSERT_TRUE(band.NoData.has_value());
    EXPECT_EQ(*band.NoData, 7);
    EXPECT_TRUE(band.Georef.HasTransform);
    EXPECT_EQ(band.Georef.Transform, UtmTransform);
    // Compares the whole georeferencing, coordinate system included, not just the transform
    // checked on the line above.
    EXPECT_TRUE(band.Georef == Utm31()) << band.Georef.Wkt;
    EXPECT_NE(GeorefText(band.Georef).find("UTM zone 31N"), std::string::npos) << GeorefText(band.Georef);

    std::optional<TGdalFileInfo> info = InspectRasterFile(path, &why);
    ASSERT_TRUE(info) << why;
    EXPECT_EQ(info->Driver, "GTiff");
    EXPECT_EQ(info->Columns, 5);
    EXPECT_EQ(info->Lines, 3);
    ASSERT_EQ(info->Bands.size(), 1u);
    EXPECT_EQ(info->Bands[0].DataType, "Byte");
}

TEST(GdalBand, BandWithoutGeoreferencingHasAnEmptyOne)
{
    TTempDir dir;
    const std::string path = dir.File("plain.tif");
    // TGeoref{} has no transform and an empty WKT, so MakeRaster sets neither.
    MakeRaster(path, 4, 4, {{}}, GDT_Byte, {}, TGeoref{});
    TGdalBand band;
    std::string why;
    ASSERT_TRUE(ReadRasterBand(path, 1, band, &why)) << why;
    EXPECT_TRUE(band.Georef.Empty());
    EXPECT_FALSE(band.NoData.has_value());
    EXPECT_TRUE(band.Georef == TGeoref{});
    EXPECT_EQ(GeorefText(band.Georef), "no georeferencing");
}

TEST(GdalBand, EachBandOfAThreeBandFileIsReadWithItsDescription)
{
    TTempDir dir;
    const std::string path = dir.File("scene.tif");
    MakeRaster(path, 6, 4, {{"green"}, {"red"}, {}});

    std::string why;
    std::optional<TGdalFileInfo> info = InspectRasterFile(path, &why);
    ASSERT_TRUE(info) << why;
    ASSERT_EQ(info->Bands.size(), 3u);
    EXPECT_EQ(info->Bands[0].Description, "green");
    EXPECT_EQ(info->Bands[1].Description, "red");
    EXPECT_EQ(info->Bands[2].Description, "");

    const char* descriptions[] = {"green", "red", ""};
    for (int n = 1; n <= 3; ++n) {
        TGdalBand band;
        ASSERT_TRUE(ReadRasterBand(path, n, band, &why)) << n << ": " << why;
        ExpectTones(*band.Raster, n, 6, 4);
        EXPECT_EQ(band.Description, descriptions[n - 1]);
        EXPECT_EQ(band.BandCount, 3);
        EXPECT_EQ(band.Georef.Transform, UtmTransform);
    }
    // Band numbers count from 1, so 0, -1 and 4 all fall outside a 3-band file, and the reason
    // gives both the asked number and the count.
    for (int n : {0, -1, 4}) {
        TGdalBand band;
        EXPECT_FALSE(ReadRasterBand(path, n, band, &why));
        EXPECT_EQ(why, "has no band " + std::to_string(n) + ": it holds 3 bands");
        // A refused read must leave Raster null rather than partly filled.
        EXPECT_EQ(band.Raster, nullptr);
    }
}

// Sizes that are no multiple of the tile or strip, so partial blocks at the
// right and bottom edges are read too.
TEST(GdalBand, EveryLayoutAndCompressionReadsAlike)
{
    // With 37 x 23 pixels, 16-pixel tiles leave a 5-pixel column and a 7-pixel row at the edges,
    // and 5- or 7-line strips leave a partial last strip.
    const std::vector<Names> layouts = {
        {},
        {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"},
        {"BLOCKYSIZE=5"},
        {"COMPRESS=DEFLATE"},
        {"COMPRESS=DEFLATE", "TILED=YES", "BLOCKXSIZE=32", "BLOCKYSIZE=16", "PREDICTOR=2"},
        {"COMPRESS=LZW", "BLOCKYSIZE=7"},
        {"COMPRESS=LZW", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=32"},
        {"COMPRESS=PACKBITS"},
        {"COMPRESS=PACKBITS", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"},
        {"BIGTIFF=YES"},
        {"BIGTIFF=YES", "COMPRESS=DEFLATE", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"},
        {"INTERLEAVE=PIXEL", "COMPRESS=LZW"},
        {"INTERLEAVE=BAND", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"},
    };
    TTempDir dir;
    int n = 0;
    for (const Names& options : layouts) {
        std::string label;
        for (const std::string& option : options) label += option + " ";
        SCOPED_TRACE(label);
        // The upper-case .TIFF extension is used on purpose, to check that the reader accepts it
        // in every layout.
        const std::string path = dir.File("layout" + std::to_string(++n) + ".TIFF");
        // Two bands, so that PIXEL and BAND interleaving actually differ.
        MakeRaster(path, 37, 23, {{}, {}}, GDT_Byte, options);
        for (int b = 1; b <= 2; ++b) {
            TGdalBand band;
            std::string why;
            ASSERT_TRUE(ReadRasterBand(path, b, band, &why)) << why;
            ExpectTones(*band.Raster, b, 37, 23);
            EXPECT_TRUE(band.Georef == Utm31());
        }
    }
}

TEST(GdalBand, BandsOfAnyTypeButUnsignedBytesAreRefusedByName)
{
    struct {
        GDALDataType Type;
        Names Options;
        const char* Name;
    } cases[] = {{GDT_UInt16, {}, "UInt16"},  {GDT_Int16, {}, "Int16"},     {GDT_UInt32, {}, "UInt32"},
                 {GDT_Float32, {}, "Float32"}, {GDT_Float64, {}, "Float64"}, {GDT_CInt16, {}, "CInt16"},
                 {GDT_Byte, {"PIXELTYPE=SIGNEDBYTE"}, "Int8"}};
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File(std::string(c.Name) + ".tif");
        // PIXELTYPE=SIGNEDBYTE keeps GDT_Byte storage but marks it signed, which the library is
        // expected to report as "Int8" and refuse like any other non-unsigned type.
        MakeRaster(path, 3, 2, {{}}, c.Type, c.Options);
        TGdalBand band;
        std::string why;
        EXPECT_FALSE(ReadRasterBand(path, 1, band, &why));
        // Both sides carry the path prefix so that a mismatch message names the file being tested.
        EXPECT_EQ(path + ": " + why, path + ": " + c.Name + " bands are not supported; Veridan reads 8-bit bands");
        EXPECT_EQ(band.Raster, nullptr);
        // Describing the file still works: the dialog that lists bands shows the type.
        std::optional<TGdalFileInfo> info = InspectRasterFile(path, &why);
        ASSERT_TRUE(info) << why;
        EXPECT_EQ(info->Bands[0].DataType, c.Name);
    }
}

TEST(GdalBand, DamagedAndWrongFilesAreRefusedQuietlyWithAReason)
{
    TTempDir dir;
    // Noise compresses badly, so the tiles make up most of the file and a
    // cut anywhere loses either them or the directory after them.
    const std::string good = dir.File("good.tif");
    // At 300 x 200, the default 256-pixel tiles make four tiles, two of them partial.
    MakeRaster(good, 300, 200, {{}}, GDT_Byte, {"COMPRESS=DEFLATE", "TILED=YES"});
    const std::string bytes = TTempDir::Read(good);
    ASSERT_GT(bytes.size(), 1000u);
    const std::string fifo = dir.File("pipe.tif");
    // A FIFO and a folder with .tif names must be refused without opening them for reading, which
    // on a FIFO would block.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.tif"));

    struct {
        std::string Path;
        std::string Why;  // a part of the reason
    } cases[] = {
        {dir.Write("half.tif", bytes.substr(0, bytes.size() / 2)), ""},
        {dir.Write("header.tif", bytes.substr(0, 16)), "not a raster file"},
        {dir.Write("empty.tif", std::string()), "not a raster file"},
        {dir.Write("notes.tif", "These are my field notes, not an image.\n"), "not a raster file"},
        {dir.File("missing.tif"), "cannot be opened"},
        {dir.File("folder.tif"), "is a folder"},
        {fifo, "FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        TGdalBand band;
        std::string why;
        // All stderr is captured because failure must be reported only through the reason string,
        // never printed by GDAL or its libraries.
        testing::internal::CaptureStderr();
        const bool read = ReadRasterBand(c.Path, 1, band, &why);
        // The half file is only required to fail reading; its directory may survive the cut, so
        // the && short-circuits and inspection is not asked of it.
        const bool inspected = c.Path.find("half") == std::string::npos && InspectRasterFile(c.Path).has_value();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(read);
        EXPECT_FALSE(inspected);
        EXPECT_EQ(band.Raster, nullptr);
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
        // Reasons must not contain the path, since callers prefix the file name themselves and
        // would otherwise print it twice.
        EXPECT_EQ(why.find(c.Path), std::string::npos) << "callers name the file themselves: " << why;
        EXPECT_EQ(printed, "");
    }
}

TEST(GdalBand, ByteWriterKeepsTonesGeoreferencingOffsetAndScale)
{
    TTempDir dir;
    // At 300 x 270 the writer's 256 x 256 tiles, checked below, give a 2 x 2 grid with partial
    // right and bottom tiles.
    auto raster = AllocByteRaster(300, 270);  // more than one tile each way
    for (int line = 0; line < raster->Lines(); ++line)
        for (int column = 0; column < raster->Columns(); ++column) (*raster)[line][column] = Tone(1, column, line);
    const std::string path = dir.File("ndvi.tif");
    std::string why;
    // Offset -0.75 and scale 1.5/254 map byte 0 to -0.75, 127 to 0 and 254 to 0.75, with value =
    // offset + byte x scale.
    ASSERT_TRUE(WriteByteGeoTiff(path, *raster, Utm31(), -0.75, 1.5 / 254, &why)) << why;
    // Only the target is in the folder, so any temporary used while writing has been removed or
    // renamed away.
    EXPECT_EQ(dir.Entries(), Names{"ndvi.tif"});

    TGdalBand band;
    ASSERT_TRUE(ReadRasterBand(path, 1, band, &why)) << why;
    ExpectTones(*band.Raster, 1, 300, 270);
    EXPECT_TRUE(band.Georef == Utm31());
    EXPECT_EQ(band.Georef.Transform, UtmTransform);

    TReadBack back(path);
    ASSERT_NE(back.Band, nullptr);
    int hasOffset = 0, hasScale = 0;
    EXPECT_EQ(GDALGetRasterOffset(back.Band, &hasOffset), -0.75);
    // Exact equality holds because the same double expression is stored and read back.
    EXPECT_EQ(GDALGetRasterScale(back.Band, &hasScale), 1.5 / 254);
    EXPECT_TRUE(hasOffset && hasScale);
    EXPECT_EQ(back.Item("COMPRESSION"), "DEFLATE");
    int blockColumns = 0, blockLines = 0;
    GDALGetBlockSize(back.Band, &blockColumns, &blockLines);
    EXPECT_EQ(blockColumns, 256);
    EXPECT_EQ(blockLines, 256);

    // Without georeferencing, the file claims none.
    ASSERT_TRUE(WriteByteGeoTiff(dir.File("plain.tif"), *raster, TGeoref{}, 0, 1, &why)) << why;
    ASSERT_TRUE(ReadRasterBand(dir.File("plain.tif"), 1, band, &why)) << why;
    EXPECT_TRUE(band.Georef.Empty());
}

TEST(GdalBand, FloatWriterKeepsValuesAndDeclaresNaNAsNoData)
{
    TTempDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The expected column is the float value the writer should store: infinities become NaN,
    // ±1e300 are clamped to the float limits, and 3e-39 survives as a subnormal float.
    const double values[] = {-1, -0.5, 0, 0.25, 1, 0.1, nan, inf, -inf, 1e300, -1e300, 3e-39};
    const float expected[] = {-1, -0.5f, 0, 0.25f, 1, 0.1f, NAN, NAN, NAN,
                              std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 3e-39f};
    auto raster = AllocRealRaster(4, 3);
    // Twelve values fill 4 columns by 3 lines in row order: i / 4 is the line, i % 4 the column.
    for (int i = 0; i < 12; ++i) (*raster)[i / 4][i % 4] = values[i];
    const std::string path = dir.File("ndvi-float.tif");
    std::string why;
    ASSERT_TRUE(WriteFloatGeoTiff(path, *raster, Utm31(), &why)) << why;
    EXPECT_EQ(dir.Entries(), Names{"ndvi-float.tif"});

    TReadBack back(path);
    ASSERT_NE(back.Band, nullptr);
    EXPECT_EQ(GDALGetRasterDataType(back.Band), GDT_Float32);
    int hasNoData = 0;
    // NaN is the declared NoData, so the band itself, not only the NaN pixels, tells readers which
    // values are empty.
    EXPECT_TRUE(std::isnan(GDALGetRasterNoDataValue(back.Band, &hasNoData)));
    EXPECT_TRUE(hasNoData);
    EXPECT_EQ(back.Item("COMPRESSION"), "DEFLATE");
    float read[12];
    ASSERT_EQ(GDALRasterIO(back.Band, GF_Read, 0, 0, 4, 3, read, 4, 3, GDT_Float32, 0, 0), CE_None);
    for (int i = 0; i < 12; ++i) {
        if (std::isnan(expected[i])) EXPECT_TRUE(std::isnan(read[i])) << i;
        else EXPECT_EQ(read[i], expected[i]) << i;
    }
    double transform[6];
    ASSERT_EQ(GDALGetGeoTransform(back.Dataset, transform), CE_None);
    EXPECT_EQ(std::vector<double>(transform, transform + 6), std::vector<double>(UtmTransform.begin(), UtmTransform.end()));

    // And the 8-bit reader refuses it by its type.
    TGdalBand band;
    EXPECT_FALSE(ReadRasterBand(path, 1, band, &why));
    EXPECT_EQ(why, "Float32 bands are not supported; Veridan reads 8-bit bands");
}

TEST(GdalBand, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    TTempDir dir;
    auto small = AllocByteRaster(8, 8);
    auto noise = AllocByteRaster(600, 600);
    // A fixed seed makes the noise the same in every run; the top byte of each step of the linear
    // congruential sequence is used.
    uint32_t state = 12345;
    for (std::size_t i = 0; i < noise->Size(); ++i) {
        state = state * 1664525u + 1013904223u;
        noise->Data()[i] = static_cast<uint8_t>(state >> 24);
    }
    auto realNoise = AllocRealRaster(300, 300);
    for (std::size_t i = 0; i < realNoise->Size(); ++i) realNoise->Data()[i] = std::sin(static_cast<double>(i) * 0.37);

    const std::string path = dir.File("out.tif");
    std::string why;
    ASSERT_TRUE(WriteByteGeoTiff(path, *small, Utm31(), 0, 1, &why)) << why;
    // The earlier file's exact bytes, to prove that the failed writes below left it untouched.
    const std::string before = TTempDir::Read(path);
    {
        // The 600 x 600 noise is 360000 bytes and barely compresses, far past the 16384 given to
        // the limit, so both writes must fail partway; the limit is active only inside this block.
        TFileSizeLimit limit(16384);
        ASSERT_TRUE(limit.Active());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(WriteByteGeoTiff(path, *noise, Utm31(), 0, 1, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(WriteFloatGeoTiff(path, *realNoise, Utm31(), &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // The old file is byte for byte unchanged and no temporary is left beside it, so a failed
    // write never replaces the target or litters the folder.
    EXPECT_EQ(TTempDir::Read(path), before);
    EXPECT_EQ(dir.Entries(), Names{"out.tif"});

    // A folder or a FIFO at the target is never written over.
    std::filesystem::create_directory(dir.File("folder.tif"));
    EXPECT_FALSE(WriteByteGeoTiff(dir.File("folder.tif"), *small, TGeoref{}, 0, 1, &why));
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    ASSERT_EQ(::mkfifo(dir.File("pipe.tif").c_str(), 0600), 0);
    EXPECT_FALSE(WriteFloatGeoTiff(dir.File("pipe.tif"), *realNoise, TGeoref{}, &why));
    EXPECT_NE(why.find("FIFO"), std::string::npos) << why;
    // The folder and FIFO are still there under their names, not replaced by written files.
    EXPECT_EQ(dir.Entries(), (Names{"folder.tif", "out.tif", "pipe.tif"}));
}

TEST(GdalBand, WriterReplacesThroughLinksAndKeepsPermissions)
{
    TTempDir dir;
    auto raster = AllocByteRaster(3, 3);
    const std::string path = dir.File("kept.tif");
    std::string why;
    ASSERT_TRUE(WriteByteGeoTiff(path, *raster, TGeoref{}, 0, 1, &why)) << why;
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The link target is relative, so it is resolved against the link's own folder.
    std::filesystem::create_symlink("kept.tif", dir.File("link.tif"));
    (*raster)[1][1] = 200;
    // The float write and then the byte write both go through the link, so replacing twice in a
    // row must keep the link intact.
    ASSERT_TRUE(WriteFloatGeoTiff(dir.File("link.tif"), *AllocRealRaster(2, 2), TGeoref{}, &why)) << why;
    ASSERT_TRUE(WriteByteGeoTiff(dir.File("link.tif"), *raster, TGeoref{}, 0, 1, &why)) << why;
    // The link is still a link, so the writer replaced the file it points to, not the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.tif")));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared; 0640 was set by hand and must survive both
    // replacements.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    TGdalBand band;
    ASSERT_TRUE(ReadRasterBand(path, 1, band, &why)) << why;
    EXPECT_EQ((*band.Raster)[1][1], 200);
    EXPECT_EQ(dir.Entries(), (Names{"kept.tif", "link.tif"}));

    // A 0 x 0 raster is refused, and no file is created for it.
    EXPECT_FALSE(WriteByteGeoTiff(dir.File("empty.tif"), *AllocByteRaster(0, 0), TGeoref{}, 0, 1, &why));
    EXPECT_FALSE(TTempDir::Exists(dir.File("empty.tif")));
}

TEST(GdalBand, GeoreferencingIsEqualOnlyForTheSameSystemOriginAndPixelSize)
{
    const TGeoref utm = Utm31();
    TGeoref spelledOtherwise = utm;
    // The bare EPSG code differs in text from the WKT but names the same system, so equality must
    // compare meaning, not strings.
    spelledOtherwise.Wkt = "EPSG:32631";
    TGeoref otherZone = utm;
    otherZone.Wkt = WktOf("EPSG:32632");
    TGeoref shifted = utm;
    shifted.Transform[0] += 30;
    TGeoref finer = utm;
    finer.Transform[1] = 15;
    finer.Transform[5] = -15;
    TGeoref noTransform = utm;
    noTransform.HasTransform = false;
    TGeoref noCrs = utm;
    noCrs.Wkt.clear();

    struct {
        const char* Name;
        TGeoref Other;
        bool Equal;
    } cases[] = {{"same", utm, true},
                 {"same system spelled otherwise", spelledOtherwise, true},
                 {"another zone", otherZone, false},
                 {"another origin", shifted, false},
                 {"another pixel size", finer, false},
                 {"no geotransform", noTransform, false},
                 {"no coordinate system", noCrs, false},
                 {"none at all", TGeoref{}, false}};
    // Each case checks == both ways and != too, so the operators agree and are symmetric.
    for (const auto& c : cases) {
        EXPECT_EQ(utm == c.Other, c.Equal) << c.Name;
        EXPECT_EQ(c.Other == utm, c.Equal) << c.Name;
        EXPECT_EQ(utm != c.Other, !c.Equal) << c.Name;
    }
    // The text includes origin and pixel size, so two systems that differ only by a 30 m shift
    // still print differently.
    EXPECT_NE(GeorefText(utm), GeorefText(shifted));
    EXPECT_NE(GeorefText(utm).find("origin (500000, 4600000), pixel 30 x -30"), std::string::npos) << GeorefText(utm);

    // x = 500000 + 2.5 x 30 = 500075 and y = 4600000 + 1.5 x (-30) = 4599955; half-pixel offsets
    // give the centre, not the corner.
    const auto centre = MapCoordinates(utm, 2.5, 1.5);  // the centre of pixel (2, 1)
    EXPECT_EQ(centre[0], 500075);
    EXPECT_EQ(centre[1], 4599955);
}


// ---- Hostile files ----

// A little-endian TIFF written byte by byte, for headers GDAL would never
// write. Each entry is a tag, its type (3 SHORT, 4 LONG, 12 DOUBLE) and its
// values; strip and tile offsets (tags 273 and 324) count from the start of
// `pixels`, which follow the directory.
struct TTiffEntry {
    uint16_t Tag;
    uint16_t Type;
    std::vector<double> Values;
};

// Lays the file out in this order: an 8-byte header, a directory at offset 8, values longer than 4
// bytes, then the pixels. For nine entries the directory ends at 8 + 2 + 9 x 12 + 4 = 122. Since
// every GrayTiff value fits inline, the pixels start at 122 and a strip offset of 0 becomes 122.
std::string TiffBytes(std::vector<TTiffEntry> entries, const std::string& pixels)
{
    // TIFF requires directory entries in ascending tag order, and callers append tags in any
    // order.
    std::sort(entries.begin(), entries.end(), [](const TTiffEntry& a, const TTiffEntry& b) { return a.Tag < b.Tag; });
    auto size = [](uint16_t type) { return type == 3 ? 2u : type == 4 ? 4u : 8u; };
    // Writes the low bytes first, matching the little-endian "II" byte order of the header.
    auto put = [](std::string& out, uint64_t value, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const uint32_t directory = 8, outside = directory + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    uint32_t pixelsAt = outside;
    for (const TTiffEntry& e : entries)
        if (e.Values.size() * size(e.Type) > 4) pixelsAt += static_cast<uint32_t>(e.Values.size() * size(e.Type));
    std::string out = "II*";
    out += '\0';
    put(out, directory, 4);
    put(out, entries.size(), 2);
    std::string extra;
    for (const TTiffEntry& e : entries) {
        std::string data;
        for (double v : e.Values) {
            // Offsets are given relative to the pixels and shifted here, so callers need not know
            // the directory size.
            if (e.Tag == 273 || e.Tag == 324) v += pixelsAt;
            if (e.Type == 12) {
                uint64_t bits;
                std::memcpy(&bits, &v, 8);
                put(data, bits, 8);
            } else {
                put(data, static_cast<uint64_t>(v), size(e.Type));
            }
        }
        put(out, e.Tag, 2);
        put(out, e.Type, 2);
        put(out, e.Values.size(), 4);
        // Values of up to 4 bytes sit in the entry itself, zero padded; longer ones get an offset
        // into extra, which follows the directory.
        if (data.size() <= 4) {
            data.resize(4, '\0');
            out += data;
        } else {
            put(out, outside + extra.size(), 4);
            extra += data;
        }
    }
    // A next-directory offset of 0 ends the chain after a single directory.
    put(out, 0, 4);
    return out + extra + pixels;
}

// An 8-bit gray TIFF of one strip at the start of `pixels`, or with `tiled`
// one tile of `tile` x `tile` pixels; `compression` 1 is none, 8 DEFLATE.
std::vector<TTiffEntry> GrayTiff(double columns, double lines, int compression, double tile = 0)
{
    // One sample of 8 bits per pixel; a strip or a tile covers the whole image, and its byte count
    // of 1 matches the single byte of pixels the tests pass.
    std::vector<TTiffEntry> entries = {{256, 4, {columns}}, {257, 4, {lines}},        {258, 3, {8}},
                                       {259, 3, {double(compression)}}, {262, 3, {1}}, {277, 3, {1}}};
    if (tile > 0) {
        entries.insert(entries.end(), {{322, 4, {tile}}, {323, 4, {tile}}, {324, 4, {0}}, {325, 4, {1}}});
    } else {
        entries.insert(entries.end(), {{273, 4, {0}}, {278, 4, {lines}}, {279, 4, {1}}});
    }
    return entries;
}

// A header of a few dozen bytes describing gigabytes: the reader allocated a
// band of that size (and GDAL a block of it) before finding the pixels
// missing, gigabytes of memory and seconds of zero-filling for nothing. Now
// the file is refused when it is described, from its size alone. A constant
// band compressed far beyond the uncompressed size is still read: the limit
// is what its compression can decode to, not the file's size.
TEST(GdalBand, HeadersDescribingMoreThanTheFileCanHoldAreRefusedBeforeAnyPixel)
{
    TTempDir dir;
    struct {
        const char* Name;
        std::vector<TTiffEntry> Entries;
        std::string Says;
    } cases[] = {
        {"plain.tif", GrayTiff(60000, 60000, 1), "but its header describes 3600000000 bytes of pixels"},
        {"deflate.tif", GrayTiff(60000, 60000, 8),
         "but its header describes 3600000000 bytes of pixels, more than DEFLATE packs into"},
        // One pixel in a tile of a gigabyte, which GDAL allocates whole.
        {"tile.tif", GrayTiff(1, 1, 1, 32768), "but its header describes blocks of 1073741824 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string bytes = TiffBytes(c.Entries, "x");
        const std::string path = dir.Write(c.Name, bytes);
        // The reason must start with the file's real size, so what is held and what is described
        // can be compared.
        const std::string held = "the file holds " + std::to_string(bytes.size()) + " bytes, ";
        std::string why;
        // Refusal must come when the file is described, before any band buffer of 3600000000 bytes
        // is allocated.
        EXPECT_FALSE(InspectRasterFile(path, &why).has_value());
        EXPECT_EQ(why.rfind(held, 0), 0u) << why;
        EXPECT_NE(why.find(c.Says), std::string::npos) << why;
        TGdalBand band;
        EXPECT_FALSE(ReadRasterBand(path, 1, band, &why));
        EXPECT_NE(why.find(c.Says), std::string::npos) << why;
        EXPECT_EQ(band.Raster, nullptr);
    }

    const std::string zeros = dir.File("zeros.tif");
    {
        gdal_access::RegisterDrivers();
        char** options = CSLAddString(nullptr, "COMPRESS=DEFLATE");
        options = CSLAddString(options, "TILED=YES");
        GDALDatasetH dataset =
            GDALCreate(GDALGetDriverByName("GTiff"), zeros.c_str(), 3000, 2000, 1, GDT_Byte, options);
        CSLDestroy(options);
        ASSERT_NE(dataset, nullptr);
        // Leaving the tiles unwritten makes GDAL store zero-filled DEFLATE tiles, which pack far
        // tighter than any fixed ratio.
        GDALClose(dataset);  // never written: every tile compresses the zeros GDAL fills it with
    }
    const auto stored = std::filesystem::file_size(zeros);
    // 6000000 pixels must take fewer than 93750 stored bytes, so that a size check assuming a
    // fixed ratio would refuse this file.
    ASSERT_GT(3000.0 * 2000 / stored, 64.0) << "the fixture must pack tighter than any limit but DEFLATE's own";
    TGdalBand band;
    std::string why;
    ASSERT_TRUE(ReadRasterBand(zeros, 1, band, &why)) << why;
    // The read succeeds and every one of the 6000000 pixels is 0.
    EXPECT_EQ(std::count(band.Raster->Data(), band.Raster->Data() + band.Raster->Size(), 0), 3000 * 2000);
}

// GDAL opens the sidecars it finds by name: a FIFO at any of those names
// would have it wait for a writer forever. Each is taken for absent and the
// band is read; a child process does the reading, so that a hang ends in an
// alarm and a failure here instead of a stuck test run.
TEST(GdalBand, ASidecarThatIsNotARegularFileIsTakenForAbsent)
{
    TTempDir dir;
    const std::string path = dir.File("x.tif");
    MakeRaster(path, 5, 3, {{"red"}});
    // Each name is one GDAL may look for beside x.tif; a FIFO there would block an open for
    // reading until some writer appears.
    for (const char* name : {"x.tif.aux.xml", "x.aux.xml", "x.tif.aux", "x.tif.ovr", "x.ovr", "x.tif.msk", "x.tfw",
                             "x.tifw", "x.wld", "x.tab", "x.IMD", "x.RPB", "x_rpc.txt", "x.xml", "x_MTL.txt",
                             "x_metadata.txt", "METADATA.DIM"})
        ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0) << name;
    // With a regular .aux beside it, GDAL opens the .aux.xml without asking
    // whether it is there.
    dir.Write("x.aux", TTempDir::Read(path));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child does the reading so that a hang is ended by the 20-second alarm and seen by the
    // parent, not by the test run.
    if (child == 0) {
        ::alarm(20);
        std::string why;
        TGdalBand band;
        // Pixel (4, 2) must read Tone(1, 4, 2) = 71 + 52 + 14 + 8 = 145, proving the band was read
        // whole.
        const bool ok = InspectRasterFile(path, &why).has_value() && ReadRasterBand(path, 1, band, &why) &&
                        band.Raster->Columns() == 5 && (*band.Raster)[2][4] == Tone(1, 4, 2) && band.Georef == Utm31();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // The parent blocks until the child ends; a child killed by the alarm shows up as WIFSIGNALED.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the reader waited on a FIFO until signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the band was not read whole";
}

// libgeotiff asks PROJ about the units of a file's coordinate system, and
// PROJ printed what it could not find ("proj_uom_get_info_from_database:
// unit of measure not found") straight to the standard error. The band is
// read, quietly.
TEST(GdalBand, CoordinateSystemsWithUnknownUnitsAreReadQuietly)
{
    TTempDir dir;
    std::vector<TTiffEntry> entries = GrayTiff(1, 1, 1);
    // Geographic, a user-defined system on the WGS 84 datum, angles in unit 9999 (no such unit).
    entries.push_back({33550, 12, {30, 30, 0}});
    entries.push_back({33922, 12, {0, 0, 0, 500000, 4600000, 0}});
    // These are GeoTIFF keys; the last one names the angular unit 9999 that the comment above
    // mentions.
    entries.push_back({34735, 3, {1, 1, 0, 5, 1024, 0, 1, 2, 1025, 0, 1, 1, 2048, 0, 1, 32767, 2050, 0, 1, 6326,
                                  2054, 0, 1, 9999}});
    // With twelve entries and 120 bytes of values placed outside the directory, the single pixel
    // 0x2a lands at offset 158 + 120 = 278.
    const std::string path = dir.Write("unit.tif", TiffBytes(entries, "\x2a"));

    testing::internal::CaptureStderr();
    std::string why;
    const bool described = InspectRasterFile(path, &why).has_value();
    TGdalBand band;
    const bool read = ReadRasterBand(path, 1, band, &why);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(described) << why;
    ASSERT_TRUE(read) << why;
    EXPECT_EQ((*band.Raster)[0][0], 0x2a);
    // Nothing may reach stderr even though an unknown unit is looked up.
    EXPECT_EQ(printed, "");
}

// Found by fuzzing: LZW strips whose offset array lies. Read through a file
// system GDAL took for a network one, libtiff fetched the strip offsets one
// at a time and ended the whole process on an assertion; read like a local
// file, it is a damaged file like any other.
TEST(GdalBand, AForgedStripArrayIsRefusedNotFatal)
{
    static const char bytes[] =
"\x49\x49\x2a\x00\x08\x00\x00\x00\x10\x00\x00\x01\x03\x00\x01\x00\x00\x00\x10\x00\x00\x40\x01\x01"
        "\x03\x00\x01\x00\x00\x00\xd0\x09\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x08\x00\x00\x00\x03\x01"
        "\x03\x00\x01\x00\x00\x00\x05\x00\x00\x00\x06\x01\x03\x00\x01\x00\x64\x00\x01\x00\x00\x00\x11\x01"
        "\x04\xf9\x01\x49\x49\x2a\x00\x08\x00\x00\x00\x10\x00\x00\x01\x03\x00\x00\x00\x00\x74\x01\x00\x00"
        "\x15\x01\x03\x00\x01\x00\x00\x00\x41\x00\x00\x00\x16\x01\x03\x00\x01\x00\x00\x00\x0c\x00\x00\x00"
        "\x17\x01\x04\x00\x01\x00\x00\x00\x2d\x00\x00\x00\x1c\x01\x03\x00\x01\x00\x00\x00\x01\x00\x00\x00"
        "\x3d\x01\xa3\x03\x00\x01\x00\x00\x00\x02\x00\x00\x00\x53\x01\x03\x00\xc8\x98\x46\xed\xa2\x45\x01"
        "\x00\x00\x00\x10\x00\x00\x00\x01\x01\x03\x00\x01\x00\x00\x00\xd0\x00\x00\x00\x00\x00\x00\x00\x01"
        "\x00\x00\x00\x08\x00\x00\x00\x03\x01\x03\x00\x01\x00\x00\x00\x05\x00\x00\x00\x06\x01\x12\xc7\x00"
        "\x03\x00\x01\x00\x64\x00\x01\x00\x00\x00\x11\x01\x04\xf9\x01\x00\x00\x00\x74\x01\x00\x00\x15\x01"
        "\x03\x00\x01\x00\x00\x00\x41\x00\x00\x00\x16\x01\x03\x00\x01\x00\x00\x00\x0c\x00\x00\x00\x17\x01"
        "\x04\x00\x01\x00\x00\x00\x2d\x00\x00\x00\x1c\x01\x03\x00\x01\x00\x00\x00\x01\x00\x00\x00\x3d\x01"
        "\x03\x00\x01\x00\x00\x00\x02\x00\x00\x00\x53\x01\x03\x00\x01\x00\x00\x00\x01\x00\x00\xc7\x00\x0e"
        "\x83\x0c\x00\x03\x00\x00\x00\xce\x00\x00\x00\x82\x84\x0e\x83\x0c\x00\x03\x00\x00\x00\xce\x00\x00"
        "\x00\x82\x84\x0c\x00\x06\x00\x0c\x00\x06\x00\x00\x00\xe6\x00\x00\x00\xaf\x87\x03\x00\xb0\x38\x24"
        "\x16\x0c\x5b\x83\x42\x60\xaa\xb8\x54\x00\x00\xe6\x00\x00\x00\xaf\x87\x03\x00\xb0\x38\x24\x16\x0c"
        "\x5b\x83\x42\x60\xaa\xb8\x54\x35\xf7\x0d\x85\x12\xe2\x10\x94\xdc\x00\x35\xee\xf7\x0d\x45\x85\x12"
        "\xe2\x10\x94\xdc\x00\xee\x45\x01\x01";
    TTempDir dir;
    // sizeof - 1 drops the NUL that ends the literal, and the length-taking constructor keeps the
    // zero bytes inside it.
    const std::string path = dir.Write("forged.tif", std::string(bytes, sizeof bytes - 1));
    TGdalBand band;
    std::string why;
    EXPECT_FALSE(ReadRasterBand(path, 1, band, &why));
    // A damaged strip array is refused with a reason, and the process keeps running.
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
    EXPECT_EQ(band.Raster, nullptr);
}

// Named .tif, the bytes of an XML description GDAL would follow to other
// files: read as a TIFF only, so refused as no raster.
TEST(GdalBand, ATifNameIsReadAsATiffOnly)
{
    TTempDir dir;
    MakeRaster(dir.File("real.tif"), 2, 2, {{}});
    const std::string vrt = "<VRTDataset rasterXSize=\"2\" rasterYSize=\"2\">"
                            "<VRTRasterBand dataType=\"Byte\" band=\"1\">"
                            "<SimpleSource><SourceFilename relativeToVRT=\"1\">real.tif</SourceFilename>"
                            "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>";
    // The XML points at a real, readable raster, so refusing it shows the .tif name alone decides
    // the format.
    const std::string path = dir.Write("scene.tif", vrt);
    std::string why;
    EXPECT_FALSE(InspectRasterFile(path, &why).has_value());
    EXPECT_NE(why.find("not a raster file"), std::string::npos) << why;
    // Nor is the description read under its own name: it may name any file
    // (a FIFO, a device) by an absolute path, or a server, past every check
    // made on the file chosen. So may the other formats that describe rasters
    // held elsewhere.
    const std::string absolute = "<VRTDataset rasterXSize=\"2\" rasterYSize=\"2\">"
                                 "<VRTRasterBand dataType=\"Byte\" band=\"1\">"
                                 "<SimpleSource><SourceFilename>" + dir.File("real.tif") + "</SourceFilename>"
                                 "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>";
    const std::string wms = "<GDAL_WMS><Service name=\"TMS\"><ServerUrl>http://127.0.0.1:9/${z}/${x}/${y}.png"
                            "</ServerUrl></Service><DataWindow><UpperLeftX>0</UpperLeftX><UpperLeftY>0</UpperLeftY>"
                            "<LowerRightX>2</LowerRightX><LowerRightY>2</LowerRightY><SizeX>2</SizeX><SizeY>2</SizeY>"
                            "</DataWindow><BandsCount>1</BandsCount></GDAL_WMS>";
    // A .vrt name, an absolute source path and a tile-service description in .xml are each
    // refused, so no format that points elsewhere is followed under its own name.
    for (const auto& [name, text] : {std::pair{"scene.vrt", vrt}, {"absolute.vrt", absolute}, {"map.xml", wms}}) {
        SCOPED_TRACE(name);
        TGdalBand band;
        EXPECT_FALSE(ReadRasterBand(dir.Write(name, text), 1, band, &why));
        EXPECT_NE(why.find("not a raster file"), std::string::npos) << why;
    }
}

}  // namespace
