// Spectral index arithmetic and its scaling to gray tones 0..254. Pure code
// shared by the desktop program, the command-line tool and the benchmarks.
#pragma once

#include "Guitools.h"
#include "Indextable.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

// The unscaled value of one pixel, exactly as the formula is written: 8-byte
// reals, each named intermediate rounded, singular and non-finite values 0.
// `v` holds the band values 0..255 in the order BandsOf gives (others are
// clamped to that range); a code no index has gives 0.
double UnscaledValue(int code, const int v[6], const TIndexParams& params);

struct TScale {
    double RangeMin = 1000000.0;
    double RangeMax = 0.0;
    double ScaleRange = 0.0;
};
// The gray tone of an unscaled value: trunc((v - RangeMin) / ScaleRange * 254);
// 0 when ScaleRange is 0 or the quotient is not finite, and never outside
// 0..254 whatever v is. Inline, one definition for every pass that scales
// pixel by pixel, so that none can drift from another.
inline uint8_t ScaledGray(double v, double rangeMin, double scaleRange)
{
    if (scaleRange == 0.0) return 0;
    const double d = v - rangeMin;
    const double q = d / scaleRange;
    if (!std::isfinite(q)) return 0;
    const double g = q * 254;
    // v lies between RangeMin and RangeMax, so g is within 0..254; the clamp
    // only guards the conversion should a caller pass anything else.
    if (!(g > 0.0)) return 0;
    if (g >= 254.0) return 254;
    return static_cast<uint8_t>(static_cast<int>(g));
}
inline uint8_t GrayTone(double v, const TScale& scale)
{
    return ScaledGray(v, scale.RangeMin, scale.ScaleRange);
}
// ScaleRange from RangeMin and RangeMax, by the index's range rule (NDWI
// widens it by |RangeMin|).
void FinishScale(TScale& scale, int code);

// The band rasters of a set by slot: entry k is slot k (1..11), entry 0 is
// unused; nullptr where no band is loaded. Only the slots an index reads are
// looked at.
using TBandRasters = std::array<const TByteRaster*, MaxBandSlots>;

// Computes the scaled index image of the bands. The caller has passed
// CheckBands (no role is looked at here). The bands the index reads must
// share one size, which is the result's. nullptr
// when memory runs out, the family offers no bands for the code, or a band is
// missing or of another size (`why` tells which). Every gray tone equals the
// one of the plain four-pass computation with UnscaledValue and GrayTone.
// Uses `threads` workers (0 = as many as the machine has cores; at most 256
// and at most one per line), split by lines. Besides the result it holds only
// tables: about 0.6 MB plus 64 KB per worker at most. `scale`, when given,
// receives the range the gray tones were scaled from (FinishScale done), so
// that a saved image can say which index values its gray tones stand for.
TByteRasterPtr ComputeIndexImage(const TBandRasters& bands, int32_t family, int code,
                                 const TIndexParams& params, std::string* why = nullptr,
                                 unsigned threads = 0, TScale* scale = nullptr);

// True when the formula has no value at this pixel: its denominator is zero
// (where the formula itself puts 0 or another stand-in so that the gray
// tones stay defined) or its result is not finite. Same `v` as UnscaledValue.
bool UndefinedValue(int code, const int v[6], const TIndexParams& params);

// The index's own value at a pixel, what the float output and the read-out
// show: NaN where UndefinedValue; otherwise UnscaledValue, except where the
// formula puts a guard in place of a value the index has (a negative DVI is
// 0 in the gray tones, N - R here). Same `v` as UnscaledValue.
double IndexValue(int code, const int v[6], const TIndexParams& params);

// The unscaled index image of the bands (same bands, checks and `why` as
// ComputeIndexImage): each pixel exactly IndexValue. nullptr on failure.
TRealRasterPtr ComputeUnscaledImage(const TBandRasters& bands, int32_t family, int code,
                                    const TIndexParams& params, std::string* why = nullptr);

