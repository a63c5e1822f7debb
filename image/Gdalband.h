// Band files read and written with GDAL: GeoTIFF and whatever other raster
// format GDAL recognises, with their georeferencing. Pure code (no widgets).
//
// Like the raw band readers, every function here gives the reason of a
// failure without the file's name ("is a folder, not a file"); callers put
// "FILE: " in front, which makes the messages users see
// ("scene.tif: UInt16 bands are not supported; Veridan reads 8-bit bands").
// GDAL's own complaints are caught and handed out that way, never printed.
#pragma once

#include "Guitools.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// True when the name ends in ".tif" or ".tiff", in any case: such a band is
// read with GDAL whatever file filter the user chose.
bool IsGeoTiffName(const std::string& path);

// Where a band lies on the map. Files without georeferencing (raw bands,
// bitmaps) have an empty one.
struct TGeoref {
    // Pixel corner (column, line) -> map: X = T[0] + column*T[1] + line*T[2],
    // Y = T[3] + column*T[4] + line*T[5]; meaningful only when HasTransform.
    bool HasTransform = false;
    std::array<double, 6> Transform{0, 1, 0, 0, 0, 1};
    std::string Wkt;  // the coordinate reference system, empty when none

    bool Empty() const { return !HasTransform && Wkt.empty(); }
    // Same coordinate reference system (the same system written two ways
    // counts as the same) and the same geotransform, exactly: bands of one
    // scene share them bit for bit, and any difference in origin or pixel
    // size means the pixels do not lie on each other.
    bool operator==(const TGeoref& other) const;
    bool operator!=(const TGeoref& other) const { return !(*this == other); }
};

// A short description for messages that compare two bands:
// "WGS 84 / UTM zone 31N, origin (500000, 4600000), pixel 30 x -30",
// "no georeferencing".
std::string GeorefText(const TGeoref& georef);

// Map coordinates of a point given in pixel units (column and line may be
// fractional: the centre of pixel (c, l) is (c + 0.5, l + 0.5)). Only
// meaningful when georef.HasTransform.
std::array<double, 2> MapCoordinates(const TGeoref& georef, double column, double line);

struct TGdalBandInfo {
    std::string Description;         // empty when the file gives none
    std::string DataType;            // GDAL's name: "Byte", "UInt16", "Float32", "Int8", ...
    std::optional<double> NoData;    // the declared nodata value, if any
};

// What a raster file holds, read from its header without reading pixels.
struct TGdalFileInfo {
    std::string Driver;  // GDAL's short name: "GTiff", ...
    int32_t Columns = 0;
    int32_t Lines = 0;
    std::vector<TGdalBandInfo> Bands;  // Bands[0] is band 1
    TGeoref Georef;
};

// The most bands a file may hold: TIFF's own ceiling. A header of another
// format could claim millions, and GDAL makes an object for each.
constexpr int MaxGdalBands = 65535;

// Opens the file read-only, only when it is a regular file (a FIFO would
// block GDAL forever), and describes it. nullopt with the reason when GDAL
// cannot open it or it holds no raster band.
//
// Hostile files are refused here already, before a pixel is read or memory
// is taken for one: more than MaxGdalBands bands, or a header that describes
// more pixel bytes (or a larger block) than the file's size can hold in its
// compression ("the file holds 948 bytes, but its header describes
// 3500000000 bytes of pixels"). Sidecar files GDAL looks for by name
// (x.tif.aux.xml, x.tfw, x.tif.ovr, ...) are read only when they are regular
// files; anything else there is taken as absent. A name ending in .tif or
// .tiff is read as a TIFF only, whatever its bytes say it is. Files that
// only describe rasters held elsewhere (VRT, WMS and their kin) are not read:
// they could lead GDAL to any file or server.
std::optional<TGdalFileInfo> InspectRasterFile(const std::string& path, std::string* why = nullptr);

struct TGdalBand {
    TByteRasterPtr Raster;
    TGeoref Georef;
    std::optional<double> NoData;
    std::string Description;
    int32_t BandCount = 0;  // how many bands the file holds
};

// Reads band `band` (1-based) of a raster file as 8-bit gray tones, exactly
// as stored. Refused, with the reason: a file GDAL cannot open or read, a
// band number out of range (naming the count), a band of any type but 8-bit
// unsigned ("UInt16 bands are not supported; Veridan reads 8-bit bands"),
// a size a raster cannot have (checked before anything is allocated).
// `result` is left empty on failure.
bool ReadRasterBand(const std::string& path, int band, TGdalBand& result, std::string* why = nullptr);

// Writes an 8-bit GeoTIFF of the raster, DEFLATE-compressed and tiled, with
// the georeferencing (an empty one writes none) and the band's offset and
// scale (value = offset + scale * gray tone). Atomic: the file is written
// under a hidden temporary name in the target's folder and renamed over the
// target only when GDAL has closed it without error; a folder, a device or a
// FIFO at the target is never written over. False with the reason.
bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, std::string* why = nullptr);

// Writes a Float32 GeoTIFF of the raster, DEFLATE-compressed and tiled, with
// the georeferencing and NaN declared as the nodata value: every value that
// is not finite is written as NaN; finite values beyond the Float32 range
// become its largest value of that sign. Atomic like WriteByteGeoTiff.
bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef,
                       std::string* why = nullptr);

// How the writers store the pixels, always tiled. DEFLATE (what the writers
// above use) makes a smooth index image a half or less of its size; None
// writes fastest, for a user who wants speed over disk space.
enum class TGeoTiffCompression { Deflate, None };

// The two writers with the compression chosen.
bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, TGeoTiffCompression compression, std::string* why = nullptr);
bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef,
                       TGeoTiffCompression compression, std::string* why = nullptr);
