// Runs the real veridan-cli executable on small band files made here, and
// holds its index images to the desktop program's own computation.
#include "Gdalaccess.h"
#include "Guitools.h"
#include "Imageset.h"
#include "Indexmath.h"
#include "Rawband.h"
#include "Tempdir.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string CliPath()
{
    if (const char* path = std::getenv("VERIDAN_CLI"); path && *path) return path;
    // Run by hand from the build tree: tests/tests_cli next to cli/veridan-cli.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "cli" / "veridan-cli").string();
}

// How the tool is run: limits a test imposes on it, and FIFOs it must never
// wait on.
struct TRunOptions {
    rlim_t FileSizeLimit = RLIM_INFINITY;
    // Address space: a run that asks for a band's memory fails under it.
    rlim_t MemoryLimit = RLIM_INFINITY;
    // Should the tool open one of these for reading, the test opens its other
    // end, so that the tool carries on instead of waiting forever; the run
    // records that it did.
    std::vector<std::string> Fifos;
};

struct TRun {
    int Status = -1;  // -1: the program did not exit normally
    int Signal = 0;   // the signal that ended it, if one did
    std::string Out;
    std::string Err;
    bool OpenedFifo = false;
};

// The tool as a child process, its standard output and error on pipes (a
// file-size limit does not cut pipes short). The child starts with the
// default action for every signal a test cares about: an ignored SIGXFSZ in
// the test process must not hide how the tool itself treats it.
class TCliProcess {
public:
    explicit TCliProcess(const std::vector<std::string>& args, TRunOptions options = {}) : FOptions(std::move(options))
    {
        const std::string program = CliPath();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        FPid = ::fork();
        if (FPid == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            struct rlimit limit {};
            if (FOptions.FileSizeLimit != RLIM_INFINITY && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
                limit.rlim_cur = FOptions.FileSizeLimit;
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
            }
            if (FOptions.MemoryLimit != RLIM_INFINITY && ::getrlimit(RLIMIT_AS, &limit) == 0) {
                limit.rlim_cur = FOptions.MemoryLimit;
                if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
            }
            struct sigaction fallback {};
            fallback.sa_handler = SIG_DFL;
            for (int sig : {SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(sig, &fallback, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        FOut = out[0];
        FErr = err[0];
        if (FPid < 0) ADD_FAILURE() << "cannot start " << program;
    }
    ~TCliProcess()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        for (int fd : {FOut, FErr})
            if (fd >= 0) ::close(fd);
    }
    TCliProcess(const TCliProcess&) = delete;
    TCliProcess& operator=(const TCliProcess&) = delete;

    pid_t Pid() const { return FPid; }

    // Reads the tool's output to its end, then waits for it to end.
    TRun Wait()
    {
        TRun run;
        if (FPid <= 0) return run;
        while (FOut >= 0 || FErr >= 0) {
            pollfd fds[2] = {{FOut, POLLIN, 0}, {FErr, POLLIN, 0}};
            // With FIFOs to watch, the tool is looked at every millisecond;
            // otherwise only its output wakes the test.
            const int ready = ::poll(fds, 2, FOptions.Fifos.empty() ? -1 : 1);
            if (ready < 0 && errno != EINTR) break;
            for (int i = 0; i < 2; ++i) {
                int& fd = i == 0 ? FOut : FErr;
                if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    (i == 0 ? run.Out : run.Err).append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    ::close(fd);
                    fd = -1;
                }
            }
            for (const std::string& fifo : FOptions.Fifos) {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    run.OpenedFifo = true;
                    ::close(fd);
                }
            }
        }
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = -1;
        if (WIFEXITED(status)) run.Status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
        return run;
    }

private:
    TRunOptions FOptions;
    pid_t FPid = -1;
    int FOut = -1;
    int FErr = -1;
};

TRun RunCli(const std::vector<std::string>& args, TRunOptions options = {})
{
    TCliProcess tool(args, std::move(options));
    return tool.Wait();
}

// A limit of the tool's address space well below a band it would be made to
// allocate, but far above what it needs to refuse that band. AddressSanitizer
// reserves terabytes up front, so its builds run without one.
rlim_t MemoryLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    return RLIM_INFINITY;
#else
    return rlim_t(1) << 30;
#endif
}

// What a folder holds: each entry's kind, and a file's bytes or a link's
// target. Equal snapshots mean nothing was written, replaced or left behind.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::file_status status = entry.symlink_status();
        std::string& what = entries[entry.path().filename().string()];
        switch (status.type()) {
        case std::filesystem::file_type::symlink: what = "link to " + std::filesystem::read_symlink(entry).string(); break;
        case std::filesystem::file_type::regular: what = "file " + TTempDir::Read(entry.path().string()); break;
        case std::filesystem::file_type::directory: what = "folder"; break;
        case std::filesystem::file_type::fifo: what = "fifo"; break;
        case std::filesystem::file_type::character: what = "character device"; break;
        default: what = "other"; break;
        }
    }
    return entries;
}

std::string HistogramOf(std::vector<std::pair<int, int>> toneCounts)
{
    std::vector<int> counts(256, 0);
    for (auto [tone, count] : toneCounts) counts[tone] = count;
    std::string text;
    for (int c : counts) text += std::to_string(c) + "\n";
    return text;
}

class CliTest : public ::testing::Test {
protected:
    TTempDir Dir;

    // A raw band of lines x columns, pixels line by line, with its
    // "lines\ncolumns\n" descriptor unless told otherwise.
    std::string Raw(const std::string& name, int lines, int columns, const std::vector<uint8_t>& pixels,
                    bool descriptor = true)
    {
        const std::string path = Dir.Write(name, pixels);
        if (descriptor)
            Dir.Write(std::filesystem::path(DescriptorPathFor(path)).filename().string(),
                      std::to_string(lines) + "\n" + std::to_string(columns) + "\n");
        return path;
    }
    std::string Bmp(const std::string& name, int lines, int columns, const std::vector<uint8_t>& pixels)
    {
        TByteRaster raster(columns, lines);
        std::copy(pixels.begin(), pixels.end(), raster.Data());
        EXPECT_EQ(WriteBitmap(Dir.File(name), raster, columns, lines), 0);
        return Dir.File(name);
    }
    // A 24-bit bitmap of one line of `columns` gray pixels.
    std::string ColourBmp(const std::string& name, int columns)
    {
        const int stored = (3 * columns + 3) / 4 * 4;
        std::vector<uint8_t> bytes(54 + stored, 0);
        auto put32 = [&bytes](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put32(2, static_cast<uint32_t>(bytes.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(columns));
        put32(22, 1);
        bytes[26] = 1;
        bytes[28] = 24;
        return Dir.Write(name, bytes);
    }
    // The raw index image the tool wrote, read back as a band.
    std::vector<uint8_t> ReadRawOutput(const std::string& path, int lines, int columns)
    {
        const TDescriptor descriptor = ReadDescriptor(DescriptorPathFor(path));
        EXPECT_EQ(descriptor.State, TDescriptorState::Valid);
        if (descriptor.State != TDescriptorState::Valid) return {};
        EXPECT_EQ(descriptor.Size.Lines, lines);
        EXPECT_EQ(descriptor.Size.Columns, columns);
        TByteRasterPtr raster = ReadRawBand(path, descriptor.Size.Lines, descriptor.Size.Columns);
        return raster ? std::vector<uint8_t>(raster->Data(), raster->Data() + raster->Size()) : std::vector<uint8_t>{};
    }
};

// ---- Index images ----

// Seven distinct 3 x 5 bands; pixel 0 is 0 in every band so that every zero
// denominator of the formulas is met.
constexpr int SceneLines = 3, SceneColumns = 5;
std::vector<uint8_t> ScenePixels(int band)
{
    std::vector<uint8_t> pixels(SceneLines * SceneColumns);
    for (int p = 1; p < static_cast<int>(pixels.size()); ++p)
        pixels[p] = static_cast<uint8_t>((p * 41 + band * 67 + (p % 3) * 13 + (p == 7 ? 200 : 0)) % 256);
    return pixels;
}

TEST_F(CliTest, EveryIndexGivesTheDesktopProgramsGrayTones)
{
    struct TCase {
        const char* Family;
        TSatelliteFamily Code;
        int Bands;
        const char* Index;
        int IndexCode;
        std::vector<std::string> Params;
        TIndexParams Expected;
    };
    const TIndexParams plain;
    const std::vector<TCase> cases = {
        {"landsat", LandsatTM, 7, "bi", idxBI, {}, plain},
        {"landsat", LandsatTM, 7, "B", idxB, {}, plain},
        {"landsat", LandsatTM, 7, "sbi", idxSBI, {}, plain},
        {"landsat", LandsatTM, 7, "ci", idxCI, {}, plain},
        {"landsat", LandsatTM, 7, "rvi", idxRVI, {}, plain},
        {"Landsat", LandsatTM, 7, "NDVI", idxNDVI, {}, plain},
        {"landsat", LandsatTM, 7, "ndvi", idxNDVI, {"--coefficient", "0.5"}, {0.5, 0.5}},
        {"landsat", LandsatTM, 7, "savi", idxSAVI, {}, plain},
        {"landsat", LandsatTM, 7, "Savi", idxSAVI, {"--L=1.25"}, {1.0, 1.25}},
        {"landsat", LandsatTM, 7, "dvi", idxDVI, {}, plain},
        {"landsat", LandsatTM, 7, "ndwi", idxNDWI, {}, plain},
        {"landsat", LandsatTM, 7, "ndbi", idxNDBI, {}, plain},
        {"spot123", Spot123, 3, "b", idxB, {}, plain},
        {"spot123", Spot123, 3, "sbi", idxSBI, {}, plain},
        {"spot123", Spot123, 3, "ci", idxCI, {}, plain},
        {"spot123", Spot123, 3, "rvi", idxRVI, {}, plain},
        {"spot123", Spot123, 3, "dvi", idxDVI, {}, plain},
        {"spot45", Spot45, 4, "ndvi", idxNDVI, {"--coefficient", "2"}, {2.0, 0.5}},
        {"spot45", Spot45, 4, "savi", idxSAVI, {"--L", "0"}, {1.0, 0.0}},
        {"spot45", Spot45, 4, "ndwi", idxNDWI, {}, plain},
        {"SPOT45", Spot45, 4, "ndbi", idxNDBI, {}, plain},
        {"ikonos", Ikonos, 4, "sbi", idxSBI, {}, plain},
        {"ikonos", Ikonos, 4, "ci", idxCI, {}, plain},
        {"ikonos", Ikonos, 4, "ndvi", idxNDVI, {}, plain},
    };
    std::vector<std::string> bandPaths(8);
    for (int k = 1; k <= 7; ++k)
        bandPaths[k] = Raw("band" + std::to_string(k) + ".raw", SceneLines, SceneColumns, ScenePixels(k));

    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Family) + " " + c.Index);
        std::vector<std::string> args = {"index", "--family", c.Family, "--index", c.Index};
        std::array<TByteRasterPtr, 8> band;
        TBandRasters rasters{};
        for (int k = 1; k <= c.Bands; ++k) {
            args.push_back("--band");
            args.push_back(std::to_string(k) + "=" + bandPaths[k]);
            band[k] = std::make_unique<TByteRaster>(SceneColumns, SceneLines);
            const std::vector<uint8_t> pixels = ScenePixels(k);
            std::copy(pixels.begin(), pixels.end(), band[k]->Data());
            rasters[k] = band[k].get();
        }
        args.insert(args.end(), c.Params.begin(), c.Params.end());
        const std::string output = Dir.File("index.raw");
        args.insert(args.end(), {"--output", output});

