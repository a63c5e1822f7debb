// What the index image on show was computed from: the index, its parameters,
// the bands it read, the range its gray tones were scaled from and where it
// lies on the map. With it the program can give the unscaled value of any of
// its pixels and save those values, also after another image set has been
// opened. Pure code.
#pragma once

#include "Gdalband.h"
#include "Indexmath.h"
#include "Indexvalues.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct TIndexSource {
    int Code = 0;  // 0 until an index has been computed
    int32_t Family = 0;
    TIndexParams Params;
    // By slot (entry 0 unused), only the slots the index reads: the other
    // bands of a set are released when another set is opened.
    std::array<TBand, MaxBandSlots> Bands;  // in their own types, sharing the set's rasters
    std::array<std::string, MaxBandSlots> BandFile;  // the file each held band was read from
    TScale Scale;
    TGeoref Georef;

    bool Empty() const { return Code == 0; }
    TBandSet Rasters() const;
};

// The source of an index just computed from a set's bands: only the slots
// BandsOf names for the family and code are kept.
TIndexSource KeepIndexSource(const std::array<TBand, MaxBandSlots>& bands,
                             const std::array<std::string, MaxBandSlots>& bandFiles, int32_t family, int code,
                             const TIndexParams& params, const TScale& scale, const TGeoref& georef);
// The same from 8-bit rasters (shared, not copied).
TIndexSource KeepIndexSource(const std::array<std::shared_ptr<TByteRaster>, MaxBandSlots>& bands,
                             const std::array<std::string, MaxBandSlots>& bandFiles, int32_t family, int code,
                             const TIndexParams& params, const TScale& scale, const TGeoref& georef);

// The satellite family as the program names it: "Landsat TM", "SPOT 1/2/3",
// "SPOT 4/5", "IKONOS", "Landsat 8/9 OLI", "Sentinel-2 MSI"; "" for none.
const char* FamilyTitle(int32_t family);

// What a GeoTIFF of an index says of itself, so that the file alone tells
// what it holds: VERIDAN_INDEX (the index's name, "NDVI"), its parameter
// (VERIDAN_COEFFICIENT for NDVI, VERIDAN_L for SAVI), VERIDAN_FAMILY,
// VERIDAN_BANDS (each band the index read as "number=file", absolute names,
// joined by ";": "3=/data/b3.tif;4=/data/b4.tif", the number as the family
// names the band: "B8A" for Sentinel-2) and VERIDAN_VERSION.
// `bandFiles` by slot; only the slots the index reads are named.
TGeoTiffMetadata IndexMetadata(int code, const TIndexParams& params, int32_t family,
                               const std::array<std::string, MaxBandSlots>& bandFiles, const std::string& version);
TGeoTiffMetadata IndexMetadata(const TIndexSource& source, const std::string& version);

// The index's value at pixel (line, column), exactly IndexValue of the band
// values there (NaN where the formula has none, or where a band has no
// value; a negative DVI as it is); nullopt for a pixel outside the bands or
// an empty source.
std::optional<double> IndexValueAt(const TIndexSource& source, int32_t line, int32_t column);

// The read-out of that value: "NDVI: 0.243902439", "NDVI: undefined",
// "NDVI: no data" where a band has no value, or "" where IndexValueAt has
// nothing.
std::string IndexValueText(const TIndexSource& source, int32_t line, int32_t column);
