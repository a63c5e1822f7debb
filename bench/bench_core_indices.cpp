// Index computation on a whole 8000 x 8000 scene against the cheapest loop
// that touches the same bands: read them, write one byte per pixel. Each index
// reports its time as a ratio to that loop ("x_baseline"), and a summary with
// the peak memory the computation takes beyond its inputs follows the run.
#include "Indexmath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

// ---- Allocation accounting: live bytes and their peak ----------------------

// Every operator new below takes its memory from malloc, so releasing it with
// free is the matching call; GCC cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<int64_t> LiveBytes{0};
std::atomic<int64_t> PeakBytes{0};

void* Counted(void* p)
{
    if (!p) throw std::bad_alloc();
    const int64_t now = LiveBytes += static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = PeakBytes.load();
    while (now > peak && !PeakBytes.compare_exchange_weak(peak, now)) {}
    return p;
}
void Uncounted(void* p)
{
    if (!p) return;
    LiveBytes -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }

namespace {

constexpr int32_t SceneColumns = 8000;
constexpr int32_t SceneLines = 8000;

// Landsat TM bands 1 to 5 and 7 of random gray tones, made once.
struct TScene {
    std::array<TByteRasterPtr, MaxBandSlots> BandRaster;  // by slot
    TBandRasters Rasters{};
};

const TScene& Scene()
{
    static const std::unique_ptr<TScene> set = [] {
        auto s = std::make_unique<TScene>();
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (int slot : {1, 2, 3, 4, 5, 7}) {
            auto band = std::make_unique<TByteRaster>(SceneColumns, SceneLines);
            uint8_t* p = band->Data();
            for (std::size_t i = 0; i < band->Size(); ++i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                p[i] = static_cast<uint8_t>(state >> 24);
            }
            s->Rasters[slot] = band.get();
            s->BandRaster[slot] = std::move(band);
        }
        return s;
    }();
    return *set;
}

// Seconds of the fastest iteration of each benchmark, to form the ratios: the
// build machines are shared, and the fastest run is the one least disturbed
// by its neighbours, for the baseline and the index alike.
std::map<std::string, double>& Seconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

struct TIndexCase {
    const char* Name;
    int Code;
    std::vector<int> Slots;  // what the baseline reads
    double Target;
};

const TIndexCase Cases[] = {
    {"NDVI", idxNDVI, {3, 4}, 3.0},
    {"SAVI", idxSAVI, {3, 4}, 3.0},
    {"SBI", idxSBI, {2, 3, 4}, 3.0},
    {"BI", idxBI, {1, 2, 3, 4, 5, 7}, 6.0},
};

// The plain loop: a fresh result of the scene's size (as the index computation
// makes one too), every input byte read once, one byte written per pixel.
TByteRasterPtr Baseline(const std::vector<int>& slots)
{
    const TScene& set = Scene();
    auto out = std::make_unique<TByteRaster>(SceneColumns, SceneLines);
    const uint8_t* in[6] = {};
    for (std::size_t k = 0; k < slots.size(); ++k) in[k] = set.BandRaster[slots[k]]->Data();
    uint8_t* o = out->Data();
    const std::size_t n = out->Size();
    switch (slots.size()) {
    case 2:
        for (std::size_t p = 0; p < n; ++p) o[p] = in[0][p] ^ in[1][p];
        break;
    case 3:
        for (std::size_t p = 0; p < n; ++p) o[p] = in[0][p] ^ in[1][p] ^ in[2][p];
        break;
    default:
        for (std::size_t p = 0; p < n; ++p) o[p] = in[0][p] ^ in[1][p] ^ in[2][p] ^ in[3][p] ^ in[4][p] ^ in[5][p];
        break;
    }
    return out;
}

TIndexParams Params()
{
    TIndexParams params;
    params.Coefficient = 0.801;
    params.LFactor = 0.5;
    return params;
}

template <typename Fn>
void Timed(benchmark::State& state, const std::string& name, Fn&& fn)
{
    double fastest = 1e30;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TByteRasterPtr out = fn();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(out->Data());
        state.PauseTiming();
        out.reset();  // releasing 64 MB is not part of either computation
        state.ResumeTiming();
    }
    Seconds()[name] = fastest;
    state.SetBytesProcessed(int64_t(state.iterations()) * SceneColumns * SceneLines);
}

void BM_Baseline(benchmark::State& state, const TIndexCase* c)
{
    Scene();
    Timed(state, std::string("baseline ") + c->Name, [c] { return Baseline(c->Slots); });
}

void BM_Index(benchmark::State& state, const TIndexCase* c)
{
    const TBandRasters& bands = Scene().Rasters;
    const TIndexParams params = Params();
    Timed(state, c->Name, [&] { return ComputeIndexImage(bands, LandsatTM, c->Code, params); });
    const auto base = Seconds().find(std::string("baseline ") + c->Name);
    if (base != Seconds().end() && base->second > 0) state.counters["x_baseline"] = Seconds()[c->Name] / base->second;
}

// Bytes allocated beyond what was live before the call, at the call's peak,
// the returned image included.
double PeakExtraMegabytes(int code)
{
    const TIndexParams params = Params();
    const int64_t before = LiveBytes.load();
    PeakBytes = before;
    TByteRasterPtr out = ComputeIndexImage(Scene().Rasters, LandsatTM, code, params);
    const int64_t peak = PeakBytes.load();
    return static_cast<double>(peak - before) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv)
{
    for (const TIndexCase& c : Cases) {
        benchmark::RegisterBenchmark((std::string("baseline/") + c.Name).c_str(), BM_Baseline, &c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("index/") + c.Name).c_str(), BM_Index, &c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nfastest iteration of each, default threads\n");
    std::printf("%-6s %12s %12s %8s %8s %16s\n", "index", "index ms", "baseline ms", "ratio", "target",
                "peak extra MiB");
    for (const TIndexCase& c : Cases) {
        const auto index = Seconds().find(c.Name);
        const auto base = Seconds().find(std::string("baseline ") + c.Name);
        if (index == Seconds().end() || base == Seconds().end()) continue;
        const double ratio = index->second / base->second;
        std::printf("%-6s %12.1f %12.1f %8.2f %8.1f %16.2f %s\n", c.Name, index->second * 1e3, base->second * 1e3,
                    ratio, c.Target, PeakExtraMegabytes(c.Code), ratio <= c.Target ? "ok" : "OVER TARGET");
    }
    std::printf("(output image %d x %d = %.2f MiB; threads: %u)\n", SceneColumns, SceneLines,
                SceneColumns * double(SceneLines) / (1024.0 * 1024.0), std::thread::hardware_concurrency());
    return 0;
}
