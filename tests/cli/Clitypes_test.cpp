// Bands of today's products through the real veridan-cli: 16-bit and real
// values with a nodata, held to values worked out here.
#include "Clirun.h"
#include "Gdalaccess.h"
#include "Tempdir.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace clirun;

namespace {

// The line count is the value count divided by columns, and pixels are 30 m. A nodata value is
// declared only when one is given.
template <typename T>
std::string MakeTyped(const std::string& path, GDALDataType type, const std::vector<T>& values, int columns,
                      std::optional<double> noData)
{
    gdal_access::RegisterDrivers();
    const int lines = static_cast<int>(values.size()) / columns;
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, lines, 1, type, nullptr);
    EXPECT_NE(dataset, nullptr);
    if (!dataset) return path;
    double transform[6] = {500000, 30, 0, 4600000, 0, -30};
    GDALSetGeoTransform(dataset, transform);
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    if (noData) GDALSetRasterNoDataValue(band, *noData);
    std::vector<T> copy = values;
    EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, columns, lines, copy.data(), columns, lines, type, 0, 0), CE_None);
    GDALClose(dataset);
    return path;
}

// Reads the whole band in the asked type; noData receives the declared value, or nullopt when the
// band declares none.
template <typename T>
std::vector<T> ReadBack(const std::string& path, GDALDataType type, std::optional<double>* noData = nullptr)
{
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    EXPECT_NE(dataset, nullptr) << path;
    if (!dataset) return {};
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    const int columns = GDALGetRasterBandXSize(band), lines = GDALGetRasterBandYSize(band);
    std::vector<T> values(static_cast<std::size_t>(columns) * lines);
    EXPECT_EQ(GDALRasterIO(band, GF_Read, 0, 0, columns, lines, values.data(), columns, lines, type, 0, 0), CE_None);
    if (noData) {
        int has = 0;
        const double value = GDALGetRasterNoDataValue(band, &has);
        *noData = has ? std::optional<double>(value) : std::nullopt;
    }
    GDALClose(dataset);
    return values;
}

std::string Range(double low, double high)
{
    char line[96];
    std::snprintf(line, sizeof line, "range %.17g %.17g\n", low, high);
    return line;
}

}  // namespace