        const TRun run = RunCli(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        TScale scale;
        TByteRasterPtr expected = ComputeIndexImage(rasters, c.Code, c.IndexCode, c.Expected, nullptr, 1, &scale);
        ASSERT_TRUE(expected);
        // A raw output, too, tells the range its gray tones were scaled from.
        char range[96];
        std::snprintf(range, sizeof range, "range %.17g %.17g\n", scale.RangeMin, scale.RangeMax);
        EXPECT_EQ(run.Out, range);
        EXPECT_EQ(ReadRawOutput(output, SceneLines, SceneColumns),
                  std::vector<uint8_t>(expected->Data(), expected->Data() + expected->Size()));
    }
}

// NDVI of red/NIR pairs (30, 10), (20, 20), (10, 30) is -0.5, 0 and 0.5: gray
// tones 0, 127 and 254, whichever slots the family keeps red and NIR in.
TEST_F(CliTest, NdviTakesRedAndNearInfraRedFromTheFamilysSlots)
{
    struct TCase {
        const char* Family;
        int Red;
        int Nir;
    };
    for (const TCase& c : {TCase{"landsat", 3, 4}, TCase{"spot123", 2, 3}, TCase{"spot45", 2, 3},
                           TCase{"ikonos", 3, 4}}) {
        SCOPED_TRACE(c.Family);
        const std::string red = Raw("red.raw", 1, 3, {30, 20, 10});
        const std::string nir = Raw("nir.raw", 1, 3, {10, 20, 30});
        // Every other band of the family holds something else, so a wrong
        // slot shows in the result.
        std::vector<std::string> args = {"index", "--family", c.Family, "--index", "ndvi",
                                         "--output", Dir.File("ndvi.dat")};
        args.insert(args.end(), {"--band", std::to_string(c.Red) + "=" + red, "--band",
                                 std::to_string(c.Nir) + "=" + nir});
        args.insert(args.end(), {"--band", "1=" + Raw("other.raw", 1, 3, {200, 0, 90})});
        const TRun run = RunCli(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(ReadRawOutput(Dir.File("ndvi.dat"), 1, 3), (std::vector<uint8_t>{0, 127, 254}));
        EXPECT_EQ(TTempDir::Read(Dir.File("ndvi.txt")), "1\n3\n1\n0\n255\n");
    }
}

// With c = 2: (20 - 20) / 40 = 0, (60 - 20) / 80 = 0.5, (20 - 60) / 80 = -0.5.
TEST_F(CliTest, CoefficientWeightsTheRedBand)
{
    const std::string red = Raw("b3.raw", 1, 3, {10, 10, 30});
    const std::string nir = Raw("b4.raw", 1, 3, {20, 60, 20});
    const TRun run = RunCli({"index", "--family", "landsat", "--band", "3=" + red, "--band", "4=" + nir, "--index",
                             "ndvi", "--coefficient", "2", "--output", Dir.File("out.raw")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadRawOutput(Dir.File("out.raw"), 1, 3), (std::vector<uint8_t>{127, 254, 0}));
}

TEST_F(CliTest, BitmapBandsAndBitmapOutput)
{
    const std::string red = Bmp("red.bmp", 1, 3, {30, 20, 10});
    const std::string nir = Bmp("nir.BMP", 1, 3, {10, 20, 30});
    for (const std::string name : {"out.bmp", "OUT.BMP"}) {
        SCOPED_TRACE(name);
        const TRun run = RunCli({"index", "--family", "landsat", "--band", "3=" + red, "--band", "4=" + nir,
                                 "--index", "ndvi", "--output", Dir.File(name)});
        ASSERT_EQ(run.Status, 0) << run.Err;
        TBitmapInfo info;
        TByteRasterPtr raster = ReadBitmap(Dir.File(name), info);
        ASSERT_TRUE(raster);
        EXPECT_EQ(info.BitsPerPixel, 8);
        EXPECT_EQ(info.Columns, 3);
        EXPECT_EQ(info.Lines, 1);
        EXPECT_EQ(std::vector<uint8_t>(raster->Data(), raster->Data() + 3), (std::vector<uint8_t>{0, 127, 254}));
    }
    // A bitmap output has no descriptor beside it.
    EXPECT_FALSE(TTempDir::Exists(Dir.File("out.txt")));
}

TEST_F(CliTest, SizeOptionServesRawBandsWithoutDescriptor)
{
    const std::string red = Raw("red.raw", 1, 3, {30, 20, 10}, false);
    // A descriptor, when there is one, gives the size.
    const std::string nir = Raw("nir.raw", 1, 3, {10, 20, 30});
    const TRun run = RunCli({"index", "--family", "landsat", "--band", "3=" + red, "--band", "4=" + nir, "--index",
                             "ndvi", "--size", "1x3", "--output", Dir.File("out.raw")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadRawOutput(Dir.File("out.raw"), 1, 3), (std::vector<uint8_t>{0, 127, 254}));
    // Reading leaves the band folder as it was: no descriptor is made.
    EXPECT_FALSE(TTempDir::Exists(Dir.File("red.txt")));

    // A file at the descriptor's name that is not a descriptor (somebody's
    // notes) gives way to --size, and is left as it is.
    const std::string noted = Raw("noted.raw", 1, 3, {30, 20, 10}, false);
    Dir.Write("noted.txt", "band 3, cloudy\n");
    const TRun noteRun = RunCli({"histogram", noted, "--size", "1x3"});
    ASSERT_EQ(noteRun.Status, 0) << noteRun.Err;
    EXPECT_EQ(noteRun.Out, HistogramOf({{10, 1}, {20, 1}, {30, 1}}));
    EXPECT_EQ(TTempDir::Read(Dir.File("noted.txt")), "band 3, cloudy\n");
}

// ---- Histogram and gray tones ----

TEST_F(CliTest, HistogramCountsEveryGrayTone)
{
    const std::string zeros = Raw("zeros.raw", 3, 5, std::vector<uint8_t>(15, 0));
    TRun run = RunCli({"histogram", zeros});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, HistogramOf({{0, 15}}));
    EXPECT_EQ(run.Err, "");

    const std::vector<uint8_t> mixed = {0, 0, 7, 255, 255, 255};
    const std::string expected = HistogramOf({{0, 2}, {7, 1}, {255, 3}});
    for (const std::string& band : {Raw("mixed.raw", 2, 3, mixed), Bmp("mixed.bmp", 2, 3, mixed)}) {
        SCOPED_TRACE(band);
        run = RunCli({"histogram", band});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, expected);
    }

    // --output takes the name as given.
    run = RunCli({"histogram", Dir.File("mixed.bmp"), "--output", Dir.File("hist")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(TTempDir::Read(Dir.File("hist")), expected);
    EXPECT_FALSE(TTempDir::Exists(Dir.File("hist.xls")));
}

TEST_F(CliTest, IndexOutputOpensAgainAsABand)
{
    Raw("b3.raw", 1, 3, {30, 20, 10});
    Raw("b4.raw", 1, 3, {10, 20, 30});
    ASSERT_EQ(RunCli({"index", "--family", "ikonos", "--band", "3=" + Dir.File("b3.raw"), "--band",
                      "4=" + Dir.File("b4.raw"), "--index", "ndvi", "--output", Dir.File("ndvi.raw")})
                  .Status,
              0);
    const TRun run = RunCli({"histogram", Dir.File("ndvi.raw")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, HistogramOf({{0, 1}, {127, 1}, {254, 1}}));
}

TEST_F(CliTest, GrayTonesCountsDistinctTones)
{
    struct TCase {
        std::vector<uint8_t> Pixels;
        const char* Expected;
    };
    std::vector<uint8_t> all(256);
    for (int t = 0; t < 256; ++t) all[t] = static_cast<uint8_t>(t);
    const std::vector<TCase> cases = {
        {{0, 0, 7, 255, 255, 255}, " 3 gray tones in the Original Image \n"},
        {std::vector<uint8_t>(6, 42), " 1 gray tones in the Original Image \n"},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli({"graytones", Raw("band.raw", 2, 3, c.Pixels)});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, c.Expected);
    }
    const TRun run = RunCli({"graytones", Bmp("all.bmp", 16, 16, all)});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, " 256 gray tones in the Original Image \n");
}

// ---- Errors ----

TEST_F(CliTest, EveryErrorIsOneLineWithItsExitStatus)
{
    const std::string b1 = Raw("b1.raw", 1, 3, {1, 2, 3});
    const std::string b2 = Raw("b2.raw", 1, 3, {1, 2, 3});
    const std::string b3 = Raw("b3.raw", 1, 3, {1, 2, 3});
    const std::string b4 = Raw("b4.raw", 1, 3, {4, 5, 6});
    const std::string b5 = Raw("b5.raw", 1, 3, {1, 2, 3});
    const std::string b6 = Raw("b6.raw", 1, 3, {1, 2, 3});
    const std::string tall = Raw("tall.raw", 2, 3, {1, 2, 3, 4, 5, 6});
    const std::string bare = Raw("bare.raw", 1, 3, {1, 2, 3}, false);
    const std::string garbled = Raw("garbled.raw", 1, 3, {1, 2, 3}, false);
    Dir.Write("garbled.txt", "lines: 1\n");
    const std::string empty = Raw("empty.raw", 1, 3, {1, 2, 3}, false);
    Dir.Write("empty.txt", "0\n3\n");
    const std::string colour = ColourBmp("colour.bmp", 3);
    const std::string truncated = Dir.Write("short.bmp", std::string("BM\x10", 3));
    const std::string missing = Dir.File("missing.raw");
    const std::string out = Dir.File("out.raw");

    auto index = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"index"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const std::vector<std::string> ndvi = {"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4,
                                           "--index",  "ndvi",    "--output", out};
    auto ndviWith = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = index(ndvi);
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };

    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Says;  // a part of the line on the error stream
    };
    const std::vector<TCase> cases = {
        // The command line.
        {{}, 2, "no command"},
        {{"convert"}, 2, "convert"},
        {ndviWith({"--colour", "red"}), 2, "--colour"},
        {ndviWith({"--family", "spot45"}), 2, "--family"},
        {index({"--band", "3=" + b3, "--band", "4=" + b4, "--index", "ndvi", "--output", out}), 2, "--family"},
        {index({"--family", "landsat8", "--band", "3=" + b3, "--index", "ndvi", "--output", out}), 2, "landsat8"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--output", out}), 2, "--index"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--index", "evi", "--output", out}), 2, "evi"},
        {index({"--family", "landsat", "--index", "ndvi", "--output", out}), 2, "--band"},
        {index({"--family", "landsat", "--band", "8=" + b3, "--index", "ndvi", "--output", out}), 2, "8="},
        {index({"--family", "landsat", "--band", "0=" + b3, "--index", "ndvi", "--output", out}), 2, "0="},
        {index({"--family", "spot123", "--band", "4=" + b3, "--index", "ndvi", "--output", out}), 2, "1 to 3"},
        {index({"--family", "ikonos", "--band", "5=" + b3, "--index", "ndvi", "--output", out}), 2, "1 to 4"},
        {ndviWith({"--band", "3=" + b1}), 2, "band 3"},
        {index({"--family", "landsat", "--band", b3, "--index", "ndvi", "--output", out}), 2, b3},
        {index({"--family", "landsat", "--band", "x=" + b3, "--index", "ndvi", "--output", out}), 2, "x="},
        {index({"--family", "landsat", "--band", "3=", "--index", "ndvi", "--output", out}), 2, "--band"},
        {ndviWith({"--coefficient", "abc"}), 2, "--coefficient"},
        {ndviWith({"--coefficient", "1.5x"}), 2, "1.5x"},
        {ndviWith({"--coefficient", ""}), 2, "--coefficient"},
        {ndviWith({"--coefficient", "nan"}), 2, "nan"},
        {ndviWith({"--coefficient", " 1"}), 2, "--coefficient"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4, "--index", "savi", "--L", "inf",
                "--output", out}),
         2, "--L"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4, "--index", "savi",
                "--coefficient", "2", "--output", out}),
         2, "--coefficient"},
        {ndviWith({"--L", "1"}), 2, "--L"},
        {ndviWith({"--size", "300"}), 2, "--size"},
        {ndviWith({"--size", "0x5"}), 2, "--size"},
        {ndviWith({"--size", "3x-5"}), 2, "3x-5"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4, "--index", "ndvi"}), 2, "--output"},
        {ndviWith({"--output"}), 2, "--output"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4, "--index", "ndvi", "--output",
                Dir.File("out.txt")}),
         2, "out.txt"},
        {{"histogram"}, 2, "FILE"},
        {{"histogram", b3, b4}, 2, b4},
        {{"graytones", b3, "--output", out}, 2, "--output"},
        {{"graytones"}, 2, "FILE"},
        // The band check, in the desktop program's words.
        {index({"--family", "landsat", "--band", "3=" + b3, "--index", "ndvi", "--output", out}), 1,
         "Wrong data_in "},
        {index({"--family", "landsat", "--band", "1=" + b1, "--band", "2=" + b2, "--band", "3=" + b3, "--band",
                "4=" + b4, "--band", "5=" + b5, "--index", "bi", "--output", out}),
         1, "Not enough data_in (Bands < 6)"},
        {index({"--family", "landsat", "--band", "1=" + b1, "--band", "2=" + b2, "--band", "3=" + b3, "--band",
                "4=" + b4, "--band", "5=" + b5, "--band", "6=" + b6, "--index", "bi", "--output", out}),
         1, "Wrong data_in "},
        {index({"--family", "ikonos", "--band", "1=" + b1, "--band", "2=" + b2, "--band", "3=" + b3, "--band",
                "4=" + b4, "--index", "ndwi", "--output", out}),
         1, "Wrong data_in "},
        {index({"--family", "spot123", "--band", "1=" + b1, "--band", "2=" + b2, "--band", "3=" + b3, "--index",
                "bi", "--output", out}),
         1, "Not enough data_in (Bands < 6)"},
        // Files.
        {index({"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + missing, "--index", "ndvi",
                "--output", out}),
         1, missing},
        {index({"--family", "landsat", "--band", "3=" + bare, "--band", "4=" + b4, "--index", "ndvi", "--output",
                out}),
         1, "--size"},
        {index({"--family", "landsat", "--band", "3=" + garbled, "--band", "4=" + b4, "--index", "ndvi",
                "--output", out}),
         1, "garbled.txt"},
        {index({"--family", "landsat", "--band", "3=" + empty, "--band", "4=" + b4, "--index", "ndvi", "--output",
                out}),
         1, "empty.txt"},
        {index({"--family", "landsat", "--band", "3=" + colour, "--band", "4=" + b4, "--index", "ndvi",
                "--output", out}),
         1, "This program does not take into account RGB Bitmap"},
        {index({"--family", "landsat", "--band", "3=" + truncated, "--band", "4=" + b4, "--index", "ndvi",
                "--output", out}),
         1, "short.bmp"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + tall, "--index", "ndvi", "--output",
                out}),
         1, "2 lines x 3 columns, but " + b3 + " has 1 lines x 3 columns"},
        // A band the index does not read must still fit the set.
        {index({"--family", "landsat", "--band", "1=" + tall, "--band", "3=" + b3, "--band", "4=" + b4, "--index",
                "ndvi", "--output", out}),
         1, "2 lines x 3 columns"},
        {index({"--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4, "--index", "ndvi", "--output",
                Dir.File("no/such/folder/out.raw")}),
         1, "no/such/folder"},
        {{"histogram", missing}, 1, missing},
        {{"histogram", colour}, 1, "RGB Bitmap"},
        {{"histogram", bare}, 1, "bare.raw"},
        {{"histogram", b3, "--output", Dir.File("no/such/hist")}, 1, "no/such"},
        {{"graytones", missing}, 1, missing},
    };

    const std::vector<std::string> before = Dir.Entries();
    for (const TCase& c : cases) {
        std::string line;
        for (const std::string& a : c.Args) line += " " + a;
        SCOPED_TRACE(line);
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Err.back(), '\n');
        EXPECT_EQ(run.Out, "");
        // Nothing written, nothing left behind.
        EXPECT_EQ(Dir.Entries(), before);
    }

    // The band check's refusal starts with the desktop program's own text,
    // then says which bands the index needs.
    const TRun run = RunCli(index({"--family", "landsat", "--band", "3=" + b3, "--index", "ndvi", "--output", out}));
    EXPECT_EQ(run.Err,
              "Wrong data_in (ndvi needs red in band 3 and near infrared in band 4 of Landsat TM; band 4 was not "
              "given)\n");
}

