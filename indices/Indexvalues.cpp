/*
 * Computes an index over bands of any value type, either as gray tones or as unscaled reals.
 * Gather checks and collects the bands BandsOf names for the family and code. When they are all
 * 8-bit with no nodata, the work goes to the 8-bit computation. Otherwise ForEachRun splits the
 * lines into runs that worker threads take from a shared atomic counter. Each run is first widened
 * to reals, with a per-pixel mark for missing values. The image takes two passes: one for the
 * range and one for the tones.
 */
#include "Indexvalues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// The bands an index reads, in formula order, all of one size.
struct TReadBands {
    // Borrowed from the band set and not owned, so the set must outlive the TReadBands.
    const TBand* Band[MaxIndexBands] = {};
    int Count = 0;
    int32_t Columns = 0;
    int32_t Lines = 0;
};

// Fills `read` in formula order and writes a reason into `why` when it is given. It fails when the
// family has no bands for the index, a slot is out of range or empty, or a band's size differs
// from the band before it.
bool Gather(const TBandSet& bands, int32_t family, int code, TReadBands& read, std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    const TIndexBands slots = BandsOf(family, code);
    if (slots.Count == 0) return fail("the family has no bands for this index");
    for (int k = 0; k < slots.Count; ++k) {
        const int slot = slots.Slot[k];
        const TBand* band = slot > 0 && slot < static_cast<int>(bands.size()) ? bands[slot] : nullptr;
        if (!band || band->Empty()) return fail("band " + std::to_string(slot) + " is not loaded");
        // The first band sets Columns and Lines below, and each later band must match them.
        if (k > 0 && (band->Columns() != read.Columns || band->Lines() != read.Lines))
            return fail("band " + std::to_string(slot) + " is not of the size of the others");
        read.Band[k] = band;
        read.Columns = band->Columns();
        read.Lines = band->Lines();
    }
    read.Count = slots.Count;
    return true;
}

// True when every band is 8-bit with no nodata: the 8-bit computation then
// is the computation.
bool PlainBytes(const TReadBands& read)
{
    for (int k = 0; k < read.Count; ++k)
        if (read.Band[k]->Type() != TValueType::UInt8 || read.Band[k]->NoData()) return false;
    return true;
}

// Takes every 8-bit slot of the set, not only the slots the index reads; other slots stay null.
TBandRasters ByteRasters(const TBandSet& bands)
{
    TBandRasters rasters{};
    for (std::size_t slot = 0; slot < bands.size(); ++slot)
        if (bands[slot] && bands[slot]->Type() == TValueType::UInt8) rasters[slot] = bands[slot]->Bytes();
    return rasters;
}

// One band's values over a run of pixels as 8-byte reals, and whether each
// has a value: the type is looked at once per run, then a typed loop.
void Widen(const TBand& band, int64_t first, int64_t end, double* values, uint8_t* missing)
{
    band.Visit([&](const auto& raster) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*raster.Data())>>;
        const T* in = raster.Data() + first;
        const bool hasNoData = band.NoData().has_value();
        const T noData = hasNoData ? static_cast<T>(*band.NoData()) : T{};
        const int64_t count = end - first;
        // Two plain loops the compiler turns into vector code: the values,
        // then which of them are none.
        for (int64_t i = 0; i < count; ++i) values[i] = static_cast<double>(in[i]);
        if constexpr (std::is_floating_point_v<T>) {
            for (int64_t i = 0; i < count; ++i)
                missing[i] |= static_cast<uint8_t>((in[i] != in[i]) | (hasNoData & (in[i] == noData)));
        } else if (hasNoData) {
            for (int64_t i = 0; i < count; ++i) missing[i] |= static_cast<uint8_t>(in[i] == noData);
        }
    });
}

// Runs fn(first, end, scratch) over the image's pixels in runs of whole
// lines that the workers take in turn; each worker has its own scratch.
struct TScratch {
    std::vector<double> Values[MaxIndexBands];
    std::vector<uint8_t> Missing;
    std::vector<double> Result;
};

template <typename Fn>
void ForEachRun(const TReadBands& read, unsigned threads, const Fn& fn)
{
    const int64_t lines = read.Lines, columns = read.Columns;
    // 0 means one thread per hardware thread, at least 1. The count is then kept within
    // 1..min(lines, 64).
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::clamp<int64_t>(threads, 1, std::max<int64_t>(1, std::min<int64_t>(lines, 64))));
    // About 65536 pixels per run: 1000 columns give 65 lines per run, and an image wider than
    // 65536 columns gets 1 line per run.
    const int64_t runLines = std::max<int64_t>(1, (int64_t(1) << 16) / std::max<int64_t>(columns, 1));
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&]() {
        try {
            TScratch scratch;
            const std::size_t size = static_cast<std::size_t>(runLines * columns);
            for (int k = 0; k < read.Count; ++k) scratch.Values[k].resize(size);
            scratch.Missing.resize(size);
            scratch.Result.resize(size);
            for (;;) {
                // Each fetch hands out a distinct start line. The last run is cut short at the
                // image's end by the min below.
                const int64_t line = next.fetch_add(runLines);
                if (line >= lines) return;
                const int64_t first = line * columns, end = std::min(line + runLines, lines) * columns;
                std::fill(scratch.Missing.begin(), scratch.Missing.begin() + (end - first), uint8_t{0});
                for (int k = 0; k < read.Count; ++k) Widen(*read.Band[k], first, end, scratch.Values[k].data(), scratch.Missing.data());
                fn(first, end, scratch);
            }
        } catch (...) {
            // Any exception in a worker only sets the flag, and the other workers carry on. After
            // the join it is raised again as bad_alloc, whatever it was.
            failed = true;
        }
    };
    std::vector<std::thread> pool;
    // The calling thread is itself a worker, so threads - 1 are started. If starting one fails,
    // the work goes on with fewer.
    for (unsigned w = 1; w < threads; ++w) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& t : pool) t.join();
    if (failed) throw std::bad_alloc();
}


}  // namespace

