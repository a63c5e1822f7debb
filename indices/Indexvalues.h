// The spectral indices of bands of any value type (8-bit, 16-bit, 32-bit
// real) with their nodata: the same formulas, stand-ins and scaling rule as
// the 8-bit computation, on the band values as 8-byte reals. Pure code.
#pragma once

#include "Band.h"
#include "Indexmath.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>

// The tone of a pixel where the index has no value because a band it reads
// has none there: the 0..254 scaling never gives it, and the 8-bit GeoTIFF
// declares it as its nodata.
constexpr uint8_t NoValueTone = 255;

// The bands of a set by slot, as TBandRasters (entry 0 unused, nullptr where
// no band is loaded).
using TBandSet = std::array<const TBand*, std::tuple_size_v<TBandRasters>>;

// The scaled index image of the bands. Where any band the index reads has
// no value (its nodata, or a NaN), the pixel is left out of the range and
// gets NoValueTone; every other pixel gets exactly the gray tone the formula
// and the scaling give its values. Bands that are all 8-bit without a nodata
// take the 8-bit computation itself, byte for byte. nullptr with `why` as
// ComputeIndexImage; `scale` receives the range.
TByteRasterPtr ComputeIndexOfBands(const TBandSet& bands, int32_t family, int code, const TIndexParams& params,
                                   std::string* why = nullptr, unsigned threads = 0, TScale* scale = nullptr);

// The index's own values (IndexValue) of the bands, NaN where it has none:
// where a band it reads has no value, or where the formula has none.
TRealRasterPtr ComputeValuesOfBands(const TBandSet& bands, int32_t family, int code, const TIndexParams& params,
                                    std::string* why = nullptr, unsigned threads = 0);

// The index's own value at one pixel from real band values in the order
// BandsOf gives; NaN where it has none (same rules as IndexValue).
double IndexValueOfReals(int code, const double v[6], const TIndexParams& params);
