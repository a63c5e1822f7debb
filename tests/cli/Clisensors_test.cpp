// veridan-cli index with the families of today's sensors, Landsat 8/9 OLI and
// Sentinel-2 MSI, run as the real program on 8-bit bands made here. The gray
// tones are checked against a computation written out in the test itself.
#include "Gdalaccess.h"
#include "Clirun.h"
#include "Tempdir.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TRun = clirun::TResult;
using clirun::RunCli;

// Every band made here is 4 lines by 6 columns, 24 pixels, unless a test passes other sizes;
// ReadTiffTones always reads back this size.
constexpr int Lines = 4, Columns = 6;

// Distinct in every band (a band read in the place of another shows), pixel 0
// zero everywhere so that a zero denominator is met.
std::vector<uint8_t> Pixels(int band, int lines = Lines, int columns = Columns)
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(lines) * columns);
    for (int p = 1; p < static_cast<int>(pixels.size()); ++p)
        pixels[p] = static_cast<uint8_t>((p * 29 + band * 71 + (p % 4) * 17) % 256);
    return pixels;
}

// The gray tones of unscaled values as the program scales them: from the
// smallest value to the largest (or 0), times 254, truncated.
struct TExpected {
    std::vector<uint8_t> Tones;
    // Max starts at 0, so the top of the range is never below 0; values that are all negative
    // still scale up to 0.
    double Min = 1000000, Max = 0;
};
TExpected Scaled(const std::vector<double>& values)
{
    TExpected e;
    for (double v : values) {
        if (e.Min > v) e.Min = v;
        if (e.Max < v) e.Max = v;
    }
    // Each value's distance from Min over the range puts Min at 0 and Max at 1; with Min -0.5 and
    // Max 0.5, a value of 0 gives 0.5 * 254 = 127.
    const double range = e.Max - e.Min;
    for (double v : values) {
        const double d = v - e.Min;
        const double q = d / range;
        // The cast to int truncates, so only Max itself reaches 254; 255 is never a tone here.
        e.Tones.push_back(static_cast<uint8_t>(static_cast<int>(q * 254)));
    }
    return e;
}

// c weights only red: with c 0.8, red 10 and NIR 30 give (30 - 8) / (30 + 8). Where both bands are
// 0 the denominator is 0 and the value is 0, which then joins the range like any other.
std::vector<double> Ndvi(const std::vector<uint8_t>& red, const std::vector<uint8_t>& nir, double c)
{
    std::vector<double> values;
    for (std::size_t p = 0; p < red.size(); ++p) {
        const double weighted = c * red[p];
        const double numerator = nir[p] - weighted;
        const double denominator = nir[p] + weighted;
        values.push_back(denominator == 0 ? 0.0 : numerator / denominator);
    }
    return values;
}

// %.17g prints enough digits for a double to read back unchanged, so the program's range line has
// to match the value computed here exactly.
std::string RangeLine(const TExpected& e)
{
    char line[96];
    std::snprintf(line, sizeof line, "range %.17g %.17g\n", e.Min, e.Max);
    return line;
}

// Each test gets its own TTempDir, so the files and outputs of one test never meet those of
// another.
class CliSensorsTest : public ::testing::Test {
protected:
    TTempDir Dir;

    // Writes name.raw and a name.txt descriptor holding lines then columns, one per line, and
    // returns the .raw path that goes after "=" in --band.
    std::string Raw(const std::string& name, const std::vector<uint8_t>& pixels, int lines = Lines,
                    int columns = Columns)
    {
        const std::string path = Dir.Write(name + ".raw", pixels);
        Dir.Write(name + ".txt", std::to_string(lines) + "\n" + std::to_string(columns) + "\n");
        return path;
    }

