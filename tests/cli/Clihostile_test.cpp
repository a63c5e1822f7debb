// Hostile band files, run through the real veridan-cli: a band file leads
// nowhere but to itself, no output replaces what a band was read with, and
// every refusal is a message and an exit status within seconds, never a hang
// or a network request.
#include "Gdalaccess.h"
#include "Gdalband.h"
#include "Clirun.h"
#include "Tempdir.h"

#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace clirun;

namespace {

// A small band with GDAL, through the drivers production registers.
std::string MakeBand(const std::string& path, const char* driver, int columns = 20, int lines = 10,
                     const std::vector<std::string>& options = {}, bool georeferenced = true)
{
    gdal_access::RegisterDrivers();
    CPLStringList list;
    for (const std::string& o : options) list.AddString(o.c_str());
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName(driver), path.c_str(), columns, lines, 1, GDT_Byte, list.List());
    EXPECT_NE(dataset, nullptr) << path;
    if (!dataset) return path;
    if (georeferenced) {
        double transform[6] = {500000, 30, 0, 4600000, 0, -30};
        GDALSetGeoTransform(dataset, transform);
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(columns) * lines);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 7 + 1);
    EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, columns, lines, pixels.data(), columns,
                           lines, GDT_Byte, 0, 0),
              CE_None);
    GDALClose(dataset);
    return path;
}

std::string Mrf(const std::string& dataFile)
{
    return "<MRF_META>\n  <Raster>\n    <Size x=\"10\" y=\"10\" c=\"1\" />\n    <Compression>NONE</Compression>\n"
           "    <DataType>Byte</DataType>\n    <DataFile>" +
           dataFile + "</DataFile>\n    <IndexFile>" + dataFile + "</IndexFile>\n  </Raster>\n</MRF_META>\n";
}

std::string Vrt(const std::string& source)
{
    return "<VRTDataset rasterXSize=\"10\" rasterYSize=\"10\">\n  <VRTRasterBand dataType=\"Byte\" band=\"1\">\n"
           "    <SimpleSource><SourceFilename relativeToVRT=\"0\">" +
           source +
           "</SourceFilename><SourceBand>1</SourceBand></SimpleSource>\n  </VRTRasterBand>\n</VRTDataset>\n";
}

std::string OverviewAux(const std::string& overviewFile)
{
    return "<PAMDataset>\n  <Metadata domain=\"OVERVIEWS\">\n    <MDI key=\"OVERVIEW_FILE\">" + overviewFile +
           "</MDI>\n  </Metadata>\n</PAMDataset>\n";
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

}  // namespace