// ---- What is read ----

// Checked against the file's length before a byte of memory is asked for:
// the last case claims 4 GB, more than the tool may have here.
TEST_F(CliTest, BandShorterThanItsSizeIsRefused)
{
    const std::string shortBand = Raw("short.raw", 2, 3, {1, 2, 3, 4, 5});
    const std::string bare = Raw("bare.raw", 2, 3, {1, 2, 3, 4, 5}, false);
    const std::string forged = Raw("forged.raw", 65536, 65536, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::string b3 = Raw("b3.raw", 2, 3, {1, 2, 3, 4, 5, 6});
    struct TCase {
        std::vector<std::string> Args;
        std::string File;
        std::string Says;
    };
    const std::vector<TCase> cases = {
        {{"histogram", shortBand}, shortBand, "holds 5 bytes, but the size 2 lines x 3 columns"},
        {{"graytones", bare, "--size", "2x3"}, bare, "holds 5 bytes, but the size 2 lines x 3 columns"},
        {{"histogram", forged}, forged, "holds 10 bytes, but the size 65536 lines x 65536 columns"},
        {{"index", "--family", "landsat", "--band", "3=" + b3, "--band", "4=" + shortBand, "--index", "ndvi",
          "--output", Dir.File("out.raw")},
         shortBand, "holds 5 bytes"},
    };
    const std::vector<std::string> before = Dir.Entries();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.File);
        TRunOptions options;
        options.MemoryLimit = MemoryLimit();
        const TRun run = RunCli(c.Args, options);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("veridan-cli: " + c.File + ": ", 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Dir.Entries(), before);
    }
}