    // An 8-bit GeoTIFF band in UTM zone 31N with square pixels of `metres`.
    std::string Tiff(const std::string& name, const std::vector<uint8_t>& pixels, double metres, int lines = Lines,
                     int columns = Columns)
    {
        // Drivers must be registered before GDALGetDriverByName can find GTiff.
        gdal_access::RegisterDrivers();
        const std::string path = Dir.File(name + ".tif");
        GDALDatasetH dataset =
            GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, lines, 1, GDT_Byte, nullptr);
        EXPECT_NE(dataset, nullptr);
        if (!dataset) return path;
        // The origin is at easting 600000 and northing 5000000; the negative pixel height makes
        // lines run south.
        double transform[6] = {600000, metres, 0, 5000000, 0, -metres};
        GDALSetGeoTransform(dataset, transform);
        OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
        char* wkt = nullptr;
        // The projection is set only when both the EPSG import and the WKT export succeed; the WKT
        // and the spatial reference are freed either way.
        if (OSRImportFromEPSG(srs, 32631) == OGRERR_NONE && OSRExportToWkt(srs, &wkt) == OGRERR_NONE)
            GDALSetProjection(dataset, wkt);
        CPLFree(wkt);
        OSRDestroySpatialReference(srs);
        // GDALRasterIO takes a non-const buffer, so a copy of the pixels is written.
        std::vector<uint8_t> copy = pixels;
        EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, columns, lines, copy.data(), columns,
                               lines, GDT_Byte, 0, 0),
                  CE_None);
        // Closing flushes the GeoTIFF to disk before the program under test opens it.
        GDALClose(dataset);
        return path;
    }

    // Reads band 1 as Lines x Columns bytes whatever the file's size; bandsItem gets the
    // VERIDAN_BANDS item, or "" when the file has none.
    static std::vector<uint8_t> ReadTiffTones(const std::string& path, std::string* bandsItem = nullptr)
    {
        GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
        EXPECT_NE(dataset, nullptr) << path;
        if (!dataset) return {};
        std::vector<uint8_t> tones(static_cast<std::size_t>(Lines) * Columns);
        EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, Columns, Lines, tones.data(), Columns,
                               Lines, GDT_Byte, 0, 0),
                  CE_None);
        if (bandsItem) {
            const char* item = GDALGetMetadataItem(dataset, "VERIDAN_BANDS", nullptr);
            *bandsItem = item ? item : "";
        }
        GDALClose(dataset);
        return tones;
    }
};

}  // namespace

TEST_F(CliSensorsTest, OliNdviReadsBands4And5)
{
    // Band 3 and 4 are TM's red and NIR, but OLI's green and red: an index
    // that took the TM bands would read them.
    std::vector<std::string> args = {"index", "--family", "oli", "--index", "ndvi", "--coefficient", "0.8"};
    // Bands 3 and 4 are given along with OLI's 4 and 5, so a family that took TM's numbering would
    // compute from the wrong pair and the tones would differ.
    for (int band : {1, 3, 4, 5, 6}) {
        args.push_back("--band");
        args.push_back(std::to_string(band) + "=" + Raw("oli" + std::to_string(band), Pixels(band)));
    }
    const std::string output = Dir.File("ndvi.raw");
    // An output without a GeoTIFF or bitmap extension is written raw, with ndvi.txt beside it.
    args.insert(args.end(), {"--output", output});
    const TRun run = RunCli(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const TExpected expected = Scaled(Ndvi(Pixels(4), Pixels(5), 0.8));
    EXPECT_EQ(run.Out, RangeLine(expected));
    // Only the first two lines of the descriptor are held to the size, 4 lines and 6 columns.
    EXPECT_EQ(Dir.Read(Dir.File("ndvi.txt")).substr(0, 4), "4\n6\n");
    const std::string written = Dir.Read(output);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected.Tones);
}