// Formats that name other files or servers inside themselves are not read at
// all, whatever they name; names typed by the user that lead to GDAL's
// virtual file systems neither. Each is refused at once, with no request.
TEST(CliHostile, FilesThatLeadElsewhereAreRefused)
{
    TTempDir dir;
    TListener listener;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string band = MakeBand(dir.File("b3.tif"), "GTiff");
    const struct {
        const char* Name;
        std::string Band;  // as given on the command line
        std::string Says;
    } cases[] = {
        {"MRF naming /etc/passwd", "gdal:" + dir.Write("passwd.mrf", Mrf("/etc/passwd")), "not a raster file"},
        {"MRF naming a FIFO", "gdal:" + dir.Write("fifo.mrf", Mrf(fifo)), "not a raster file"},
        {"MRF naming a server", "gdal:" + dir.Write("net.mrf", Mrf("/vsicurl/" + listener.Url("x.idx"))),
         "not a raster file"},
        {"VRT naming a band", "gdal:" + dir.Write("b.vrt", Vrt(band)), "not a raster file"},
        {"VRT named .tif", dir.Write("vrt.tif", Vrt(band)), "not a raster file"},
        {"a server typed", "/vsicurl/" + listener.Url("b.tif"), "virtual file systems"},
        {"a server typed with gdal:", "gdal:/vsicurl/" + listener.Url("b.tif"), "virtual file systems"},
        {"an archive typed", "/vsizip/" + dir.File("a.zip") + "/b.tif", "virtual file systems"},
        {"standard input typed", "/vsistdin/", "virtual file systems"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TResult run = RunCli({"graytones", c.Band});
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("root:"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find("ERROR "), std::string::npos) << "GDAL printed on its own: " << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(listener.Connections(), 0);
}

// An .aux.xml may name an overview file anywhere: a FIFO (which would block
// GDAL's open forever), a server, a path outside the folder. Overviews are
// never read: the band loads, and the user is told what was left out.
TEST(CliHostile, OverviewFilesNamedInAnAuxXmlAreNeverOpened)
{
    TTempDir dir;
    TListener listener;
    std::filesystem::create_directory(dir.File("scene"));
    std::filesystem::create_directory(dir.File("elsewhere"));
    const std::string fifo = dir.File("elsewhere/fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* Name;
        std::string Named;
    } cases[] = {
        {"a FIFO", fifo},
        {"a server", "/vsicurl/" + listener.Url("b.ovr")},
        {"a relative path out of the folder", "../elsewhere/fifo"},
        {"a path with ..", dir.File("scene/../elsewhere/fifo")},
    };
    for (const char* driver : {"ENVI", "GTiff"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(driver) + ", " + c.Name);
            const std::string name = std::string("scene/b.") + (driver[0] == 'E' ? "bin" : "tif");
            // The test's own GDAL is not guarded: it must not meet the hostile
            // sidecar of the run before.
            std::filesystem::remove(dir.File(name + ".aux.xml"));
            const std::string band = MakeBand(dir.File(name), driver);
            dir.Write(name + ".aux.xml", OverviewAux(c.Named));
            const TResult run = RunCli({"graytones", "gdal:" + band});
            EXPECT_EQ(run.Status, 0) << run.Err;
            EXPECT_EQ(run.Out, " 7 gray tones in the Original Image \n");
            EXPECT_NE(run.Err.find("warning: " + band + ": its .aux.xml names the overview file " + c.Named),
                      std::string::npos)
                << run.Err;
        }
    }
    EXPECT_EQ(listener.Connections(), 0);
}

// An .aux.xml is read whole by GDAL: one of gigabytes, or a sparse one, is
// left out unread (the band's coordinate system aside, nothing is lost) and
// the user told so. Under an address-space limit far below its size, reading
// it would fail the run.
TEST(CliHostile, OversizedSidecarsAreLeftOutUnread)
{
    TTempDir dir;
    const std::string band = MakeBand(dir.File("b.bin"), "ENVI");
    const std::string aux = dir.File("b.bin.aux.xml");
    {
        const int fd = ::open(aux.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(6) << 30), 0);  // sparse: 6 GB that take no disk
        ::close(fd);
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves terabytes of address space for itself.
    constexpr rlim_t Limit = RLIM_INFINITY;
#else
    constexpr rlim_t Limit = rlim_t(1536) << 20;
#endif
    TResult run = RunCli({"graytones", "gdal:" + band}, {}, Limit);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find(aux + ": 6442450944 bytes, more than a sidecar of its kind can sensibly hold"),
              std::string::npos)
        << run.Err;

    // Dense, and merely too large for what it is.
    std::filesystem::remove(aux);
    dir.Write("b.bin.aux.xml", "<PAMDataset>" + std::string(17 << 20, ' ') + "</PAMDataset>");
    run = RunCli({"graytones", "gdal:" + band});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find(aux + ": 17825817 bytes"), std::string::npos) << run.Err;
}