TEST_F(CliTest, BandLongerThanItsSizeIsReadFromItsFirstByteWithAWarning)
{
    const std::string red = Raw("red.raw", 1, 3, {30, 20, 10, 99, 99});
    const std::string nir = Raw("nir.raw", 1, 3, {10, 20, 30});
    auto warnedOnce = [&](const TRun& run) {
        EXPECT_EQ(run.Err.rfind("veridan-cli: warning: " + red + ": ", 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("5 bytes"), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    };

    TRun run = RunCli({"histogram", red});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, HistogramOf({{10, 1}, {20, 1}, {30, 1}}));
    warnedOnce(run);

    run = RunCli({"index", "--family", "landsat", "--band", "3=" + red, "--band", "4=" + nir, "--index", "ndvi",
                  "--output", Dir.File("ndvi.raw")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(ReadRawOutput(Dir.File("ndvi.raw"), 1, 3), (std::vector<uint8_t>{0, 127, 254}));
    warnedOnce(run);
}

// A count beyond 32 bits is no band size, whether a descriptor or --size
// gives it: refused in the words a size of 0 gets, not clamped into a size
// nobody gave.
TEST_F(CliTest, OverflowingSizesAreInvalidLikeZero)
{
    struct TCase {
        std::string Descriptor;  // the band's descriptor text, or "" for none
        std::string SizeOption;  // --size, or ""
        int Status;
        std::string Names;  // the file or option the line names
    };
    const std::vector<TCase> cases = {
        {"0\n3\n", "", 1, "band.txt"},
        {"4294967296\n3\n", "", 1, "band.txt"},
        {"3\n4294967297\n", "", 1, "band.txt"},
        {"99999999999999999999999\n3\n", "", 1, "band.txt"},
        {"", "0x3", 2, "--size"},
        {"", "4294967296x3", 2, "--size"},
        {"", "3x99999999999999999999999", 2, "--size"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Descriptor + c.SizeOption);
        const std::string band = Raw("band.raw", 1, 3, {1, 2, 3}, false);
        std::filesystem::remove(Dir.File("band.txt"));
        if (!c.Descriptor.empty()) Dir.Write("band.txt", c.Descriptor);
        std::vector<std::string> args = {"histogram", band};
        if (!c.SizeOption.empty()) args.insert(args.end(), {"--size", c.SizeOption});
        TRunOptions options;
        options.MemoryLimit = MemoryLimit();
        const TRun run = RunCli(args, options);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_NE(run.Err.find(c.Names), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("is not a valid band size"), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(CliTest, SizeOptionMustAgreeWithTheBandsOwnSize)
{
    const std::string described = Raw("described.raw", 1, 3, {1, 2, 3});
    const std::string bare = Raw("bare.raw", 3, 1, {4, 5, 6}, false);
    const std::string bitmap = Bmp("band.bmp", 1, 3, {1, 2, 3});
    struct TCase {
        std::vector<std::string> Args;
        std::string File;
    };
    const std::vector<TCase> cases = {
        {{"histogram", described, "--size", "3x1"}, described},
        {{"graytones", bitmap, "--size", "3x1"}, bitmap},
        // The band without a descriptor fits --size; the other one does not.
        {{"index", "--family", "landsat", "--band", "3=" + bare, "--band", "4=" + described, "--index", "ndvi",
          "--size", "3x1", "--output", Dir.File("out.raw")},
         described},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.File);
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("veridan-cli: " + c.File + ": ", 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("1 lines x 3 columns, but --size gives 3 lines x 1 columns"), std::string::npos)
            << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
    EXPECT_FALSE(TTempDir::Exists(Dir.File("out.raw")));

    // A size that agrees is no contradiction.
    for (const std::string& band : {described, bitmap}) {
        const TRun run = RunCli({"histogram", band, "--size", "1x3"});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, HistogramOf({{1, 1}, {2, 1}, {3, 1}}));
    }
}

// Opening a FIFO waits for a writer, and a device can hand out bytes without
// end: neither may be opened. Should the tool open one of these FIFOs all the
// same, the test lets it go on rather than hang, and says so.
TEST_F(CliTest, OnlyRegularFilesAreRead)
{
    auto fifo = [&](const std::string& name) {
        EXPECT_EQ(::mkfifo(Dir.File(name).c_str(), 0644), 0);
        return Dir.File(name);
    };
    const std::string fifoBand = fifo("fifo.raw");
    const std::string fifoBitmap = fifo("fifo.bmp");
    std::filesystem::create_directory(Dir.File("folder.raw"));
    const std::string fifoDescribed = Raw("fifodesc.raw", 1, 3, {1, 2, 3}, false);
    const std::string fifoDescriptor = fifo("fifodesc.txt");
    const std::string folderDescribed = Raw("folderdesc.raw", 1, 3, {1, 2, 3}, false);
    std::filesystem::create_directory(Dir.File("folderdesc.txt"));
    const std::string b3 = Raw("b3.raw", 1, 3, {1, 2, 3});

    struct TCase {
        std::vector<std::string> Args;
        std::string File;  // the file refused
        std::string Says;
    };
    const std::vector<TCase> cases = {
        {{"histogram", fifoBand, "--size", "1x3"}, fifoBand, "FIFO"},
        {{"histogram", fifoBitmap}, fifoBitmap, "FIFO"},
        {{"graytones", Dir.File("folder.raw"), "--size", "1x3"}, Dir.File("folder.raw"), "folder"},
        {{"histogram", "/dev/zero", "--size", "1x3"}, "/dev/zero", "device"},
        {{"histogram", fifoDescribed}, fifoDescriptor, "FIFO"},
        // --size stands in for a missing descriptor, not for one that is
        // something else altogether.
        {{"histogram", fifoDescribed, "--size", "1x3"}, fifoDescriptor, "FIFO"},
        {{"graytones", folderDescribed}, Dir.File("folderdesc.txt"), "folder"},
        {{"index", "--family", "landsat", "--band", "3=" + b3, "--band", "4=" + fifoBand, "--index", "ndvi",
          "--size", "1x3", "--output", Dir.File("out.raw")},
         fifoBand, "FIFO"},
    };
    const std::map<std::string, std::string> before = Snapshot(Dir.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args[0] + " refusing " + c.File);
        TRunOptions options;
        options.Fifos = {fifoBand, fifoBitmap, fifoDescriptor};
        const TRun run = RunCli(c.Args, options);
        EXPECT_FALSE(run.OpenedFifo) << "the tool opened a FIFO and would have waited on it";
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("veridan-cli: " + c.File + ": ", 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(Snapshot(Dir.Path()), before);
    }
}

// ---- What is written ----

// Compared as files, not as names: another spelling, a symbolic link or a
// hard link leads to the same bytes. Refused before anything is read or
// written, so the folder is left exactly as it was.
TEST_F(CliTest, AnOutputNeverReplacesAnInput)
{
    const std::string b3 = Raw("b3.raw", 1, 3, {30, 20, 10});
    const std::string b4 = Raw("b4.raw", 1, 3, {10, 20, 30});
    const std::string red = Bmp("red.bmp", 1, 3, {30, 20, 10});
    std::filesystem::create_directory(Dir.File("sub"));
    std::filesystem::create_symlink("b3.raw", Dir.File("link.raw"));
    std::filesystem::create_symlink("b3.txt", Dir.File("linkdesc.bmp"));
    std::filesystem::create_hard_link(b4, Dir.File("hard.raw"));
    std::filesystem::create_hard_link(Dir.File("b4.txt"), Dir.File("hard4.txt"));

    auto ndvi = [&](const std::string& red, const std::string& output) {
        return std::vector<std::string>{"index", "--family", "landsat", "--band", "3=" + red, "--band",
                                        "4=" + b4, "--index", "ndvi", "--output", output};
    };
    struct TCase {
        std::vector<std::string> Args;
        std::string Refused;  // the output file the line names
    };
    const std::vector<TCase> cases = {
        {ndvi(b3, b3), b3},
        {ndvi(b3, Dir.File("sub/../b3.raw")), Dir.File("sub/../b3.raw")},
        {ndvi(b3, Dir.File("link.raw")), Dir.File("link.raw")},
        {ndvi(b3, Dir.File("hard.raw")), Dir.File("hard.raw")},
        // The descriptor written beside the image would be an input's.
        {ndvi(b3, Dir.File("b3.dat")), Dir.File("b3.txt")},
        {ndvi(b3, Dir.File("hard4.raw")), Dir.File("hard4.txt")},
        {ndvi(b3, Dir.File("linkdesc.bmp")), Dir.File("linkdesc.bmp")},
        {ndvi(red, red), red},
        {{"histogram", b3, "--output", Dir.File("b3.txt")}, Dir.File("b3.txt")},
        {{"histogram", b3, "--output", Dir.File("link.raw")}, Dir.File("link.raw")},
    };
    const std::map<std::string, std::string> before = Snapshot(Dir.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.back());
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("veridan-cli: " + c.Refused, 0), 0u) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(Snapshot(Dir.Path()), before);
    }
}

// A folder, a FIFO or a device where an output (or the descriptor beside
// it) would go is left as it is: the run is refused before anything is read.
TEST_F(CliTest, OnlyRegularFilesAreReplaced)
{
    const std::string b3 = Raw("b3.raw", 1, 3, {30, 20, 10});
    const std::string b4 = Raw("b4.raw", 1, 3, {10, 20, 30});
    std::vector<std::string> fifos;
    for (const char* name : {"fifo.raw", "fifo.bmp", "fifopair.txt", "fifo.hist"}) {
        ASSERT_EQ(::mkfifo(Dir.File(name).c_str(), 0644), 0);
        fifos.push_back(Dir.File(name));
    }
    std::filesystem::create_directory(Dir.File("folderpair.txt"));
    // A device of our own, where the system lets us make one; /dev/null is
    // not put at stake.
    const bool device = ::mknod(Dir.File("device.raw").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    auto ndvi = [&](const std::string& output) {
        return std::vector<std::string>{"index", "--family", "landsat", "--band", "3=" + b3, "--band",
                                        "4=" + b4, "--index", "ndvi", "--output", Dir.File(output)};
    };
    struct TCase {
        std::vector<std::string> Args;
        std::string Refused;
    };
    std::vector<TCase> cases = {
        {ndvi("fifo.raw"), "fifo.raw"},
        {ndvi("fifo.bmp"), "fifo.bmp"},
        {ndvi("fifopair.raw"), "fifopair.txt"},
        {ndvi("folderpair.raw"), "folderpair.txt"},
        {{"histogram", b3, "--output", Dir.File("fifo.hist")}, "fifo.hist"},
    };
    if (device) cases.push_back({ndvi("device.raw"), "device.raw"});
    const std::map<std::string, std::string> before = Snapshot(Dir.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Refused);
        TRunOptions options;
        options.Fifos = fifos;
        const TRun run = RunCli(c.Args, options);
        EXPECT_FALSE(run.OpenedFifo);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(Dir.File(c.Refused)), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(Snapshot(Dir.Path()), before);
    }
}

// A symbolic link output is followed: the file it points at is replaced
// whole and keeps its permission bits, and the link stays a link.
TEST_F(CliTest, ASymbolicLinkOutputReplacesItsTarget)
{
    const std::string b3 = Raw("b3.raw", 1, 3, {30, 20, 10});
    const std::string b4 = Raw("b4.raw", 1, 3, {10, 20, 30});
    std::filesystem::create_directory(Dir.File("keep"));
    struct TTarget {
        const char* Link;
        const char* File;
        std::filesystem::perms Mode;
    };
    using std::filesystem::perms;
    const std::vector<TTarget> targets = {
        {"ndvi.raw", "keep/image.raw", perms::owner_read | perms::owner_write},
        {"ndvi.txt", "keep/image.txt", perms::owner_read | perms::owner_write | perms::group_read},
        {"hist", "keep/counts", perms::owner_read | perms::owner_write | perms::others_read},
    };
    for (const TTarget& t : targets) {
        Dir.Write(t.File, "old");
        std::filesystem::permissions(Dir.File(t.File), t.Mode);
        std::filesystem::create_symlink(t.File, Dir.File(t.Link));
    }
    Dir.Write("keep/image.txt", "1\n3\n1\n0\n255\n");

    TRun run = RunCli({"index", "--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4, "--index", "ndvi",
                       "--output", Dir.File("ndvi.raw")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    run = RunCli({"histogram", b3, "--output", Dir.File("hist")});
    ASSERT_EQ(run.Status, 0) << run.Err;

    EXPECT_EQ(TTempDir::Read(Dir.File("keep/image.raw")), std::string("\0\177\376", 3));
    EXPECT_EQ(TTempDir::Read(Dir.File("keep/image.txt")), "1\n3\n1\n0\n255\n");
    EXPECT_EQ(TTempDir::Read(Dir.File("keep/counts")), HistogramOf({{10, 1}, {20, 1}, {30, 1}}));
    for (const TTarget& t : targets) {
        SCOPED_TRACE(t.Link);
        EXPECT_TRUE(std::filesystem::is_symlink(Dir.File(t.Link)));
        EXPECT_EQ(std::filesystem::status(Dir.File(t.File)).permissions(), t.Mode);
    }
    const std::vector<std::string> kept = {"counts", "image.raw", "image.txt"};
    std::vector<std::string> inKeep;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.File("keep")))
        inKeep.push_back(entry.path().filename().string());
    std::sort(inKeep.begin(), inKeep.end());
    EXPECT_EQ(inKeep, kept);
}

// The file-size field of a bitmap holds 32 bits. A scene too large for it is
// refused before its bands are read: the band here claims 4 GB (a sparse
// file), which the tool may not even allocate.
TEST_F(CliTest, BitmapTooLargeForItsFormatIsRefusedBeforeAnyBandIsRead)
{
    constexpr int64_t Lines = 2, Columns = INT32_MAX;
    const std::string large = Dir.File("large.raw");
    {
        const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const bool sparse = ::ftruncate(fd, Lines * Columns) == 0;
        ::close(fd);
        if (!sparse) GTEST_SKIP() << "no sparse 4 GB file here";
    }
    Dir.Write("large.txt", std::to_string(Lines) + "\n" + std::to_string(Columns) + "\n");
    const std::string small = Raw("small.raw", 1, 3, {1, 2, 3});

    auto ndvi = [&](const std::string& nir, const std::string& output) {
        return std::vector<std::string>{"index", "--family", "landsat", "--band", "3=" + large, "--band",
                                        "4=" + nir, "--index", "ndvi", "--output", Dir.File(output)};
    };
    struct TCase {
        std::vector<std::string> Args;
        std::vector<std::string> Says;
    };
    const std::vector<TCase> cases = {
        {ndvi(large, "out.bmp"), {"veridan-cli: " + Dir.File("out.bmp") + ": ", "too large for a bitmap", "raw"}},
        {ndvi(small, "out.raw"), {"all bands must have one size"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.back());
        TRunOptions options;
        options.MemoryLimit = MemoryLimit();
        const TRun run = RunCli(c.Args, options);
        EXPECT_EQ(run.Status, 1);
        for (const std::string& part : c.Says) EXPECT_NE(run.Err.find(part), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
    EXPECT_FALSE(TTempDir::Exists(Dir.File("out.bmp")));
    EXPECT_FALSE(TTempDir::Exists(Dir.File("out.raw")));
}

// Run under a file-size limit with SIGXFSZ at its default action, which ends
// a process that does not ignore it: a write beyond the limit must fail like
// any other, with one line that tells what was not saved, and leave the older
// files exactly as they were.
TEST_F(CliTest, FailedWriteKeepsTheOldFiles)
{
    std::vector<uint8_t> red(40 * 40), nir(40 * 40);
    for (std::size_t p = 0; p < red.size(); ++p) {
        red[p] = static_cast<uint8_t>(p);
        nir[p] = static_cast<uint8_t>(p * 7);
    }
    const std::string b3 = Raw("b3.raw", 40, 40, red);
    const std::string b4 = Raw("b4.raw", 40, 40, nir);
    const std::string small3 = Raw("small3.raw", 1, 3, {30, 20, 10});
    const std::string small4 = Raw("small4.raw", 1, 3, {10, 20, 30});
    Dir.Write("out.raw", "old image");
    Dir.Write("out.txt", "5\n5\n1\n0\n255\n");
    Dir.Write("out.bmp", "old bitmap");
    Dir.Write("hist", "old counts");
    const std::vector<std::string> before = Dir.Entries();

    auto ndvi = [&](const std::string& red, const std::string& nir, const std::string& output) {
        return std::vector<std::string>{"index", "--family", "landsat", "--band", "3=" + red, "--band",
                                        "4=" + nir, "--index", "ndvi", "--output", Dir.File(output)};
    };
    struct TCase {
        std::vector<std::string> Args;
        rlim_t Limit;
        std::string Failed;  // the file the message names
    };
    const std::vector<TCase> cases = {
        // A 1600-byte image cannot be written whole.
        {ndvi(b3, b4, "out.raw"), 1000, "out.raw"},
        // A 3-byte image can, its 12-byte descriptor cannot: the image must
        // not be renamed over the old one all the same.
        {ndvi(small3, small4, "out.raw"), 8, "out.txt"},
        {ndvi(b3, b4, "out.bmp"), 1000, "out.bmp"},
        // 256 counts take about 512 bytes.
        {{"histogram", b3, "--output", Dir.File("hist")}, 300, "hist"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Failed + " under a limit of " + std::to_string(c.Limit) + " bytes");
        TRunOptions options;
        options.FileSizeLimit = c.Limit;
        const TRun run = RunCli(c.Args, options);
        EXPECT_EQ(run.Signal, 0);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find(c.Failed + ": cannot be written"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("nothing was saved"), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(Dir.Entries(), before);
    }
    EXPECT_EQ(TTempDir::Read(Dir.File("out.raw")), "old image");
    EXPECT_EQ(TTempDir::Read(Dir.File("out.txt")), "5\n5\n1\n0\n255\n");
    EXPECT_EQ(TTempDir::Read(Dir.File("out.bmp")), "old bitmap");
    EXPECT_EQ(TTempDir::Read(Dir.File("hist")), "old counts");
}

// True when the tool's temporary file for `image` holds bytes and every
// temporary file it made does. One still empty may have been made an instant
// ago, before the tool noted it for removal; one that holds bytes is being
// written, and the image's has not been renamed yet.
bool ImageBeingWritten(const std::string& folder, const std::string& image)
{
    bool written = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name[0] != '.') continue;
        if (entry.file_size() == 0) return false;
        if (name.rfind("." + image + ".", 0) == 0) written = true;
    }
    return written;
}

// Stops the tool while it writes `image` in `folder`. Each time a hidden file
// there is made or written, the tool is stopped and looked at; if it is not
// at that point yet, it goes on. False when it got through first.
bool StopWhileWriting(pid_t pid, int watch, const std::string& folder, const std::string& image)
{
    alignas(inotify_event) char events[4096];
    for (;;) {
        bool hidden = false;
        pollfd fd = {watch, POLLIN, 0};
        if (::poll(&fd, 1, 10) > 0) {
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && event->name[0] == '.') hidden = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (!hidden) {
            siginfo_t ended{};
            if (::waitid(P_PID, pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid) return false;
            continue;
        }
        ::kill(pid, SIGSTOP);
        siginfo_t state{};
        if (::waitid(P_PID, pid, &state, WSTOPPED | WEXITED | WNOWAIT) != 0 || state.si_code != CLD_STOPPED)
            return false;
        if (ImageBeingWritten(folder, image)) return true;
        ::kill(pid, SIGCONT);
    }
}

// Interrupted while it writes, the tool removes its temporary files and ends
// by the signal, as it would have without them; the older pair stays whole.
TEST_F(CliTest, InterruptedWriteLeavesNoTemporaryFile)
{
    // Large enough that writing the index, and flushing it to disk, leaves
    // the test time to stop the tool in between.
    constexpr int Lines = 2000, Columns = 3000;
    std::vector<uint8_t> red(Lines * Columns), nir(Lines * Columns);
    for (std::size_t p = 0; p < red.size(); ++p) {
        red[p] = static_cast<uint8_t>(p * 13);
        nir[p] = static_cast<uint8_t>(p * 7 + 1);
    }
    const std::string b3 = Raw("b3.raw", Lines, Columns, red);
    const std::string b4 = Raw("b4.raw", Lines, Columns, nir);
    const std::string folder = Dir.File("out");
    std::filesystem::create_directory(folder);
    auto oldPair = [&] {
        Dir.Write("out/ndvi.raw", "old image");
        Dir.Write("out/ndvi.txt", "5\n5\n1\n0\n255\n");
    };
    oldPair();
    // Names and the old pair's bytes, not a snapshot: a leftover temporary
    // file would fill a failure message with megabytes.
    auto leftAsItWas = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"ndvi.raw", "ndvi.txt"}));
        EXPECT_EQ(TTempDir::Read(folder + "/ndvi.raw"), "old image");
        EXPECT_EQ(TTempDir::Read(folder + "/ndvi.txt"), "5\n5\n1\n0\n255\n");
    };
    const std::vector<std::string> args = {"index", "--family", "landsat", "--band", "3=" + b3, "--band",
                                           "4=" + b4, "--index", "ndvi", "--output", folder + "/ndvi.raw"};

    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        bool caught = false;
        // A run that gets through before it is stopped proves nothing: it is
        // made again.
        for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
            const int watch = ::inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY), 0);
            TCliProcess tool(args);
            caught = StopWhileWriting(tool.Pid(), watch, folder, "ndvi.raw");
            ::close(watch);
            if (caught) ::kill(tool.Pid(), sig);
            ::kill(tool.Pid(), SIGCONT);
            const TRun run = tool.Wait();
            if (caught) {
                EXPECT_EQ(run.Signal, sig) << run.Err;
                leftAsItWas();
            } else {
                oldPair();
            }
        }
        EXPECT_TRUE(caught) << "the tool was never stopped while writing";
    }
}

