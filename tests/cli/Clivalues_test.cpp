// What veridan-cli index tells about the values of its outputs (the range
// line, the float values, a GeoTIFF's own description) and how it words its
// refusals, run as the real program on small band files made here. Every
// expected value is worked by hand.
#include "Gdalaccess.h"
#include "Clirun.h"
#include "Tempdir.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TRun = clirun::TResult;
using clirun::RunCli;

// A GeoTIFF written by the tool, read back with GDAL.
struct TTiff {
    bool Opened = false;
    GDALDataType Type = GDT_Unknown;
    std::vector<double> Pixels;
    std::map<std::string, std::string> Metadata;  // the VERIDAN_ items
};

TTiff ReadTiff(const std::string& path)
{
    gdal_access::RegisterDrivers();
    TTiff tiff;
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!dataset) return tiff;
    tiff.Opened = true;
    const int columns = GDALGetRasterXSize(dataset), lines = GDALGetRasterYSize(dataset);
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    tiff.Type = GDALGetRasterDataType(band);
    tiff.Pixels.resize(static_cast<std::size_t>(columns) * lines);
    EXPECT_EQ(GDALRasterIO(band, GF_Read, 0, 0, columns, lines, tiff.Pixels.data(), columns, lines, GDT_Float64, 0, 0),
              CE_None);
    for (char** item = GDALGetMetadata(dataset, nullptr); item && *item; ++item) {
        char* name = nullptr;
        const char* value = CPLParseNameValue(*item, &name);
        if (name && value && std::string(name).rfind("VERIDAN_", 0) == 0) tiff.Metadata[name] = value;
        CPLFree(name);
    }
    GDALClose(dataset);
    return tiff;
}

// A one-band 8-bit GeoTIFF of one line, without georeferencing.
void WriteTiff(const std::string& path, std::vector<uint8_t> pixels)
{
    gdal_access::RegisterDrivers();
    const int columns = static_cast<int>(pixels.size());
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, 1, 1, GDT_Byte, nullptr);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, columns, 1, pixels.data(), columns, 1,
                           GDT_Byte, 0, 0),
              CE_None);
    GDALClose(dataset);
}

std::string RangeLine(double low, double high)
{
    char line[96];
    std::snprintf(line, sizeof line, "range %.17g %.17g\n", low, high);
    return line;
}

class CliValues : public ::testing::Test {
protected:
    TTempDir Dir;

    // A raw band of one line, with its descriptor.
    std::string Raw(const std::string& name, const std::vector<uint8_t>& pixels)
    {
        Dir.Write(std::filesystem::path(name).replace_extension(".txt").string(),
                  "1\n" + std::to_string(pixels.size()) + "\n");
        return Dir.Write(name, pixels);
    }
};