// Whatever GDAL reads as part of a band is an input: an output under that
// name is refused before anything is read, and the file is left as it was.
// Names GDAL would read if they existed count too: a new .aux.xml beside a
// band would change its coordinate system the next time it is opened.
TEST(CliHostile, OutputsNeverReplaceWhatABandWasReadWith)
{
    TTempDir dir;
    const std::string tif = MakeBand(dir.File("w.tif"), "GTiff", 20, 10, {"TFW=YES"});
    ASSERT_TRUE(TTempDir::Exists(dir.File("w.tfw")));
    const std::string envi = MakeBand(dir.File("e.bin"), "ENVI");
    ASSERT_TRUE(TTempDir::Exists(dir.File("e.hdr")));
    const struct {
        std::string Band;
        std::string Output;
    } cases[] = {
        {tif, dir.File("w.tfw")},          {tif, dir.File("W.TFW")},     {tif, dir.File("w.tif.aux.xml")},
        {tif, dir.File("w.tif.ovr")},      {tif, dir.File("w.wld")},     {"gdal:" + envi, dir.File("e.prj")},
        {"gdal:" + envi, dir.File("e.bin.aux.xml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Output);
        const bool existed = TTempDir::Exists(c.Output);
        const std::string before = existed ? TTempDir::Read(c.Output) : "";
        const TResult run = RunCli({"index", "--family", "landsat", "--band", "3=" + c.Band, "--band", "4=" + c.Band,
                                 "--index", "NDVI", "--output", c.Output});
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_NE(run.Err.find("a file read as part of the band"), std::string::npos) << run.Err;
        EXPECT_EQ(TTempDir::Exists(c.Output), existed);
        if (existed) EXPECT_EQ(TTempDir::Read(c.Output), before);
    }
    // The band still opens, georeferenced as before.
    const TResult run = RunCli({"index", "--family", "landsat", "--band", "3=" + tif, "--band", "4=" + tif, "--index",
                             "NDVI", "--output", dir.File("ndvi.tif")});
    EXPECT_EQ(run.Status, 0) << run.Err;
}

// Every format on the list reads in scripts as in the desktop program: by
// its extension, by gdal:FILE, or by its first bytes whatever its name. A
// raster is never read as raw bytes, even with --size; a raw band named .img
// (an old habit) still reads as raw.
TEST(CliHostile, TheToolReadsWhatTheDesktopReads)
{
    TTempDir dir;
    const std::string tif = MakeBand(dir.File("b.tif"), "GTiff");
    MakeBand(dir.File("e.img"), "HFA");
    MakeBand(dir.File("s.bin"), "ENVI");
    std::filesystem::copy_file(tif, dir.File("tiff.raw"));
    {
        // JPEG 2000, as Sentinel-2 delivers its bands: made from the GeoTIFF.
        gdal_access::RegisterDrivers();
        GDALDatasetH source = GDALOpen(tif.c_str(), GA_ReadOnly);
        ASSERT_NE(source, nullptr);
        CPLStringList options;
        options.AddString("REVERSIBLE=YES");
        options.AddString("QUALITY=100");
        GDALDatasetH copy = GDALCreateCopy(GDALGetDriverByName("JP2OpenJPEG"), dir.File("b.jp2").c_str(), source,
                                           FALSE, options.List(), nullptr, nullptr);
        ASSERT_NE(copy, nullptr);
        GDALClose(copy);
        GDALClose(source);
    }
    // The raw band of the same tones, and a raw one named .img.
    std::string raw;
    for (int i = 0; i < 200; ++i) raw += static_cast<char>(i % 7 + 1);
    dir.Write("r.raw", raw);
    dir.Write("r.txt", "10\n20\n");
    dir.Write("old.img", raw);
    dir.Write("old.txt", "10\n20\n");

    const TResult reference = RunCli({"histogram", dir.File("r.raw")});
    ASSERT_EQ(reference.Status, 0) << reference.Err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{dir.File("b.tif")}, {dir.File("e.img")}, {"gdal:" + dir.File("s.bin")},
          {dir.File("b.jp2")}, {dir.File("b.tif") + ":1"}, {dir.File("e.img") + ":1"},
          {dir.File("tiff.raw"), "--size", "10x20"}, {dir.File("old.img")}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> command{"histogram"};
        command.insert(command.end(), args.begin(), args.end());
        const TResult run = RunCli(command);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, reference.Out);
    }
    // A TIFF given a raw size that is not its own is refused, not read raw.
    const TResult wrongSize = RunCli({"histogram", dir.File("tiff.raw"), "--size", "5x40"});
    EXPECT_EQ(wrongSize.Status, 1);
    EXPECT_NE(wrongSize.Err.find("its header gives 10 lines x 20 columns, but --size gives 5 lines x 40 columns"),
              std::string::npos)
        << wrongSize.Err;
    // A band number too large for any file is told so.
    const TResult huge = RunCli({"histogram", dir.File("b.tif") + ":99999999999"});
    EXPECT_EQ(huge.Status, 2);
    EXPECT_NE(huge.Err.find("band number 99999999999 is too large"), std::string::npos) << huge.Err;
}

