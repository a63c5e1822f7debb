#include "Indexmath.h"

#include "Indexvalues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The largest sum of three squared bytes, 3 x 255 x 255.
constexpr int32_t MaxSumOfSquares = 195075;

constexpr int PairCount = 65536;

inline void Visit(TScale& scale, double v)
{
    if (scale.RangeMin > v) scale.RangeMin = v;
    if (scale.RangeMax < v) scale.RangeMax = v;
}

// Extremes gathered apart over parts of an image, each part starting from the
// same 1000000 and 0, merge into those of one visit of every pixel; a part
// with no pixel adds nothing.
inline void MergeExtremes(TScale& scale, const TScale& part)
{
    if (scale.RangeMin > part.RangeMin) scale.RangeMin = part.RangeMin;
    if (scale.RangeMax < part.RangeMax) scale.RangeMax = part.RangeMax;
}

// Runs fn(worker, firstPixel, endPixel) over all lines, in runs of whole
// lines that the workers take in turn until none is left; worker 0 is the
// calling thread. Taking runs instead of one fixed share each keeps a worker
// that the system pauses (a desktop shares its cores with other programs)
// from holding up the others. Each worker gathers into state of its own, and
// what it gathers (pairs present, extremes) does not depend on which runs it
// got. A thread that cannot be started leaves its runs to the others.
template <typename Fn>
void ForEachBlock(int64_t lines, int64_t columns, unsigned workers, const Fn& fn)
{
    // Small images get runs of a line or two, so that every worker has some.
    constexpr int64_t PixelsPerRun = 256 * 1024;
    const int64_t runLines = std::max<int64_t>(
        1, std::min<int64_t>(lines / (4 * int64_t(workers)), PixelsPerRun / std::max<int64_t>(columns, 1)));
    std::atomic<int64_t> nextLine{0};
    auto work = [&](unsigned w) {
        for (;;) {
            const int64_t line = nextLine.fetch_add(runLines);
            if (line >= lines) return;
            fn(w, line * columns, std::min(line + runLines, lines) * columns);
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (unsigned w = 1; w < workers; ++w) {
        try {
            pool.emplace_back(work, w);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (auto& t : pool) t.join();
}

// Each worker has a 64 KB table of its own in the two-band passes; past a few
// hundred workers the memory bus, not the cores, sets the pace anyway.
constexpr unsigned MaxWorkers = 256;

unsigned WorkerCount(unsigned threads, int64_t lines)
{
    if (threads == 0) threads = std::thread::hardware_concurrency();
    threads = std::clamp(threads, 1u, MaxWorkers);
    if (lines > 0 && threads > lines) threads = static_cast<unsigned>(lines);
    return threads;
}

// The pixel loops are plain functions of their own: their pointers are then
// locals, which a byte store cannot alias, so the compiler keeps them in
// registers instead of reloading them after every store.

void MarkPairs(const uint8_t* a, const uint8_t* b, uint8_t* seen, int64_t first, int64_t end)
{
    for (int64_t p = first; p < end; ++p) seen[(a[p] << 8) | b[p]] = 1;
}

void LookUpPairs(const uint8_t* a, const uint8_t* b, const uint8_t* gray, uint8_t* out, int64_t first, int64_t end)
{
    for (int64_t p = first; p < end; ++p) out[p] = gray[(a[p] << 8) | b[p]];
}

// Sixteen pixels at a time in the compiler's generic vectors: the squares in
// 16 bits (255 * 255 fits), their sum and the extremes in 32. The compiler
// does not vectorize the plain loop at our optimization level, and this pass
// would otherwise cost as much as the look-up pass.
typedef uint8_t TBytes16 __attribute__((vector_size(16)));
typedef uint16_t TWords16 __attribute__((vector_size(32)));
typedef int32_t TInts16 __attribute__((vector_size(64)));

void SumOfSquaresRange(const uint8_t* g, const uint8_t* r, const uint8_t* n, int64_t first, int64_t end, int32_t& low,
                       int32_t& high)
{
    TInts16 lo, hi;
    for (int k = 0; k < 16; ++k) {
        lo[k] = low;
        hi[k] = high;
    }
    int64_t p = first;
    for (; p + 16 <= end; p += 16) {
        TBytes16 gb, rb, nb;
        std::memcpy(&gb, g + p, sizeof gb);
        std::memcpy(&rb, r + p, sizeof rb);
        std::memcpy(&nb, n + p, sizeof nb);
        const TWords16 gw = __builtin_convertvector(gb, TWords16);
        const TWords16 rw = __builtin_convertvector(rb, TWords16);
        const TWords16 nw = __builtin_convertvector(nb, TWords16);
        const TInts16 sum = __builtin_convertvector(gw * gw, TInts16) + __builtin_convertvector(rw * rw, TInts16) +
                            __builtin_convertvector(nw * nw, TInts16);
        lo = sum < lo ? sum : lo;
        hi = sum > hi ? sum : hi;
    }
    int32_t l = low, h = high;
    for (int k = 0; k < 16; ++k) {
        l = std::min(l, lo[k]);
        h = std::max(h, hi[k]);
    }
    for (; p < end; ++p) {
        const int32_t sum = g[p] * g[p] + r[p] * r[p] + n[p] * n[p];
        l = std::min(l, sum);
        h = std::max(h, sum);
    }
    low = l;
    high = h;
}

void LookUpSumOfSquares(const uint8_t* g, const uint8_t* r, const uint8_t* n, const uint8_t* gray, uint8_t* out,
                        int64_t first, int64_t end)
{
    for (int64_t p = first; p < end; ++p) out[p] = gray[g[p] * g[p] + r[p] * r[p] + n[p] * n[p]];
}

// Every two-band index is a function of the byte pair alone: its 65536 values
// are computed once, the pairs the image holds are marked, the range is taken
// over those, and the second pass is a table look-up per pixel.
TScale PairIndex(const uint8_t* a, const uint8_t* b, uint8_t* out, int64_t lines, int64_t columns,
                 unsigned workers, int code, const TIndexParams& params)
{
    std::vector<uint8_t> seen(static_cast<std::size_t>(workers) * PairCount, 0);
    ForEachBlock(lines, columns, workers, [&seen, a, b](unsigned w, int64_t first, int64_t end) {
        MarkPairs(a, b, seen.data() + static_cast<std::size_t>(w) * PairCount, first, end);
    });

    TScale scale;
    std::vector<double> value(PairCount);
    for (int key = 0; key < PairCount; ++key) {
        const int v[6] = {key >> 8, key & 255, 0, 0, 0, 0};
        value[key] = UnscaledValue(code, v, params);
        bool present = false;
        for (unsigned w = 0; w < workers && !present; ++w) present = seen[static_cast<std::size_t>(w) * PairCount + key] != 0;
        if (present) Visit(scale, value[key]);
    }
    FinishScale(scale, code);

    std::vector<uint8_t> gray(PairCount);
    for (int key = 0; key < PairCount; ++key) gray[key] = GrayTone(value[key], scale);

    ForEachBlock(lines, columns, workers, [&gray, a, b, out](unsigned, int64_t first, int64_t end) {
        LookUpPairs(a, b, gray.data(), out, first, end);
    });
    return scale;
}

// The value depends on the pixel through its sum of squares only, and grows
// with it: the first pass only needs the smallest and largest sum.
TScale SumOfSquaresIndex(const uint8_t* g, const uint8_t* r, const uint8_t* n, uint8_t* out, int64_t lines,
                         int64_t columns, unsigned workers, const TIndexInfo& index)
{
    std::vector<int32_t> low(workers, MaxSumOfSquares + 1), high(workers, -1);
    ForEachBlock(lines, columns, workers, [&low, &high, g, r, n](unsigned w, int64_t first, int64_t end) {
        SumOfSquaresRange(g, r, n, first, end, low[w], high[w]);
    });
    const int32_t lo = *std::min_element(low.begin(), low.end());
    const int32_t hi = *std::max_element(high.begin(), high.end());
    if (hi < 0) return {};  // no pixel at all

    TScale scale;
    Visit(scale, index.ValueOfSumOfSquares(lo));
    Visit(scale, index.ValueOfSumOfSquares(hi));
    FinishScale(scale, index.Code);

    std::vector<uint8_t> gray(MaxSumOfSquares + 1, 0);
    for (int32_t s = lo; s <= hi; ++s) gray[s] = GrayTone(index.ValueOfSumOfSquares(s), scale);

    ForEachBlock(lines, columns, workers, [&gray, g, r, n, out](unsigned, int64_t first, int64_t end) {
        LookUpSumOfSquares(g, r, n, gray.data(), out, first, end);
    });
    return scale;
}

// Six bands give no table small enough; each band's term is looked up (the
// formula's own value with the other bands at 0, so the same product) and the
// terms are summed in the formula's order. Fewer bands than six read the
// first band again for a term of 0, which leaves every sum as it is.
struct TTermTables {
    double Term[6][256];
};

inline double SumOfTermsAt(const TTermTables& t, const uint8_t* const b[6], int64_t p)
{
    return t.Term[0][b[0][p]] + t.Term[1][b[1][p]] + t.Term[2][b[2][p]] + t.Term[3][b[3][p]] +
           t.Term[4][b[4][p]] + t.Term[5][b[5][p]];
}

void SumOfTermsRange(const TTermTables& terms, const uint8_t* const band[6], int64_t first, int64_t end,
                     TScale& scale)
{
    const uint8_t* const b[6] = {band[0], band[1], band[2], band[3], band[4], band[5]};
    // Four running extremes, each over every fourth pixel: with one, each
    // comparison would wait for the one before and set the pace of the pass.
    TScale s[4] = {scale, scale, scale, scale};
    int64_t p = first;
    for (; p + 4 <= end; p += 4) {
        Visit(s[0], SumOfTermsAt(terms, b, p));
        Visit(s[1], SumOfTermsAt(terms, b, p + 1));
        Visit(s[2], SumOfTermsAt(terms, b, p + 2));
        Visit(s[3], SumOfTermsAt(terms, b, p + 3));
    }
    for (; p < end; ++p) Visit(s[0], SumOfTermsAt(terms, b, p));
    for (const TScale& part : s) MergeExtremes(scale, part);
}

void ScaleSumOfTerms(const TTermTables& terms, const uint8_t* const band[6], double rangeMin, double scaleRange,
                     uint8_t* out, int64_t first, int64_t end)
{
    const uint8_t* const b[6] = {band[0], band[1], band[2], band[3], band[4], band[5]};
    // A byte store may alias the term table; a copy on this stack it cannot.
    const TTermTables t = terms;
    for (int64_t p = first; p < end; ++p) out[p] = ScaledGray(SumOfTermsAt(t, b, p), rangeMin, scaleRange);
}

TScale SumOfTermsIndex(const uint8_t* const given[6], uint8_t* out, int64_t lines, int64_t columns,
                       unsigned workers, const TIndexInfo& index, const TIndexParams& params)
{
    auto terms = std::make_unique<TTermTables>();
    const uint8_t* band[6];
    for (int k = 0; k < 6; ++k) {
        const bool used = k < index.RoleCount;
        band[k] = used ? given[k] : given[0];
        for (int v = 0; v < 256; ++v) {
            int alone[6] = {0, 0, 0, 0, 0, 0};
            alone[k] = v;
            terms->Term[k][v] = used ? UnscaledValue(index.Code, alone, params) : 0.0;
        }
    }
    const TTermTables& t = *terms;

    std::vector<TScale> part(workers);
    ForEachBlock(lines, columns, workers, [&part, &t, band](unsigned w, int64_t first, int64_t end) {
        SumOfTermsRange(t, band, first, end, part[w]);
    });
    TScale scale;
    for (const TScale& s : part) MergeExtremes(scale, s);
    FinishScale(scale, index.Code);
    if (scale.ScaleRange == 0.0) return scale;  // every gray tone is 0, as made

    const double rangeMin = scale.RangeMin, scaleRange = scale.ScaleRange;
    ForEachBlock(lines, columns, workers, [&t, band, out, rangeMin, scaleRange](unsigned, int64_t first, int64_t end) {
        ScaleSumOfTerms(t, band, rangeMin, scaleRange, out, first, end);
    });
    return scale;
}

}  // namespace

double UnscaledValue(int code, const int v[6], const TIndexParams& params)
{
    const TIndexInfo* index = IndexInfoOf(code);
    if (!index) return 0.0;
    double b[6];
    for (int k = 0; k < 6; ++k) b[k] = std::clamp(v[k], 0, 255);
    const double value = index->Formula(b, params);
    // A huge or negative parameter can overflow or meet 0/0; such a pixel
    // counts as 0 so that the range and every gray tone stay defined.
    return std::isfinite(value) ? value : 0.0;
}

void FinishScale(TScale& scale, int code)
{
    scale.ScaleRange = scale.RangeMax - scale.RangeMin;
    const TIndexInfo* index = IndexInfoOf(code);
    if (index && index->Range == TRangeRule::WidenedByMin)
        scale.ScaleRange = std::fabs(scale.RangeMin) + (scale.RangeMax - scale.RangeMin);
}

namespace {

// The bands an index reads, checked: the data of each in formula order and
// the first one (whose size is the result's), or the reason they cannot be
// used.
struct TIndexInput {
    const TIndexInfo* Index = nullptr;
    TIndexBands Bands;
    const uint8_t* Data[6] = {};
    const TByteRaster* First = nullptr;
    std::string Problem;
};

TIndexInput GatherBands(const TBandRasters& rasters, int32_t family, int code)
{
    TIndexInput in;
    in.Index = IndexInfoOf(code);
    if (!in.Index) {
        in.Problem = "unknown index code " + std::to_string(code);
        return in;
    }
    in.Bands = BandsOf(family, code);
    if (in.Bands.Count == 0) {
        in.Problem = "satellite family " + std::to_string(family) + " has no bands for index " + std::to_string(code);
        return in;
    }
    for (int k = 0; k < in.Bands.Count; ++k) {
        const int slot = in.Bands.Slot[k];
        const TByteRaster* band = rasters[slot];
        if (!band) {
            in.Problem = "band " + std::to_string(slot) + " is not loaded";
            return in;
        }
        if (!in.First) {
            in.First = band;
        } else if (band->Columns() != in.First->Columns() || band->Lines() != in.First->Lines()) {
            in.Problem = "band " + std::to_string(slot) + " is " + std::to_string(band->Columns()) + " x " +
                         std::to_string(band->Lines()) + ", band " + std::to_string(in.Bands.Slot[0]) + " is " +
                         std::to_string(in.First->Columns()) + " x " + std::to_string(in.First->Lines());
            return in;
        }
        in.Data[k] = band->Data();
    }
    return in;
}

}  // namespace

TByteRasterPtr ComputeIndexImage(const TBandRasters& rasters, int32_t family, int code, const TIndexParams& params,
                                 std::string* why, unsigned threads, TScale* scaleOut)
{
    auto fail = [why](std::string reason) -> TByteRasterPtr {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    const TIndexInput in = GatherBands(rasters, family, code);
    if (!in.Problem.empty()) return fail(in.Problem);
    const TIndexInfo* index = in.Index;
    const TIndexBands& bands = in.Bands;
    const uint8_t* const* data = in.Data;
    const TByteRaster* first = in.First;
    const int64_t columns = first->Columns(), lines = first->Lines();

    try {
        auto out = std::make_unique<TByteRaster>(first->Columns(), first->Lines());
        if (columns <= 0 || lines <= 0) return out;
        const unsigned workers = WorkerCount(threads, lines);
        TScale scale;
        switch (index->Pass) {
        case TIndexPass::SumOfTerms:
            scale = SumOfTermsIndex(data, out->Data(), lines, columns, workers, *index, params);
            break;
        case TIndexPass::SumOfSquares:
            if (bands.Count != 3 || !index->ValueOfSumOfSquares)
                return fail("index " + std::string(index->Name) + " is not a function of three squares");
            scale = SumOfSquaresIndex(data[0], data[1], data[2], out->Data(), lines, columns, workers, *index);
            break;
        case TIndexPass::BytePair:
            if (bands.Count != 2) return fail("index " + std::string(index->Name) + " does not read two bands");
            scale = PairIndex(data[0], data[1], out->Data(), lines, columns, workers, code, params);
            break;
        }
        if (scaleOut) *scaleOut = scale;
        return out;
    } catch (const std::bad_alloc&) {
        return fail("not enough memory for the index image");
    } catch (const std::exception&) {
        return fail("the index image cannot be made in this size");
    }
}

bool UndefinedValue(int code, const int v[6], const TIndexParams& params)
{
    const TIndexInfo* index = IndexInfoOf(code);
    if (!index) return true;
    double b[6];
    for (int k = 0; k < 6; ++k) b[k] = std::clamp(v[k], 0, 255);
    if (index->Denominator && index->Denominator(b, params) == 0.0) return true;
    return !std::isfinite(index->Formula(b, params));
}

double IndexValue(int code, const int v[6], const TIndexParams& params)
{
    // Gray tones are band values like any other: one rule for what an index
    // has at a pixel, whatever the bands' type.
    double b[6];
    for (int k = 0; k < 6; ++k) b[k] = std::clamp(v[k], 0, 255);
    return IndexValueOfReals(code, b, params);
}

TRealRasterPtr ComputeUnscaledImage(const TBandRasters& rasters, int32_t family, int code,
                                    const TIndexParams& params, std::string* why)
{
    auto fail = [why](std::string reason) -> TRealRasterPtr {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    const TIndexInput in = GatherBands(rasters, family, code);
    if (!in.Problem.empty()) return fail(in.Problem);
    auto valueOf = [code, &params](const int v[6]) { return IndexValue(code, v, params); };
    try {
        TRealRasterPtr out = AllocRealRaster(in.First->Columns(), in.First->Lines());
        if (!out) return fail("not enough memory for the index image");
        const int64_t count = static_cast<int64_t>(in.First->Columns()) * in.First->Lines();
        double* values = out->Data();
        if (in.Bands.Count == 2) {
            // Two bands: each of the 65536 pairs is worked out once.
            std::vector<double> table(PairCount);
            for (int key = 0; key < PairCount; ++key) {
                const int v[6] = {key >> 8, key & 255, 0, 0, 0, 0};
                table[key] = valueOf(v);
            }
            const uint8_t* a = in.Data[0];
            const uint8_t* b = in.Data[1];
            for (int64_t p = 0; p < count; ++p) values[p] = table[a[p] << 8 | b[p]];
        } else {
            int v[6] = {0, 0, 0, 0, 0, 0};
            for (int64_t p = 0; p < count; ++p) {
                for (int k = 0; k < in.Bands.Count; ++k) v[k] = in.Data[k][p];
                values[p] = valueOf(v);
            }
        }
        return out;
    } catch (const std::bad_alloc&) {
        return fail("not enough memory for the index image");
    }
}
