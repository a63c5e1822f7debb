// Spectral index arithmetic and its scaling to gray tones 0..254. Pure code
// shared by the desktop program, the command-line tool and the benchmarks.
#pragma once

#include "Imageset.h"

#include <cstdint>
#include <string>

enum TIndexCode : int {
    idxBI = 1, idxB = 2, idxSBI = 3, idxCI = 4, idxRVI = 5,
    idxNDVI = 6, idxSAVI = 7, idxDVI = 8, idxNDWI = 9, idxNDBI = 10,
};

// " Normalized Difference Vegetation Index - " and its nine siblings; "" for a
// code outside 1..10.
const char* IndexTitleOf(int code);

enum class TBandCheck { Ok, NotEnoughBands, WrongData };

// The band check of an index on the image set's role flags and BandCount. A
// code outside 1..10 is WrongData.
TBandCheck CheckBands(const TImageSet& set, int code);
// "Not enough data_in (Bands < 6)" or "Wrong data_in "; "" for Ok.
const char* BandCheckMessage(TBandCheck check);

struct TIndexParams {
    double Coefficient = 1.0;  // NDVI weighting c of the red band
    double LFactor = 0.5;      // SAVI soil factor L
};

// The slots that feed an index for a family (0 = unused), in this order:
//   BI                       B1, B2, B3, B4, B5, B7 (slots 1 2 3 4 5 7, any family)
//   B, RVI, NDVI, SAVI, DVI  red, NIR
//   SBI                      green, red, NIR
//   CI                       green, red
//   NDWI, NDBI               NIR, MIR
// Green, red and NIR are slots 1, 2, 3 for SPOT 1/2/3 and SPOT 4/5 and slots
// 2, 3, 4 for every other family. NIR and MIR are slots 3, 4 for SPOT 4/5 and
// 4, 5 for Landsat TM; no other family has them (Count 0), nor has a code
// outside 1..10.
struct TIndexBands {
    int Slot[6] = {0, 0, 0, 0, 0, 0};
    int Count = 0;
};
TIndexBands BandsOf(int32_t family, int code);

// The unscaled value of one pixel, exactly as the formula is written: 8-byte
// reals, each named intermediate rounded, singular and non-finite values 0.
// `v` holds the band values 0..255 in the order BandsOf gives (others are
// clamped to that range); a code outside 1..10 gives 0.
double UnscaledValue(int code, const int v[6], const TIndexParams& params);

struct TScale {
    double RangeMin = 1000000.0;
    double RangeMax = 0.0;
    double ScaleRange = 0.0;
};
// The gray tone of an unscaled value: trunc((v - RangeMin) / ScaleRange * 254);
// 0 when ScaleRange is 0 or the quotient is not finite, and never outside
// 0..254 whatever v is.
uint8_t GrayTone(double v, const TScale& scale);
// ScaleRange from RangeMin and RangeMax (NDWI widens it by |RangeMin|).
void FinishScale(TScale& scale, int code);

// Computes the scaled index image of the set's bands. The caller has passed
// CheckBands (the role flags are not looked at here). The bands must share one
// size, which is the result's (the set's Lines and Columns are not read). nullptr
// when memory runs out, the family offers no bands for the code, or a band is
// missing or of another size (`why` tells which). Every gray tone equals the
// one of the plain four-pass computation with UnscaledValue and GrayTone.
// Uses `threads` workers (0 = as many as the machine has cores; at most 256
// and at most one per line), split by lines. Besides the result it holds only
// tables: about 0.6 MB plus 64 KB per worker at most.
TByteRasterPtr ComputeIndexImage(const TImageSet& set, int32_t family, int code,
                                 const TIndexParams& params, std::string* why = nullptr,
                                 unsigned threads = 0);