// The range line of every kind of output, and the values of the float
// output. For gray tones it is the range they were scaled from; for --float
// that of the values written, NaN aside (RVI's red 0, the NDWI and NDBI sum
// 0), a negative DVI included.
TEST_F(CliValues, EveryOutputPrintsTheRangeOfItsValues)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double third = static_cast<float>(1.0 / 3);  // what a Float32 holds of 1/3
    struct TCase {
        const char* Index;
        std::vector<uint8_t> First, Second;  // Landsat TM bands 3 and 4, or 4 and 5 for NDWI and NDBI
        const char* Output;
        std::string Range;
        std::vector<double> Values;  // of a float output
    };
    const std::vector<TCase> cases = {
        // NDVI -0.5, 0, 0.5 whatever the output.
        {"ndvi", {30, 20, 10}, {10, 20, 30}, "ndvi.raw", "range -0.5 0.5\n", {}},
        {"ndvi", {30, 20, 10}, {10, 20, 30}, "ndvi", "range -0.5 0.5\n", {}},
        {"ndvi", {30, 20, 10}, {10, 20, 30}, "ndvi.bmp", "range -0.5 0.5\n", {}},
        {"ndvi", {30, 20, 10}, {10, 20, 30}, "ndvi.tif", "range -0.5 0.5\n", {}},
        {"ndvi", {30, 20, 10}, {10, 20, 30}, "ndvi.tif --float", "range -0.5 0.5\n", {-0.5, 0, 0.5}},
        // NDVI 1/3 and -1/3: the range of what the file holds, Float32.
        {"ndvi", {10, 20}, {20, 10}, "third.tif --float", RangeLine(-third, third), {third, -third}},
        // RVI: red 0 counts as 1 in the gray tones (80 / 1), and has no
        // value in the float output.
        {"rvi", {0, 40, 20}, {80, 80, 10}, "rvi.raw", "range 0.5 80\n", {}},
        {"rvi", {0, 40, 20}, {80, 80, 10}, "rvi.tif --float", "range 0.5 2\n", {NaN, 2, 0.5}},
        {"rvi", {0, 0}, {5, 9}, "none.tif --float", "range nan nan\n", {NaN, NaN}},
        // DVI: NIR 4 - red 150 is 0 in the gray tones, -146 in the values.
        {"dvi", {150, 10, 0}, {4, 106, 0}, "dvi.bmp", "range 0 96\n", {}},
        {"dvi", {150, 10, 0}, {4, 106, 0}, "dvi.tif --float", "range -146 96\n", {-146, 96, 0}},
        // NDWI and NDBI: 0.01 stands for the sum 0 in the gray tones (value
        // 0); the float output has no value there.
        {"ndwi", {0, 30, 10}, {0, 10, 30}, "ndwi.raw", "range -0.5 0.5\n", {}},
        {"ndwi", {0, 30, 10}, {0, 10, 30}, "ndwi.tif --float", "range -0.5 0.5\n", {NaN, 0.5, -0.5}},
        {"ndbi", {0, 30, 30}, {0, 10, 30}, "ndbi.tif --float", "range -0.5 0\n", {NaN, -0.5, 0}},
        {"ndbi", {0, 30, 30}, {0, 10, 30}, "ndbi.tif", "range -0.5 0\n", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Index) + " " + c.Output);
        const bool water = std::string(c.Index) == "ndwi" || std::string(c.Index) == "ndbi";
        const std::string first = Raw("first.raw", c.First), second = Raw("second.raw", c.Second);
        std::string output = c.Output;
        const bool asFloat = output.find(" --float") != std::string::npos;
        if (asFloat) output.erase(output.find(" --float"));
        std::vector<std::string> args = {"index", "--family", "landsat", "--index", c.Index,
                                         "--band", (water ? "4=" : "3=") + first,
                                         "--band", (water ? "5=" : "4=") + second,
                                         "--output", Dir.File(output)};
        if (asFloat) args.push_back("--float");
        const TRun run = RunCli(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, c.Range);
        if (!asFloat) continue;
        const TTiff tiff = ReadTiff(Dir.File(output));
        ASSERT_TRUE(tiff.Opened);
        EXPECT_EQ(tiff.Type, GDT_Float32);
        ASSERT_EQ(tiff.Pixels.size(), c.Values.size());
        for (std::size_t p = 0; p < c.Values.size(); ++p) {
            if (std::isnan(c.Values[p]))
                EXPECT_TRUE(std::isnan(tiff.Pixels[p])) << "pixel " << p << ": " << tiff.Pixels[p];
            else
                EXPECT_EQ(tiff.Pixels[p], c.Values[p]) << "pixel " << p;
        }
    }
}