// GeoTIFFs written with SPARSE_OK leave out the blocks that are all zero;
// GDAL reads them as zeros. They read, while a header describing more than
// the file can hold is still refused (the image core's tests forge those).
TEST(CliHostile, SparseGeoTiffsRead)
{
    TTempDir dir;
    gdal_access::RegisterDrivers();
    const std::string path = dir.File("sparse.tif");
    {
        CPLStringList options;
        for (const char* o : {"SPARSE_OK=TRUE", "TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256"}) options.AddString(o);
        GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 1024, 1024, 1, GDT_Byte,
                                          options.List());
        ASSERT_NE(dataset, nullptr);
        // The top half holds 9s, the bottom half is never written.
        std::vector<uint8_t> nines(1024 * 512, 9);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, 1024, 512, nines.data(), 1024, 512,
                               GDT_Byte, 0, 0),
                  CE_None);
        GDALClose(dataset);
    }
    ASSERT_LT(std::filesystem::file_size(path), 1024u * 1024);
    const TResult run = RunCli({"histogram", path});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> counts;
    for (std::string::size_type at = 0, next; (next = run.Out.find('\n', at)) != std::string::npos; at = next + 1)
        counts.push_back(run.Out.substr(at, next - at));
    ASSERT_EQ(counts.size(), 256u);
    EXPECT_EQ(counts[0], "524288");
    EXPECT_EQ(counts[9], "524288");
}

// GDAL decodes tiles on worker threads when asked to (GDAL_NUM_THREADS): what
// it says there is collected like the rest, never printed on its own, and
// the reason reaches the message.
TEST(CliHostile, GdalsWorkerThreadsSpeakThroughTheMessage)
{
    TTempDir dir;
    gdal_access::RegisterDrivers();
    const std::string path = dir.File("noise.tif");
    {
        CPLStringList options;
        for (const char* o : {"TILED=YES", "COMPRESS=DEFLATE", "BLOCKXSIZE=256", "BLOCKYSIZE=256"})
            options.AddString(o);
        GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 1024, 1024, 1, GDT_Byte,
                                          options.List());
        ASSERT_NE(dataset, nullptr);
        std::vector<uint8_t> noise(1024 * 1024);
        uint32_t state = 12345;
        for (uint8_t& v : noise) v = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
        ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, 1024, 1024, noise.data(), 1024, 1024,
                               GDT_Byte, 0, 0),
                  CE_None);
        GDALClose(dataset);
    }
    // Cut two thirds in: the header stays, the last tiles lose their bytes.
    const std::string bytes = TTempDir::Read(path);
    std::string cut = bytes.substr(0, bytes.size() * 2 / 3);
    const std::string truncated = dir.Write("cut.tif", cut);
    for (const char* threads : {"GDAL_NUM_THREADS=ALL_CPUS", "GDAL_NUM_THREADS=1"}) {
        SCOPED_TRACE(threads);
        const TResult run = RunCli({"graytones", truncated}, {threads});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.find("ERROR"), std::string::npos) << run.Err;
        const std::string line = FirstLine(run.Err);
        EXPECT_EQ(line.rfind("veridan-cli: " + truncated + ": cannot be read (", 0), 0u) << run.Err;
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
    }
}