TEST_F(CliTest, HelpAndVersion)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"index", "--help"}, {"histogram", "--help"}}) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, "");
        for (const char* part : {"veridan-cli index", "--family landsat|spot123|spot45|ikonos", "--band K=FILE",
                                 "bi|b|sbi|ci|rvi|ndvi|savi|dvi|ndwi|ndbi", "--coefficient", "--L", "--size",
                                 "veridan-cli histogram FILE", "veridan-cli graytones FILE", "--compress deflate|none",
                                 "Exit status"})
            EXPECT_NE(run.Out.find(part), std::string::npos) << part;
    }
    const TRun run = RunCli({"--version"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("veridan-cli ", 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, "");
}

}  // namespace

// ---- GeoTIFF bands and outputs ----

namespace {

// Where the test scenes lie: UTM zone 31N, 30 m pixels.
constexpr std::array<double, 6> UtmTransform{500000, 30, 0, 4600000, 0, -30};

std::string WktOfEpsg(int epsg)
{
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    char* wkt = nullptr;
    std::string text;
    if (OSRImportFromEPSG(srs, epsg) == OGRERR_NONE && OSRExportToWkt(srs, &wkt) == OGRERR_NONE) text = wkt;
    CPLFree(wkt);
    OSRDestroySpatialReference(srs);
    return text;
}

// A GeoTIFF made with GDAL: one entry of `bands` per band, pixels line by
// line; epsg 0 writes no georeferencing.
void WriteTiff(const std::string& path, int lines, int columns, GDALDataType type,
               const std::vector<std::vector<double>>& bands, int epsg = 32631,
               std::array<double, 6> transform = UtmTransform)
{
    gdal_access::RegisterDrivers();
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, lines,
                                 static_cast<int>(bands.size()), type, nullptr);
    ASSERT_NE(ds, nullptr) << path;
    if (epsg != 0) {
        EXPECT_EQ(GDALSetGeoTransform(ds, transform.data()), CE_None);
        EXPECT_EQ(GDALSetProjection(ds, WktOfEpsg(epsg).c_str()), CE_None);
    }
    for (std::size_t b = 0; b < bands.size(); ++b) {
        std::vector<double> pixels = bands[b];
        EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(ds, static_cast<int>(b) + 1), GF_Write, 0, 0, columns, lines,
                               pixels.data(), columns, lines, GDT_Float64, 0, 0),
                  CE_None);
    }
    GDALClose(ds);
}