TEST_F(CliSensorsTest, Sentinel2BandsGoByTheirOwnNames)
{
    // NDVI of B4 and B8 (10 m), given as "B4" and "8"; B8A and the red edge
    // are given too, and must not be read in their place.
    const std::string output = Dir.File("ndvi.tif");
    const std::string b4 = Tiff("B04", Pixels(4), 10), b8 = Tiff("B08", Pixels(8), 10);
    // The same band is named as "B4", "8" and "b8a": prefixed, bare and lower case all have to
    // name the Sentinel-2 band.
    const TRun run = RunCli({"index", "--family", "S2", "--index", "NDVI", "--band", "B4=" + b4, "--band", "8=" + b8,
                             "--band", "b8a=" + Tiff("B8A", Pixels(9), 10), "--band", "B5=" + Tiff("B05", Pixels(5), 10),
                             "--output", output});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TExpected ndvi = Scaled(Ndvi(Pixels(4), Pixels(8), 1.0));
    EXPECT_EQ(run.Out, RangeLine(ndvi));
    std::string bands;
    EXPECT_EQ(ReadTiffTones(output, &bands), ndvi.Tones);
    // Only the two bands read are named, in their canonical "B" form, in the order B4 then B8 and
    // joined by ";"; B8A and B5 do not appear.
    EXPECT_EQ(bands, "B4=" + b4 + ";B8=" + b8);

    // The Tasseled Cap brightness of B2, B3, B4, B8, B11 and B12 with the TM
    // weights; "11" is B11 (the tenth band of the set), "B12" the eleventh.
    std::vector<std::string> args = {"index", "--family", "s2", "--index", "bi", "--output", Dir.File("bi.raw")};
    // Name is the band as written on the command line; Seed picks the Pixels pattern, so every
    // file differs.
    const struct {
        const char* Name;
        int Seed;
    } given[] = {{"B2", 2}, {"B3", 3}, {"B4", 4}, {"B8", 8}, {"11", 11}, {"B12", 12}};
    for (const auto& g : given) {
        args.push_back("--band");
        args.push_back(std::string(g.Name) + "=" + Raw(std::string("s2_") + g.Name, Pixels(g.Seed)));
    }
    const TRun bi = RunCli(args);
    ASSERT_EQ(bi.Status, 0) << bi.Err;
    std::vector<double> values;
    const auto b2 = Pixels(2), b3 = Pixels(3), b4v = Pixels(4), b8v = Pixels(8), b11 = Pixels(11), b12 = Pixels(12);
    // The expected brightness is the weighted sum of the six bands at each pixel, scaled like
    // every other index.
    for (std::size_t p = 0; p < b2.size(); ++p)
        values.push_back(0.3037 * b2[p] + 0.2793 * b3[p] + 0.3279 * b4v[p] + 0.3406 * b8v[p] + 0.5082 * b11[p] +
                         0.1863 * b12[p]);
    const TExpected expected = Scaled(values);
    EXPECT_EQ(bi.Out, RangeLine(expected));
    const std::string written = Dir.Read(Dir.File("bi.raw"));
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected.Tones);
}

