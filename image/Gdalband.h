// Band files read and written with GDAL: GeoTIFF and the other raster
// formats allowed here, with their georeferencing. Pure code (no widgets).
//
// Like the raw band readers, every function here gives the reason of a
// failure without the file's name ("is a folder, not a file"); callers put
// "FILE: " in front, which makes the messages users see
// ("scene.tif: Int32 bands are not supported; Veridan reads 8-bit, ...").
// GDAL's own complaints are caught and handed out that way, never printed.
#pragma once

#include "Band.h"
#include "Guitools.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// True when the name ends in ".tif" or ".tiff", in any case: such a band is
// read with GDAL whatever file filter the user chose.
bool IsGeoTiffName(const std::string& path);

// Empty for a name on this machine's disks; otherwise why it is refused: a
// name of one of GDAL's virtual file systems ("/vsicurl/http://...",
// "/vsizip/..."), which would have GDAL fetch from a server or read inside an
// archive, is never handed to GDAL.
std::string VirtualPathProblem(const std::string& path);

// Names beside a band file that GDAL would read as part of the band (its
// .aux.xml, world file, .ovr, .hdr, ...), whether they exist or not, as
// absolute paths: an output written under one of them would change what the
// band says the next time it is opened.
std::vector<std::string> GdalCompanionNames(const std::string& path);

// True when the two name one path, made absolute and compared in any case:
// GDAL looks for a sidecar under several spellings (b3.tfw, b3.TFW).
bool SameName(const std::string& a, const std::string& b);

// True when `path` names, by name, one of the files of band `band`'s own that
// a reader takes as part of it: the band, its raw descriptor, or one of its
// GDAL companion names; compared as absolute names, in any case. A file that
// exists under another name (a link) is caught by SameFile.
bool IsCompanionOf(const std::string& band, const std::string& path);

// The raster format a file's first bytes show, for the formats GDAL reads
// here ("TIFF", "BigTIFF", "JPEG 2000", "Erdas Imagine", "PNG", "JPEG",
// "PCIDSK", "NITF"); empty when they show none of these or the file cannot
// be read. Such a file is a raster, never raw bytes.
std::string RasterFormatOfBytes(const std::string& path);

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
    // Every file GDAL read for it: the file and the sidecars found beside it.
    std::vector<std::string> Files;
    // What was left out, one line each ("b3.tif.aux.xml: 6442450944 bytes,
    // more than ..."); the file was read without it.
    std::vector<std::string> Warnings;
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
// 3500000000 bytes of pixels"); a sparse TIFF is held to the blocks it has.
//
// A band file leads nowhere but to itself. Only formats that keep their
// pixels in the file, or in files of its stem beside it, are read (GeoTIFF,
// Erdas Imagine, JPEG 2000, ENVI, ESRI .hdr, PCIDSK, NITF, SAGA, ASCII
// grids, PNG, JPEG, BMP); a name ending in .tif or .tiff is read as a TIFF
// only. GDAL reaches no file but the chosen one and its sidecars (the same
// stem in the same folder: x.tif.aux.xml, x.tfw, x.hdr, ...), each only when
// it is a regular file: a path named inside a file or a sidecar (an overview
// file, a data file, absolute, relative or with ..) is refused, so are
// servers, archives and every other virtual file system, and no network
// request is ever made. Overviews are never read. A text sidecar larger than
// such a file can sensibly be, or sparse, is left out unread, with a warning.
std::optional<TGdalFileInfo> InspectRasterFile(const std::string& path, std::string* why = nullptr);

struct TGdalBand {
    std::shared_ptr<TByteRaster> Raster;
    TGeoref Georef;
    std::optional<double> NoData;
    std::string Description;
    int32_t BandCount = 0;  // how many bands the file holds
    std::vector<std::string> Files;     // as TGdalFileInfo's
    std::vector<std::string> Warnings;  // as TGdalFileInfo's
};

// Reads band `band` (1-based) of a raster file as 8-bit gray tones, exactly
// as stored: for callers that take gray tones only (ReadRasterValues reads
// every type). Refused, with the reason: a file GDAL cannot open or read, a
// band number out of range (naming the count), a band of any type but 8-bit
// unsigned ("UInt16 bands are not supported; Veridan reads 8-bit bands"),
// a size a raster cannot have (checked before anything is allocated).
// `result` is left empty on failure.
bool ReadRasterBand(const std::string& path, int band, TGdalBand& result, std::string* why = nullptr);

// What a GeoTIFF written by Veridan says of itself, as items of its
// metadata: what it was computed from and by which program.
struct TMetadataItem {
    std::string Name;
    std::string Value;
};
using TGeoTiffMetadata = std::vector<TMetadataItem>;

// The types of band values read, for messages: "Veridan reads 8-bit,
// 16-bit and 32-bit real bands (Byte, UInt16, Int16, Float32)".
inline constexpr char ReadableTypesText[] = "Veridan reads 8-bit, 16-bit and 32-bit real bands (Byte, UInt16, Int16, Float32)";

// A band of a raster file in its own type (UInt8, UInt16, Int16 or
// Float32), with its declared nodata; otherwise as TGdalBand.
struct TGdalValues {
    TBand Band;
    TGeoref Georef;
    std::string Description;
    int32_t BandCount = 0;
    std::vector<std::string> Files;
    std::vector<std::string> Warnings;
};

// Reads band `band` (1-based) in its own type. Refused, with the reason, as
// ReadRasterBand, except that UInt16, Int16 and Float32 bands are read; any
// other type is refused with its name ("Int32 bands are not supported;
// Veridan reads 8-bit, 16-bit and 32-bit real bands ...").
bool ReadRasterValues(const std::string& path, int band, TGdalValues& result, std::string* why = nullptr);

// Writes an 8-bit GeoTIFF of the raster, DEFLATE-compressed and tiled, with
// the georeferencing (an empty one writes none), the band's offset and
// scale (value = offset + scale * gray tone) and the metadata items. Atomic:
// the file is written under a hidden temporary name in the target's folder
// and renamed over the target only when GDAL has closed it without error; a
// folder, a device or a FIFO at the target is never written over. False with
// the reason: the system's ("No space left on device"), or GDAL's as
// "cannot be written (...)".
bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, std::string* why = nullptr, const TGeoTiffMetadata& metadata = {});

// Writes a Float32 GeoTIFF of the raster, DEFLATE-compressed and tiled, with
// the georeferencing, the metadata items and NaN declared as the nodata
// value: every value that is not finite is written as NaN; finite values
// beyond the Float32 range become its largest value of that sign (Float32Of).
// Atomic like WriteByteGeoTiff.
bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef,
                       std::string* why = nullptr, const TGeoTiffMetadata& metadata = {});

// The value WriteFloatGeoTiff stores for `value`: NaN for a value that is
// not finite, otherwise the nearest Float32, clamped to its range.
float Float32Of(double value);

// How the writers store the pixels, always tiled. DEFLATE (what the writers
// above use) makes a smooth index image a half or less of its size; None
// writes fastest, for a user who wants speed over disk space.
enum class TGeoTiffCompression { Deflate, None };

// The two writers with the compression chosen.
// `noValueTone`: the image holds pixels without a value as gray tone 255
// (which the 0..254 scaling never gives), declared as the band's nodata.
bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, TGeoTiffCompression compression, std::string* why = nullptr,
                      const TGeoTiffMetadata& metadata = {}, bool noValueTone = false);
bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef,
                       TGeoTiffCompression compression, std::string* why = nullptr,
                       const TGeoTiffMetadata& metadata = {});