std::vector<double> AsReals(const std::vector<uint8_t>& bytes)
{
    return std::vector<double>(bytes.begin(), bytes.end());
}

// What the tool wrote, read back with GDAL.
struct TTiffRead {
    int Lines = 0, Columns = 0;
    GDALDataType Type = GDT_Unknown;
    std::vector<double> Pixels;
    std::array<double, 6> Transform{};
    bool HasTransform = false;
    std::string Wkt;
    double Offset = 0, Scale = 1;
    int HasNoData = 0;
    double NoData = 0;
};

TTiffRead ReadTiff(const std::string& path)
{
    gdal_access::RegisterDrivers();
    TTiffRead read;
    GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
    EXPECT_NE(ds, nullptr) << path;
    if (!ds) return read;
    read.Columns = GDALGetRasterXSize(ds);
    read.Lines = GDALGetRasterYSize(ds);
    read.HasTransform = GDALGetGeoTransform(ds, read.Transform.data()) == CE_None;
    read.Wkt = GDALGetProjectionRef(ds);
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    read.Type = GDALGetRasterDataType(band);
    read.Offset = GDALGetRasterOffset(band, nullptr);
    read.Scale = GDALGetRasterScale(band, nullptr);
    read.NoData = GDALGetRasterNoDataValue(band, &read.HasNoData);
    read.Pixels.resize(static_cast<std::size_t>(read.Lines) * read.Columns);
    EXPECT_EQ(GDALRasterIO(band, GF_Read, 0, 0, read.Columns, read.Lines, read.Pixels.data(), read.Columns,
                           read.Lines, GDT_Float64, 0, 0),
              CE_None);
    GDALClose(ds);
    return read;
}

bool SameCrs(const std::string& wkt, int epsg)
{
    OGRSpatialReferenceH a = OSRNewSpatialReference(wkt.c_str());
    OGRSpatialReferenceH b = OSRNewSpatialReference(WktOfEpsg(epsg).c_str());
    const bool same = a && b && OSRIsSame(a, b);
    OSRDestroySpatialReference(a);
    OSRDestroySpatialReference(b);
    return same;
}

std::string RangeLine(const TScale& scale)
{
    char line[96];
    std::snprintf(line, sizeof line, "range %.17g %.17g\n", scale.RangeMin, scale.RangeMax);
    return line;
}

}  // namespace