// A GeoTIFF output names the index, its parameter, the family, the band
// files it was computed from (absolute, a GeoTIFF's band by its number) and
// the program that wrote it; the bands given but not read are not named.
TEST_F(CliValues, GeoTiffOutputsDescribeThemselves)
{
    const std::string red = Raw("red.raw", {30, 20, 10});
    const std::string scene = Dir.File("scene.tif");
    WriteTiff(scene, {10, 20, 30});
    const std::string other = Raw("other.raw", {1, 2, 3});
    const TRun version = RunCli({"--version"});
    ASSERT_EQ(version.Out.rfind("veridan-cli ", 0), 0u);
    const std::string programVersion = version.Out.substr(12, version.Out.size() - 13);
    ASSERT_FALSE(programVersion.empty());

    // The working folder is the band folder: the names given are relative.
    struct TWorkingFolder {
        std::filesystem::path Before = std::filesystem::current_path();
        ~TWorkingFolder() { std::filesystem::current_path(Before); }
    } working;
    std::filesystem::current_path(Dir.Path());
    struct TCase {
        std::vector<std::string> Options;
        const char* Output;
        std::map<std::string, std::string> Metadata;
    };
    const std::string bands = "3=" + red + ";4=" + scene + ":1";
    const std::vector<TCase> cases = {
        {{"--index", "ndvi", "--coefficient", "0.8"}, "ndvi.tif",
         {{"VERIDAN_INDEX", "NDVI"}, {"VERIDAN_COEFFICIENT", "0.8"}, {"VERIDAN_FAMILY", "Landsat TM"},
          {"VERIDAN_BANDS", bands}, {"VERIDAN_VERSION", programVersion}}},
        {{"--index", "savi", "--L", "0.25", "--float"}, "savi.tif",
         {{"VERIDAN_INDEX", "SAVI"}, {"VERIDAN_L", "0.25"}, {"VERIDAN_FAMILY", "Landsat TM"},
          {"VERIDAN_BANDS", bands}, {"VERIDAN_VERSION", programVersion}}},
        {{"--index", "dvi", "--compress", "none"}, "dvi.tif",
         {{"VERIDAN_INDEX", "DVI"}, {"VERIDAN_FAMILY", "Landsat TM"}, {"VERIDAN_BANDS", bands},
          {"VERIDAN_VERSION", programVersion}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Output);
        std::vector<std::string> args = {"index", "--family", "landsat", "--band", "3=red.raw", "--band",
                                         "4=scene.tif:1", "--band", "1=other.raw", "--output", c.Output};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        const TTiff tiff = ReadTiff(Dir.File(c.Output));
        EXPECT_TRUE(tiff.Opened);
        EXPECT_EQ(tiff.Metadata, c.Metadata);
    }
}

// A GeoTIFF that GDAL cannot finish says so once, with GDAL's reason, and
// leaves nothing behind.
TEST_F(CliValues, AFailedGeoTiffWriteSaysCannotBeWrittenOnce)
{
    std::vector<uint8_t> red(60 * 60), nir(60 * 60);
    for (std::size_t p = 0; p < red.size(); ++p) {
        red[p] = static_cast<uint8_t>(p * 13);
        nir[p] = static_cast<uint8_t>(p * 7 + 1);
    }
    Dir.Write("b3.txt", std::string("60\n60\n"));
    Dir.Write("b4.txt", std::string("60\n60\n"));
    const std::string b3 = Dir.Write("b3.raw", red), b4 = Dir.Write("b4.raw", nir);
    const std::vector<std::string> before = Dir.Entries();
    for (const bool asFloat : {false, true}) {
        SCOPED_TRACE(asFloat ? "float" : "gray tones");
        std::vector<std::string> args = {"index", "--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4,
                                         "--index", "ndvi", "--compress", "none", "--output", Dir.File("out.tif")};
        if (asFloat) args.push_back("--float");
        // 3600 pixels do not fit in 2000 bytes.
        const TRun run = RunCli(args, {}, RLIM_INFINITY, 20, 2000);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("veridan-cli: " + Dir.File("out.tif") + ": cannot be written", 0), 0u) << run.Err;
        std::size_t said = 0;
        for (std::size_t at = run.Err.find("cannot be written"); at != std::string::npos;
             at = run.Err.find("cannot be written", at + 1))
            ++said;
        EXPECT_EQ(said, 1u) << run.Err;
        EXPECT_NE(run.Err.find("nothing was saved under that name"), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Dir.Entries(), before);
    }
}

