// The band window on an 8000 x 8000 band.
//
// Loading and showing (read the raw file, make the gray image and the display
// bitmap, paint once) is reported as a ratio to the plainest way of getting
// the same file into memory: one fread into a fresh buffer.
//
// One paint of the window at 1:1 and one at 20:1 (after a zoom click) are
// reported as ratios to the same paint on a 500 x 500 band: a paint samples
// only the visible part of the bitmap, so its cost must not follow the image
// size (target: below 1.5).
#include "Imagewindow.h"
#include "Rawband.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int32_t LargeSide = 8000;
constexpr int32_t SmallSide = 500;

std::string Folder;

std::string BandPath(int32_t side) { return Folder + "/band" + std::to_string(side) + ".raw"; }

// A band of pseudo-random gray tones, written once.
void WriteBand(int32_t side)
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(side) * side);
    uint64_t state = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(side);
    for (uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = static_cast<uint8_t>(state >> 24);
    }
    FILE* f = std::fopen(BandPath(side).c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", BandPath(side).c_str());
        std::exit(1);
    }
    std::fclose(f);
}

std::map<std::string, double>& Seconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Counts the paint events the band window's paint box receives, to make sure
// every timed paint really drew.
class TPaintCounter : public QObject {
public:
    long Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};
TPaintCounter* PaintCounter = nullptr;

// The band window, in an MDI area of the main frame's size: the view alone,
// as the program shows it, without the program around it.
TImageForm* View = nullptr;

template <typename Fn>
void Timed(benchmark::State& state, const std::string& name, Fn&& fn)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Seconds()[name] = total / static_cast<double>(state.iterations());
}

void BM_ReadPlain(benchmark::State& state)
{
    const std::string path = BandPath(LargeSide);
    const std::size_t size = static_cast<std::size_t>(LargeSide) * LargeSide;
    Timed(state, "read", [&] {
        std::vector<uint8_t> buffer(size);
        FILE* f = std::fopen(path.c_str(), "rb");
        const std::size_t got = f ? std::fread(buffer.data(), 1, size, f) : 0;
        if (f) std::fclose(f);
        benchmark::DoNotOptimize(buffer.data());
        if (got != size) state.SkipWithError("short read");
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_LoadAndShow(benchmark::State& state)
{
    const std::string path = BandPath(LargeSide);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TByteRasterPtr raster = ReadRawBand(path, LargeSide, LargeSide);
        if (!raster) {
            state.SkipWithError("cannot read the band");
            return;
        }
        std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*raster);
        ShowImage(View, image.get());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // Releasing the band is not part of loading the next one.
        raster.reset();
        image.reset();
        View->DisplayBitmap.reset();
        state.ResumeTiming();
    }
    Seconds()["load"] = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * LargeSide * LargeSide);
}

// The band window showing a band of side x side, at 1:1 or zoomed to 20:1 on
// the band's centre.
void Prepare(int32_t side, bool twentyToOne)
{
    static std::map<int32_t, std::unique_ptr<TGrayImage>> images;
    auto& image = images[side];
    if (!image) {
        TByteRasterPtr raster = ReadRawBand(BandPath(side), side, side);
        image = TGrayImage::FromRaster(*raster);
    }
    ShowImage(View, image.get());
    if (twentyToOne) {
        View->ZoomFactor = 19;
        View->PaintBoxMouseDown(Qt::LeftButton, 19 * (side / 2), 19 * (side / 2));
    }
    QCoreApplication::processEvents();
}

void BM_Paint(benchmark::State& state, int32_t side, bool twentyToOne)
{
    Prepare(side, twentyToOne);
    if (twentyToOne && View->ZoomFactor != 20) {
        state.SkipWithError("the zoom click did not reach 20:1");
        return;
    }
    const std::string name = std::string(twentyToOne ? "paint 20:1 " : "paint 1:1 ") + std::to_string(side);
    const long before = PaintCounter->Paints;
    Timed(state, name, [] { PaintImage(View); });
    if (PaintCounter->Paints - before < static_cast<long>(state.iterations()))
        state.SkipWithError("a paint did not reach the paint box");
    state.counters["viewport_px"] = View->PaintBox->width() * View->PaintBox->height();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    char folder[] = "/tmp/veridan-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    Folder = folder;
    WriteBand(LargeSide);
    WriteBand(SmallSide);

    QMdiArea area;
    area.resize(817, 560);
    View = new TImageForm(&area);
    area.show();
    View->SetZoomMode(true);
    PaintCounter = new TPaintCounter;
    View->PaintBox->installEventFilter(PaintCounter);
    QCoreApplication::processEvents();

    benchmark::RegisterBenchmark("read/plain_fread", BM_ReadPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("load/read_image_bitmap_show", BM_LoadAndShow)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (bool zoom : {false, true})
        for (int32_t side : {SmallSide, LargeSide})
            benchmark::RegisterBenchmark(
                (std::string(zoom ? "paint/20to1/" : "paint/1to1/") + std::to_string(side)).c_str(),
                [side, zoom](benchmark::State& s) { BM_Paint(s, side, zoom); })
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto ratio = [](const char* what, const std::string& a, const std::string& b, double target) {
        const auto x = Seconds().find(a), y = Seconds().find(b);
        if (x == Seconds().end() || y == Seconds().end() || y->second <= 0) return;
        const double r = x->second / y->second;
        if (target > 0)
            std::printf("%-34s %10.3f ms %10.3f ms %8.2f %8.1f %s\n", what, x->second * 1e3, y->second * 1e3, r, target,
                        r < target ? "ok" : "OVER TARGET");
        else
            std::printf("%-34s %10.3f ms %10.3f ms %8.2f %8s\n", what, x->second * 1e3, y->second * 1e3, r, "-");
    };
    std::printf("\n%-34s %13s %13s %8s %8s\n", "measure", "time", "baseline", "ratio", "target");
    ratio("load+show 8000x8000 / fread", "load", "read", 0);
    ratio("paint 1:1 8000x8000 / 500x500", "paint 1:1 8000", "paint 1:1 500", 1.5);
    ratio("paint 20:1 8000x8000 / 500x500", "paint 20:1 8000", "paint 20:1 500", 1.5);
    std::printf("(window %d x %d, paint box %d x %d)\n", View->SubWindow()->width(),
                View->SubWindow()->height(), View->PaintBox->width(), View->PaintBox->height());

    View->PaintBox->removeEventFilter(PaintCounter);
    delete PaintCounter;
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
    return 0;
}