double IndexValueOfReals(int code, const double v[6], const TIndexParams& params)
{
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    const TIndexInfo* index = IndexInfoOf(code);
    if (!index) return None;
    if (index->Denominator && index->Denominator(v, params) == 0.0) return None;
    const double value = index->Formula(v, params);
    if (!std::isfinite(value)) return None;
    if (!index->OwnValue) return value;
    const double own = index->OwnValue(v, params);
    return std::isfinite(own) ? own : None;
}

TByteRasterPtr ComputeIndexOfBands(const TBandSet& bands, int32_t family, int code, const TIndexParams& params,
                                   std::string* why, unsigned threads, TScale* scale)
{
    TReadBands read;
    if (!Gather(bands, family, code, read, why)) return nullptr;
    // The 8-bit computation gets the whole set's byte rasters and finds its own slots.
    if (PlainBytes(read)) return ComputeIndexImage(ByteRasters(bands), family, code, params, why, threads, scale);
    try {
        TByteRasterPtr image = AllocByteRaster(read.Columns, read.Lines);
        if (!image) throw std::bad_alloc();
        // Pass one: the range over the pixels that have band values.
        std::vector<TScale> parts;
        std::mutex partsLock;
        const TIndexRows rows = IndexRowsOf(code);
        // The formula's value over a run; a value that is not finite counts
        // as 0, as in the 8-bit computation.
        auto values = [&](int64_t count, TScratch& s) {
            const double* v[MaxIndexBands] = {};
            for (int k = 0; k < read.Count; ++k) v[k] = s.Values[k].data();
            rows(v, count, params, s.Result.data());
            for (int64_t i = 0; i < count; ++i)
                if (!std::isfinite(s.Result[i])) s.Result[i] = 0.0;
        };
        ForEachRun(read, threads, [&](int64_t first, int64_t end, TScratch& s) {
            TScale part;
            values(end - first, s);
            for (int64_t i = 0; i < end - first; ++i) {
                // Missing pixels take no part in the range; pass two gives them NoValueTone.
                if (s.Missing[i]) continue;
                const double value = s.Result[i];
                if (part.RangeMin > value) part.RangeMin = value;
                if (part.RangeMax < value) part.RangeMax = value;
            }
            std::lock_guard<std::mutex> lock(partsLock);
            parts.push_back(part);
        });
        TScale range;
        for (const TScale& part : parts) {
            if (range.RangeMin > part.RangeMin) range.RangeMin = part.RangeMin;
            if (range.RangeMax < part.RangeMax) range.RangeMax = part.RangeMax;
        }
        FinishScale(range, code);
        // Pass two: the gray tones.
        uint8_t* out = image->Data();
        // The bands are read and the formula computed again rather than kept from pass one, so no
        // second image of reals is held.
        ForEachRun(read, threads, [&](int64_t first, int64_t end, TScratch& s) {
            values(end - first, s);
            for (int64_t i = 0; i < end - first; ++i)
                out[first + i] = s.Missing[i] ? NoValueTone : GrayTone(s.Result[i], range);
        });
        // Written only when the image was made.
        if (scale) *scale = range;
        return image;
    } catch (const std::bad_alloc&) {
        if (why) *why = "not enough memory for the index image";
        return nullptr;
    }
}

TRealRasterPtr ComputeValuesOfBands(const TBandSet& bands, int32_t family, int code, const TIndexParams& params,
                                    std::string* why, unsigned threads)
{
    TReadBands read;
    if (!Gather(bands, family, code, read, why)) return nullptr;
    if (PlainBytes(read)) return ComputeUnscaledImage(ByteRasters(bands), family, code, params, why);
    try {
        TRealRasterPtr values = AllocRealRaster(read.Columns, read.Lines);
        if (!values) throw std::bad_alloc();
        double* out = values->Data();
        ForEachRun(read, threads, [&](int64_t first, int64_t end, TScratch& s) {
            double v[6] = {};
            for (int64_t i = 0; i < end - first; ++i) {
                // Missing pixels are NaN. Others go through IndexValueOfReals pixel by pixel, so
                // its denominator and OwnValue rules apply here, unlike the run formula of the
                // image.
                if (s.Missing[i]) {
                    out[first + i] = std::numeric_limits<double>::quiet_NaN();
                    continue;
                }
                for (int k = 0; k < read.Count; ++k) v[k] = s.Values[k][i];
                out[first + i] = IndexValueOfReals(code, v, params);
            }
        });
        return values;
    } catch (const std::bad_alloc&) {
        if (why) *why = "not enough memory for the index values";
        return nullptr;
    }
}