// The band check's refusal keeps the desktop program's words first on the
// line, then says which bands the index needs of the family.
TEST_F(CliValues, ABandRefusalSaysWhichBandsTheIndexNeeds)
{
    const std::string b = Raw("b.raw", {1, 2, 3});
    auto given = [&b](std::initializer_list<int> slots) {
        std::vector<std::string> args;
        for (int slot : slots) args.insert(args.end(), {"--band", std::to_string(slot) + "=" + b});
        return args;
    };
    struct TCase {
        const char* Family;
        const char* Index;
        std::vector<std::string> Bands;
        const char* Says;
    };
    const std::vector<TCase> cases = {
        {"landsat", "ndvi", given({3}),
         "Wrong data_in (ndvi needs red in band 3 and near infrared in band 4 of Landsat TM; band 4 was not given)"},
        {"spot45", "sbi", given({4}),
         "Wrong data_in (sbi needs green in band 1, red in band 2 and near infrared in band 3 of SPOT 4/5; bands 1, "
         "2 and 3 were not given)"},
        {"ikonos", "ndwi", given({1, 2, 3, 4}),
         "Wrong data_in (ndwi needs near infrared and mid infrared bands; IKONOS has no mid infrared band)"},
        {"landsat", "bi", given({1, 2, 3, 4, 5, 6}),
         "Wrong data_in (bi needs blue in band 1, green in band 2, red in band 3, near infrared in band 4, mid "
         "infrared in band 5 and far infrared in band 7 of Landsat TM; band 7 was not given)"},
        {"landsat", "bi", given({1, 2, 4, 5}),
         "Not enough data_in (Bands < 6) (bi needs blue in band 1, green in band 2, red in band 3, near infrared in "
         "band 4, mid infrared in band 5 and far infrared in band 7 of Landsat TM; bands 3 and 7 were not given)"},
        {"spot123", "bi", given({1, 2, 3}),
         "Not enough data_in (Bands < 6) (bi needs blue, green, red, near infrared, mid infrared and far infrared "
         "bands; SPOT 1/2/3 has no blue, mid infrared or far infrared band)"},
    };
    const std::vector<std::string> before = Dir.Entries();
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Family) + " " + c.Index);
        std::vector<std::string> args = {"index", "--family", c.Family, "--index", c.Index};
        args.insert(args.end(), c.Bands.begin(), c.Bands.end());
        args.insert(args.end(), {"--output", Dir.File("out.raw")});
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, std::string(c.Says) + "\n");
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Dir.Entries(), before);
    }
}

// An --output named like an image format Veridan does not write is a
// command-line error that lists what it does write; nothing is read or
// written. Extensions elsewhere in the path say nothing.
TEST_F(CliValues, AnOutputNamedForAFormatNotWrittenIsAUsageError)
{
    const std::string red = Raw("red.raw", {30, 20, 10}), nir = Raw("nir.raw", {10, 20, 30});
    auto ndvi = [&](const std::string& output) {
        return std::vector<std::string>{"index", "--family", "landsat", "--band", "3=" + red, "--band", "4=" + nir,
                                        "--index", "ndvi", "--output", Dir.File(output)};
    };
    const std::pair<const char*, const char*> refused[] = {
        {"ndvi.png", "PNG"},      {"NDVI.JPG", "JPEG"},      {"ndvi.jpeg", "JPEG"}, {"s2.jp2", "JPEG 2000"},
        {"s2.J2K", "JPEG 2000"},  {"ndvi.gif", "GIF"},       {"scene.img", "Erdas Imagine"},
        {"ndvi.webp", "WebP"},    {"ndvi.tga", "TGA"},
    };
    const std::vector<std::string> before = Dir.Entries();
    for (auto [name, format] : refused) {
        SCOPED_TRACE(name);
        const TRun run = RunCli(ndvi(name));
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err.rfind("veridan-cli: --output " + Dir.File(name) + ": Veridan does not write " + format +
                                    " images; it writes a GeoTIFF (.tif or .tiff), an 8-bit bitmap (.bmp), and "
                                    "under any other name a raw image with its .txt descriptor",
                                0),
                  0u)
            << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Dir.Entries(), before);
    }
    std::filesystem::create_directory(Dir.File("shots.png"));
    for (const char* name : {"ndvi.dat", "ndvi.png.raw", "shots.png/ndvi"}) {
        SCOPED_TRACE(name);
        const TRun run = RunCli(ndvi(name));
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(TTempDir::Exists(Dir.File(name)));
    }
}

}  // namespace