// The seven scene bands as one seven-band georeferenced GeoTIFF, read band by
// band with FILE:N, give the gray tones of the same bands as raw files; the
// 8-bit GeoTIFF output holds those gray tones, lies where the input lies and
// maps each gray tone back to the lower bound of its index interval.
TEST_F(CliTest, GeoTiffBandsGiveTheGrayTonesOfRawBands)
{
    std::vector<std::vector<double>> scene;
    std::vector<std::string> raws(8);
    for (int k = 1; k <= 7; ++k) {
        scene.push_back(AsReals(ScenePixels(k)));
        raws[k] = Raw("band" + std::to_string(k) + ".raw", SceneLines, SceneColumns, ScenePixels(k));
    }
    const std::string tif = Dir.File("scene.TIF");
    WriteTiff(tif, SceneLines, SceneColumns, GDT_Byte, scene);

    struct TCase {
        const char* Index;
        int Code;
    };
    const std::vector<TCase> cases = {{"bi", idxBI}, {"sbi", idxSBI}, {"ci", idxCI}, {"ndvi", idxNDVI},
                                      {"savi", idxSAVI}, {"ndwi", idxNDWI}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        std::vector<std::string> fromTif = {"index", "--family", "landsat", "--index", c.Index};
        std::vector<std::string> fromRaw = fromTif;
        for (int k = 1; k <= 7; ++k) {
            fromTif.insert(fromTif.end(), {"--band", std::to_string(k) + "=" + tif + ":" + std::to_string(k)});
            fromRaw.insert(fromRaw.end(), {"--band", std::to_string(k) + "=" + raws[k]});
        }
        fromTif.insert(fromTif.end(), {"--output", Dir.File("index.tiff")});
        fromRaw.insert(fromRaw.end(), {"--output", Dir.File("index.raw")});
        const TRun tifRun = RunCli(fromTif);
        ASSERT_EQ(tifRun.Status, 0) << tifRun.Err;
        EXPECT_EQ(tifRun.Err, "");
        const TRun rawRun = RunCli(fromRaw);
        ASSERT_EQ(rawRun.Status, 0) << rawRun.Err;

        std::array<TByteRasterPtr, 8> band;
        TBandRasters rasters{};
        for (int k = 1; k <= 7; ++k) {
            band[k] = std::make_unique<TByteRaster>(SceneColumns, SceneLines);
            const std::vector<uint8_t> pixels = ScenePixels(k);
            std::copy(pixels.begin(), pixels.end(), band[k]->Data());
            rasters[k] = band[k].get();
        }
        TScale scale;
        ASSERT_TRUE(ComputeIndexImage(rasters, LandsatTM, c.Code, TIndexParams{}, nullptr, 1, &scale));
        EXPECT_EQ(tifRun.Out, RangeLine(scale));
        EXPECT_EQ(rawRun.Out, RangeLine(scale));

        const std::vector<uint8_t> gray = ReadRawOutput(Dir.File("index.raw"), SceneLines, SceneColumns);
        const TTiffRead written = ReadTiff(Dir.File("index.tiff"));
        EXPECT_EQ(written.Type, GDT_Byte);
        EXPECT_EQ(written.Pixels, AsReals(gray));
        EXPECT_TRUE(written.HasTransform);
        EXPECT_EQ(written.Transform, UtmTransform);
        EXPECT_TRUE(SameCrs(written.Wkt, 32631)) << written.Wkt;
        EXPECT_EQ(written.Offset, scale.RangeMin);
        EXPECT_EQ(written.Scale, scale.ScaleRange / 254.0);
        // Each pixel's value lies in the interval its gray tone stands for.
        for (int p = 0; p < SceneLines * SceneColumns; ++p) {
            int v[6] = {};
            const TIndexBands used = BandsOf(LandsatTM, c.Code);
            for (int k = 0; k < used.Count; ++k) v[k] = ScenePixels(used.Slot[k])[p];
            const double value = UnscaledValue(c.Code, v, TIndexParams{});
            EXPECT_LE(written.Offset + written.Scale * written.Pixels[p], value + 1e-12) << p;
        }
    }
}