// A Landsat 8-like pair: UInt16, fill value 0 declared as nodata. Where
// either band is 0 the index has no value: tone 255 (declared as the 8-bit
// GeoTIFF's nodata) and NaN in the float output, and the range leaves it out.
TEST(CliTypes, SixteenBitBandsWithNodata)
{
    TTempDir dir;
    const std::vector<uint16_t> red = {7000, 8000, 0, 9000, 7500, 20000};
    // Red is 0 at pixel 2 and NIR at pixel 3, so both are fill; pixel 1 gives NDVI 0 and pixel 4
    // the highest, 17500 / 32500.
    const std::vector<uint16_t> nir = {21000, 8000, 30000, 0, 25000, 22000};
    const std::string r = MakeTyped(dir.File("b4.tif"), GDT_UInt16, red, 3, 0.0);
    const std::string n = MakeTyped(dir.File("b5.tif"), GDT_UInt16, nir, 3, 0.0);

    std::vector<double> ndvi(red.size());
    double low = 1000000, high = 0;
    for (std::size_t i = 0; i < red.size(); ++i) {
        ndvi[i] = (double(nir[i]) - red[i]) / (double(nir[i]) + red[i]);
        // The ratio is computed for the fill pixels too (1 and -1), but only pixels with both
        // bands nonzero widen low and high, giving low 0 and high 17500 / 32500.
        if (red[i] && nir[i]) low = std::min(low, ndvi[i]), high = std::max(high, ndvi[i]);
    }

    TResult gray = RunCli({"index", "--family", "landsat", "--band", "3=" + r, "--band", "4=" + n, "--index", "ndvi",
                           "--output", dir.File("ndvi.tif")});
    ASSERT_EQ(gray.Status, 0) << gray.Err;
    EXPECT_EQ(gray.Out, Range(low, high));
    std::optional<double> noData;
    const std::vector<uint8_t> tones = ReadBack<uint8_t>(dir.File("ndvi.tif"), GDT_Byte, &noData);
    EXPECT_EQ(noData, 255.0);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const int expected =
            red[i] && nir[i] ? static_cast<int>(std::trunc((ndvi[i] - low) / (high - low) * 254)) : 255;
        EXPECT_EQ(tones[i], expected) << i;
    }

    TResult floats = RunCli({"index", "--family", "landsat", "--band", "3=" + r, "--band", "4=" + n, "--index", "ndvi",
                             "--output", dir.File("ndvif.tif"), "--float"});
    ASSERT_EQ(floats.Status, 0) << floats.Err;
    const std::vector<float> values = ReadBack<float>(dir.File("ndvif.tif"), GDT_Float32);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (red[i] && nir[i])
            EXPECT_EQ(values[i], static_cast<float>(ndvi[i])) << i;
        else
            EXPECT_TRUE(std::isnan(values[i])) << i;
    }
    // In a float output the range is that of the Float32 values written, so low and high are
    // narrowed before printing.
    EXPECT_EQ(floats.Out, Range(static_cast<float>(low), static_cast<float>(high)));

    // The histogram of a 16-bit band: 256 bins from 7000 to 20000, the fill
    // value left out and said so.
    const TResult histogram = RunCli({"histogram", r});
    ASSERT_EQ(histogram.Status, 0) << histogram.Err;
    // Red's smallest valid value, 7000, occurs once; the 0 at pixel 2 is the one pixel left out.
    EXPECT_EQ(histogram.Out.substr(0, histogram.Out.find('\n')), "7000\t1");
    EXPECT_NE(histogram.Err.find("1 pixels without a value (nodata) left out"), std::string::npos) << histogram.Err;
    const TResult count = RunCli({"graytones", n});
    // NIR's five nonzero values are all distinct; its one 0 is nodata and is not counted.
    EXPECT_EQ(count.Out, " 5 values in the Original Image \n");
}

// Int16 reflectance with negative values, Float32 with NaN: read in their
// own type; types Veridan does not read are refused with their name.
TEST(CliTypes, RealAndSignedBandsAndRefusedTypes)
{
    TTempDir dir;
    // Two columns give 2 x 2 bands; the Int16 band declares -9999 as nodata, and the float band
    // has none but holds a NaN at pixel 1.
    const std::string r = MakeTyped<int16_t>(dir.File("r.tif"), GDT_Int16, {-100, 500, 1000, 2000}, 2, -9999.0);
    const std::string n = MakeTyped<float>(dir.File("n.tif"), GDT_Float32, {0.25f, NAN, 0.5f, 0.125f}, 2, std::nullopt);
    const TResult dvi = RunCli({"index", "--family", "landsat", "--band", "3=" + r, "--band", "4=" + n, "--index", "dvi",
                                "--output", dir.File("dvi.tif"), "--float"});
    ASSERT_EQ(dvi.Status, 0) << dvi.Err;
    const std::vector<float> values = ReadBack<float>(dir.File("dvi.tif"), GDT_Float32);
    ASSERT_EQ(values.size(), 4u);
    // DVI is NIR minus red in the bands' own values: 0.25 - (-100) = 100.25, and the NaN carries
    // through to pixel 1.
    EXPECT_EQ(values[0], 0.25f + 100);
    EXPECT_TRUE(std::isnan(values[1]));
    EXPECT_EQ(values[2], 0.5f - 1000);
    EXPECT_EQ(values[3], 0.125f - 2000);

    const std::string wide = MakeTyped<int32_t>(dir.File("wide.tif"), GDT_Int32, {1, 2}, 2, std::nullopt);
    // An Int32 band is refused with status 1 and the name of its type.
    const TResult refused = RunCli({"graytones", wide});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find(wide + ": Int32 bands are not supported; Veridan reads 8-bit, 16-bit and 32-bit real"),
              std::string::npos)
        << refused.Err;
}