TEST_F(CliSensorsTest, Sentinel2BandNamesAndMissingBandsAreToldInItsOwnWords)
{
    const std::string band = Raw("band", Pixels(1));
    const std::string output = Dir.File("out.raw");
    const struct {
        std::vector<std::string> Bands;
        const char* Index;
        int Status;
        std::string Err;
    } cases[] = {
        {{"9=" + band}, "ndvi", 2,
         "veridan-cli: --band 9=" + band +
             ": Sentinel-2 MSI has bands B1, B2, B3, B4, B5, B6, B7, B8, B8A, B11 and B12; see veridan-cli --help\n"},
        {{"B10=" + band}, "ndvi", 2, "Sentinel-2 MSI has bands B1, B2"},
        {{"B4=" + band, "4=" + band}, "ndvi", 2, "band B4 is given twice"},
        {{"=" + band}, "ndvi", 2, "option --band needs K=FILE (band name, \"=\", file name)"},
        // B8A is no stand-in for B8.
        {{"B4=" + band, "B8A=" + band}, "ndvi", 1,
         "Wrong data_in (ndvi needs red in band B4 and near infrared in band B8 of Sentinel-2 MSI; band B8 was not "
         "given)\n"},
        {{"B8=" + band}, "ndwi", 1,
         "Wrong data_in (ndwi needs near infrared in band B8 and mid infrared in band B11 of Sentinel-2 MSI; band "
         "B11 was not given)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bands[0]);
        std::vector<std::string> args = {"index", "--family", "s2", "--index", c.Index, "--output", output};
        for (const std::string& b : c.Bands) args.insert(args.end(), {"--band", b});
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Status, c.Status);
        // An expected message ending in a newline must be the whole of stderr; any other only has
        // to appear somewhere in it.
        if (c.Err.back() == '\n')
            EXPECT_EQ(run.Err, c.Err);
        else
            EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
        // No refusal, whether status 1 or 2, may leave an output file behind.
        EXPECT_FALSE(TTempDir::Exists(output));
    }
    // OLI counts its bands as Landsat TM does.
    const TRun oli = RunCli({"index", "--family", "oli", "--index", "ndvi", "--band", "8=" + band, "--output", output});
    EXPECT_EQ(oli.Status, 2);
    EXPECT_NE(oli.Err.find("Landsat 8/9 OLI has bands 1 to 7"), std::string::npos) << oli.Err;
    const TRun family = RunCli({"index", "--family", "s3", "--index", "ndvi", "--band", "1=" + band, "--output", output});
    // "s3" is no family, and the message lists the families that are.
    EXPECT_NE(family.Err.find("(landsat, spot123, spot45, ikonos, oli or s2)"), std::string::npos) << family.Err;
}

TEST_F(CliSensorsTest, Sentinel2BandsOfTwoSizesAreRefusedWithAWayOut)
{
    // B8 at 10 m and B11 at 20 m over the same ground: NDWI needs both.
    const std::string b8 = Tiff("B08", Pixels(8), 10), b11 = Tiff("B11", Pixels(11, 2, 3), 20, 2, 3);
    const std::string output = Dir.File("ndwi.tif");
    const TRun run = RunCli({"index", "--family", "s2", "--index", "ndwi", "--band", "B8=" + b8, "--band",
                             "B11=" + b11, "--output", output});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    // rfind at position 0 checks that stderr starts with this text; the advice that follows is
    // checked piece by piece.
    EXPECT_EQ(run.Err.rfind("veridan-cli: " + b11 + ": has 2 lines x 3 columns, but " + b8 +
                                " has 4 lines x 6 columns: all bands must have one size. ",
                            0),
              0u)
        << run.Err;
    for (const char* part : {"use the 10 m bands together", "gdalwarp -tr 10 10 B11.jp2 B11_10m.tif"})
        EXPECT_NE(run.Err.find(part), std::string::npos) << run.Err;
    // The message and its advice stay on a single line.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_FALSE(TTempDir::Exists(output));

    // Other families keep their words, with no advice meant for Sentinel-2.
    const TRun landsat = RunCli({"index", "--family", "landsat", "--index", "ndwi", "--band", "4=" + b8, "--band",
                                 "5=" + b11, "--output", output});
    EXPECT_EQ(landsat.Status, 1);
    EXPECT_EQ(landsat.Err, "veridan-cli: " + b11 + ": has 2 lines x 3 columns, but " + b8 +
                               " has 4 lines x 6 columns: all bands must have one size\n");
}

TEST_F(CliSensorsTest, HelpNamesTheNewFamiliesAndTheirBands)
{
    const TRun run = RunCli({"--help"});
    ASSERT_EQ(run.Status, 0);
    // Help has to list both new families and the Sentinel-2 band names.
    for (const char* part : {"--family landsat|spot123|spot45|ikonos|oli|s2", "Landsat 8/9 OLI (oli)",
                             "Sentinel-2 MSI (s2) by name: B1 to B8, B8A, B11, B12"})
        EXPECT_NE(run.Out.find(part), std::string::npos) << part;
}