// NDVI of red/NIR (30, 10), (20, 20), (0, 0), (10, 30): -0.5, 0, no value
// (zero denominator), 0.5. A raw red band beside a georeferenced NIR band is
// accepted, and the output lies where the NIR band lies.
TEST_F(CliTest, FloatOutputHoldsTheUnscaledValuesAndNaN)
{
    const std::string red = Raw("red.raw", 1, 4, {30, 20, 0, 10});
    const std::string nir = Dir.File("nir.tif");
    WriteTiff(nir, 1, 4, GDT_Byte, {{10, 20, 0, 30}}, 32631);
    const std::string out = Dir.File("ndvi.tif");
    const TRun run = RunCli({"index", "--family", "landsat", "--band", "3=" + red, "--band", "4=" + nir, "--index",
                             "ndvi", "--output", out, "--float"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The range of the values written, the pixel without one aside.
    EXPECT_EQ(run.Out, "range -0.5 0.5\n");
    const TTiffRead written = ReadTiff(out);
    EXPECT_EQ(written.Type, GDT_Float32);
    ASSERT_EQ(written.Pixels.size(), 4u);
    EXPECT_EQ(written.Pixels[0], -0.5);
    EXPECT_EQ(written.Pixels[1], 0.0);
    EXPECT_TRUE(std::isnan(written.Pixels[2]));
    EXPECT_EQ(written.Pixels[3], 0.5);
    EXPECT_TRUE(written.HasNoData);
    EXPECT_TRUE(std::isnan(written.NoData));
    EXPECT_EQ(written.Transform, UtmTransform);
    EXPECT_TRUE(SameCrs(written.Wkt, 32631));

    // Every index, every scene pixel: the index's own value as a Float32,
    // or NaN where it has none.
    std::vector<std::vector<double>> scene;
    for (int k = 1; k <= 7; ++k) scene.push_back(AsReals(ScenePixels(k)));
    const std::string tif = Dir.File("scene.tif");
    WriteTiff(tif, SceneLines, SceneColumns, GDT_Byte, scene, 0);
    for (const TIndexInfo& index : Indices()) {
        SCOPED_TRACE(index.Name);
        std::vector<std::string> args = {"index", "--family", "landsat", "--index", index.Name, "--float"};
        for (int k = 1; k <= 7; ++k) args.insert(args.end(), {"--band", std::to_string(k) + "=" + tif + ":" + std::to_string(k)});
        args.insert(args.end(), {"--output", out});
        const TRun each = RunCli(args);
        ASSERT_EQ(each.Status, 0) << each.Err;
        const TTiffRead values = ReadTiff(out);
        EXPECT_FALSE(values.HasTransform);
        const TIndexBands used = BandsOf(LandsatTM, index.Code);
        int undefined = 0;
        for (int p = 0; p < SceneLines * SceneColumns; ++p) {
            int v[6] = {};
            for (int k = 0; k < used.Count; ++k) v[k] = ScenePixels(used.Slot[k])[p];
            if (UndefinedValue(index.Code, v, TIndexParams{})) {
                ++undefined;
                EXPECT_TRUE(std::isnan(values.Pixels[p])) << p;
            } else {
                EXPECT_EQ(values.Pixels[p], static_cast<float>(IndexValue(index.Code, v, TIndexParams{}))) << p;
            }
        }
        // Pixel 0 is 0 in every band: exactly the indices with a denominator
        // have no value there.
        const bool hasDenominator = index.Code == idxCI || index.Code == idxRVI || index.Code == idxNDVI ||
                                    index.Code == idxNDWI || index.Code == idxNDBI;
        EXPECT_EQ(undefined, hasDenominator ? 1 : 0);
    }
}

// Histogram and gray-tone count of a band of a three-band GeoTIFF equal
// those of the same band as raw; the file alone, or a band it lacks, is a
// command-line error naming the count.
TEST_F(CliTest, BandsOfAMultiBandGeoTiff)
{
    const std::vector<std::vector<uint8_t>> bands = {{1, 2, 2, 3, 3, 3}, {7, 7, 7, 7, 9, 9}, {0, 255, 0, 255, 0, 1}};
    const std::string tif = Dir.File("three.tif");
    WriteTiff(tif, 2, 3, GDT_Byte, {AsReals(bands[0]), AsReals(bands[1]), AsReals(bands[2])});
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::string raw = Raw("b" + std::to_string(n) + ".raw", 2, 3, bands[n - 1]);
        const std::string named = tif + ":" + std::to_string(n);
        for (const char* command : {"histogram", "graytones"}) {
            const TRun fromTif = RunCli({command, named});
            ASSERT_EQ(fromTif.Status, 0) << fromTif.Err;
            EXPECT_EQ(fromTif.Out, RunCli({command, raw}).Out);
        }
    }
    EXPECT_EQ(RunCli({"histogram", tif + ":2"}).Out, HistogramOf({{7, 4}, {9, 2}}));
    // A file of one band is that band, named with its number or without.
    const std::string one = Dir.File("one.tif");
    WriteTiff(one, 2, 3, GDT_Byte, {AsReals(bands[1])});
    for (const std::string& name : {one, one + ":1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunCli({"histogram", name}).Out, HistogramOf({{7, 4}, {9, 2}}));
        EXPECT_EQ(RunCli({"graytones", name}).Out, " 2 gray tones in the Original Image \n");
    }

    struct TCase {
        std::vector<std::string> Args;
        std::string Says;
    };
    const std::string b3 = Dir.File("b3.raw");
    const std::vector<TCase> cases = {
        {{"histogram", tif}, tif + ": holds 3 bands; name one as " + tif + ":N"},
        {{"graytones", tif + ":4"}, tif + ":4: the file holds 3 bands"},
        {{"histogram", tif + ":0"}, "band numbers of a file start at 1"},
        {{"index", "--family", "landsat", "--band", "3=" + tif, "--band", "4=" + tif + ":2", "--index", "ndvi",
          "--output", Dir.File("o.tif")},
         tif + ": holds 3 bands"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Says);
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

// Refused before anything is written: bands of other types, bands that lie
// elsewhere, an output that is an input, --float without a GeoTIFF output.
TEST_F(CliTest, GeoTiffRefusals)
{
    const std::vector<double> pixels = {10, 20, 30};
    const std::string b3 = Dir.File("b3.tif"), b4 = Dir.File("b4.tif");
    WriteTiff(b3, 1, 3, GDT_Byte, {pixels});
    WriteTiff(b4, 1, 3, GDT_Byte, {pixels});
    const std::string wide = Dir.File("wide.tif"), word = Dir.File("word.tif"), real = Dir.File("real.tif"),
                      zone32 = Dir.File("zone32.tif"), moved = Dir.File("moved.tif"), bare = Dir.File("bare.tif");
    WriteTiff(word, 1, 3, GDT_Int32, {pixels});
    WriteTiff(real, 1, 3, GDT_Float64, {pixels});
    WriteTiff(zone32, 1, 3, GDT_Byte, {pixels}, 32632);
    std::array<double, 6> shifted = UtmTransform;
    shifted[0] += 30;
    WriteTiff(moved, 1, 3, GDT_Byte, {pixels}, 32631, shifted);
    WriteTiff(bare, 1, 3, GDT_Byte, {pixels}, 0);
    WriteTiff(wide, 1, 4, GDT_Byte, {{1, 2, 3, 4}});
    std::filesystem::create_hard_link(b3, Dir.File("hard.tif"));

    auto ndvi = [&](const std::string& red, const std::string& nir, const std::string& output) {
        return std::vector<std::string>{"index", "--family", "landsat", "--band", "3=" + red, "--band", "4=" + nir,
                                        "--index", "ndvi", "--output", output};
    };
    const std::string out = Dir.File("out.tif");
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Says;
    };
    std::vector<TCase> cases = {
        {ndvi(b3, word, out), 1,
         "veridan-cli: " + word + ": Int32 bands are not supported; Veridan reads 8-bit, 16-bit and 32-bit real bands"},
        {ndvi(real, b4, out), 1, "veridan-cli: " + real + ": Float64 bands are not supported"},
        {{"histogram", word}, 1, word + ": Int32 bands are not supported"},
        {ndvi(b3, zone32, out), 1, zone32 + ":1: lies at WGS 84 / UTM zone 32N"},
        {ndvi(b3, moved, out), 1, "origin (500030, 4600000)"},
        {ndvi(b3, wide, out), 1, wide + ": has 1 lines x 4 columns"},
        {ndvi(b3, b4, b3), 1, "veridan-cli: " + b3 + ": is the same file as the band " + b3},
        {ndvi(b3, b4, Dir.File("hard.tif")), 1, "is the same file as the band " + b3},
        {ndvi(b3, b4, Dir.File("sub/../b4.tif")), 1, "is the same file as the band " + b4},
        {{"histogram", b3, "--output", Dir.File("hard.tif")}, 1, "is the same file as the band " + b3},
        {ndvi(b3, Dir.File("missing.tif"), out), 1, "veridan-cli: " + Dir.File("missing.tif") + ": "},
        {ndvi(b3, b4, Dir.File("out.raw")), 2, "--float"},
        {ndvi(b3, b4, out), 2, "option --float takes no value"},
    };
    std::filesystem::create_directory(Dir.File("sub"));
    cases[cases.size() - 2].Args.push_back("--float");
    cases.back().Args.push_back("--float=yes");
    std::vector<std::string> compressRaw = ndvi(b3, b4, Dir.File("out.raw")), compressZip = ndvi(b3, b4, out);
    compressRaw.insert(compressRaw.end(), {"--compress", "none"});
    compressZip.insert(compressZip.end(), {"--compress", "zip"});
    cases.push_back({compressRaw, 2, "option --compress applies to a GeoTIFF"});
    cases.push_back({compressZip, 2, "unknown --compress \"zip\" (deflate or none)"});
    const std::map<std::string, std::string> before = Snapshot(Dir.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Says);
        const TRun run = RunCli(c.Args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Snapshot(Dir.Path()), before);
    }
    // Which band is refused names both grids; a band without georeferencing
    // is no contradiction.
    const TRun differs = RunCli(ndvi(b3, zone32, out));
    EXPECT_NE(differs.Err.find(b3 + ":1 lies at WGS 84 / UTM zone 31N"), std::string::npos) << differs.Err;
    const TRun mixed = RunCli(ndvi(bare, b4, out));
    ASSERT_EQ(mixed.Status, 0) << mixed.Err;
    EXPECT_EQ(ReadTiff(out).Transform, UtmTransform);
}

// DEFLATE by default, uncompressed with --compress none (any case), tiled
// either way, and the same gray tones or values in both.
TEST_F(CliTest, CompressChoosesHowAGeoTiffOutputIsStored)
{
    std::vector<double> red, nir;
    for (int p = 0; p < 300 * 280; ++p) {
        red.push_back((p * 7 + p / 300) % 256);
        nir.push_back(1 + (p * 13 + 5) % 255);
    }
    const std::string b3 = Dir.File("b3.tif"), b4 = Dir.File("b4.tif");
    WriteTiff(b3, 280, 300, GDT_Byte, {red});
    WriteTiff(b4, 280, 300, GDT_Byte, {nir});
    struct TStored {
        std::string Compression;
        int BlockColumns = 0, BlockLines = 0;
    };
    auto stored = [](const std::string& path) {
        TStored result;
        GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
        EXPECT_NE(ds, nullptr) << path;
        if (!ds) return result;
        if (const char* c = GDALGetMetadataItem(ds, "COMPRESSION", "IMAGE_STRUCTURE")) result.Compression = c;
        GDALGetBlockSize(GDALGetRasterBand(ds, 1), &result.BlockColumns, &result.BlockLines);
        GDALClose(ds);
        return result;
    };
    for (const bool asFloat : {false, true}) {
        SCOPED_TRACE(asFloat ? "float" : "gray tones");
        std::map<std::string, TTiffRead> written;
        for (const char* choice : {"", "none", "NONE", "deflate"}) {
            SCOPED_TRACE(choice);
            const std::string out = Dir.File(std::string("ndvi-") + choice + ".tif");
            std::vector<std::string> args = {"index", "--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4,
                                             "--index", "ndvi", "--output", out};
            if (*choice) args.insert(args.end(), {"--compress", choice});
            if (asFloat) args.push_back("--float");
            const TRun run = RunCli(args);
            ASSERT_EQ(run.Status, 0) << run.Err;
            const TStored how = stored(out);
            EXPECT_EQ(how.Compression, *choice == 'n' || *choice == 'N' ? "" : "DEFLATE");
            EXPECT_EQ(how.BlockColumns, 256);
            EXPECT_EQ(how.BlockLines, 256);
            written[choice] = ReadTiff(out);
        }
        for (const char* choice : {"none", "NONE", "deflate"}) {
            EXPECT_EQ(written[choice].Type, written[""].Type);
            EXPECT_EQ(written[choice].Transform, UtmTransform);
            // No NaN to compare here: the near infrared band is never 0.
            EXPECT_EQ(written[choice].Pixels, written[""].Pixels) << choice;
        }
    }
}

// GDAL looks for sidecar files by name (x.tif.aux.xml, x.tfw, x.tif.ovr, ...);
// a FIFO at one of them would block it forever. They are passed over as if
// absent, and the bands read.
TEST_F(CliTest, GeoTiffSidecarsThatAreNotRegularFilesArePassedOver)
{
    const std::string b3 = Dir.File("b3.tif"), b4 = Dir.File("b4.tif");
    WriteTiff(b3, 1, 4, GDT_Byte, {{30, 20, 0, 10}});
    WriteTiff(b4, 1, 4, GDT_Byte, {{10, 20, 0, 30}});
    TRunOptions options;
    for (const char* name :
         {"b3.tif.aux.xml", "b3.tif.aux", "b3.tfw", "b3.tif.msk", "b4.tif.ovr", "b4.IMD", "b4_MTL.txt"}) {
        ASSERT_EQ(::mkfifo(Dir.File(name).c_str(), 0644), 0) << name;
        options.Fifos.push_back(Dir.File(name));
    }
    const std::string out = Dir.File("ndvi.tif");
    const TRun index = RunCli(
        {"index", "--family", "landsat", "--band", "3=" + b3, "--band", "4=" + b4, "--index", "ndvi", "--output", out},
        options);
    EXPECT_FALSE(index.OpenedFifo) << "the tool opened a FIFO and would have waited on it";
    ASSERT_EQ(index.Status, 0) << index.Err;
    EXPECT_EQ(index.Out, "range -0.5 0.5\n");
    EXPECT_EQ(ReadTiff(out).Transform, UtmTransform);
    const TRun histogram = RunCli({"histogram", b3}, options);
    EXPECT_FALSE(histogram.OpenedFifo);
    EXPECT_EQ(histogram.Out, HistogramOf({{0, 1}, {10, 1}, {20, 1}, {30, 1}}));
}
