#include "Gdalband.h"

#include "Gdalaccess.h"
#include "Rawband.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_srs_api.h>

using namespace gdal_access;

namespace {

// ---- How much a file can hold ----

// How many times its stored size a block of pixels can at most grow when it
// is decoded, by the compression a TIFF declares. These are the formats' own
// limits, not what encoders usually reach (GDAL packs a constant 8000 x 8000
// band about 680:1 with DEFLATE): uncompressed pixels are stored whole, a
// PackBits run of 2 bytes stands for at most 128, a DEFLATE match of 258
// bytes costs at least 2 bits, and a 12-bit LZW code stands for at most 4096
// bytes. The compressions without such a limit, and the formats other than
// TIFF, get one ceiling above what they reach in practice (ZSTD at most
// 32768:1, LZMA some thousands, JPEG and LERC of ordinary tiles less): only a
// forged header goes beyond it.
constexpr double AnyCompressionCeiling = 65536;

double ExpansionCeiling(bool tiff, const char* compression)
{
    if (!tiff) return AnyCompressionCeiling;
    if (!compression || EQUAL(compression, "NONE")) return 1;
    if (EQUAL(compression, "PACKBITS")) return 64;
    if (EQUAL(compression, "DEFLATE") || EQUAL(compression, "ADOBE_DEFLATE") || EQUAL(compression, "ZIP"))
        return 1032;
    if (EQUAL(compression, "LZW")) return 2730;
    return AnyCompressionCeiling;
}

std::string Count(double bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", bytes);
    return text;
}

// The bytes that hold the dataset's pixels: a TIFF holds its own; other
// formats may keep them beside their header (ENVI, EHdr), so every regular
// file GDAL names for the dataset counts.
double HeldBytes(GDALDatasetH dataset, const std::string& path, bool tiff)
{
    struct stat st {};
    const double own = ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
    if (tiff) return own;
    char** files = GDALGetFileList(dataset);
    double held = 0;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (char** file = files; file && *file; ++file) {
        VSIStatBufL found {};
        const std::string name = *file;
        if (VSIStatL(name.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) continue;
        const std::pair<dev_t, ino_t> id{static_cast<dev_t>(found.st_dev), static_cast<ino_t>(found.st_ino)};
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        held += static_cast<double>(found.st_size);
    }
    CSLDestroy(files);
    return std::max(held, own);
}

// Empty when the file can hold what its header describes; otherwise why not.
// Checked before any pixel is read: GDAL allocates a whole block (for pixels
// stored side by side, a block of every band) before it finds the block
// missing, and the reader a whole band, so a header of a few hundred bytes
// could otherwise have gigabytes allocated and filled. A file that leaves
// out most of its blocks (a sparse TIFF) is refused alike.
std::string CapacityProblem(GDALDatasetH dataset, const std::string& path)
{
    GDALDriverH driver = GDALGetDatasetDriver(dataset);
    const bool tiff = driver && EQUAL(GDALGetDriverShortName(driver), "GTiff");
    const char* compression = GDALGetMetadataItem(dataset, "COMPRESSION", "IMAGE_STRUCTURE");
    const char* interleave = GDALGetMetadataItem(dataset, "INTERLEAVE", "IMAGE_STRUCTURE");
    const bool sideBySide = interleave && EQUAL(interleave, "PIXEL");

    double pixels = 0, largestBlock = 0, blockOfAll = 0;
    const int count = GDALGetRasterCount(dataset);
    for (int i = 1; i <= count; ++i) {
        GDALRasterBandH band = GDALGetRasterBand(dataset, i);
        double bits = GDALGetDataTypeSizeBits(GDALGetRasterDataType(band));
        if (const char* nbits = GDALGetMetadataItem(band, "NBITS", "IMAGE_STRUCTURE")) {
            const int declared = std::atoi(nbits);
            if (declared > 0 && declared < bits) bits = declared;
        }
        pixels += static_cast<double>(GDALGetRasterBandXSize(band)) * GDALGetRasterBandYSize(band) * bits / 8;
        int blockColumns = 0, blockLines = 0;
        GDALGetBlockSize(band, &blockColumns, &blockLines);
        const double block = static_cast<double>(blockColumns) * blockLines * bits / 8;
        largestBlock = std::max(largestBlock, block);
        blockOfAll += block;
    }
    if (sideBySide) largestBlock = std::max(largestBlock, blockOfAll);

    const double held = HeldBytes(dataset, path, tiff);
    const double ceiling = ExpansionCeiling(tiff, compression);
    const double room = held * ceiling;
    if (pixels <= room && largestBlock <= room) return "";
    const std::string described =
        pixels > room ? Count(pixels) + " bytes of pixels" : "blocks of " + Count(largestBlock) + " bytes";
    std::string text = "the file holds " + Count(held) + " bytes, but its header describes " + described;
    if (ceiling > 1)
        text += ", more than " + (tiff && ceiling < AnyCompressionCeiling ? std::string(compression)
                                                                          : std::string("any compression")) +
                " packs into " + Count(held) + " bytes";
    return text;
}

// ---- Opening ----

// Opens a file read-only with GDAL, refusing before GDAL sees the name
// anything that is not a regular file: GDAL would open a FIFO and wait for a
// writer forever. Names GDAL would take for one of its virtual file systems
// ("/vsicurl/...") fail the same check, as no such file exists. A name
// ending in .tif or .tiff is opened as a TIFF only: the same bytes may
// otherwise be an XML description that has GDAL read other files or fetch
// from the network.
TDataset OpenDataset(const std::string& path, TGdalErrors& errors, std::string* why)
{
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    ::close(fd);
    RegisterDrivers();
    static const char* const tiffOnly[] = {"GTiff", nullptr};
    TDataset dataset(GDALOpenEx(GuardedName(path).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                IsGeoTiffName(path) ? tiffOnly : nullptr, nullptr, nullptr));
    if (!dataset) {
        if (why) *why = errors.Reason("is not a raster file that can be read", path);
        return nullptr;
    }
    const int count = GDALGetRasterCount(dataset.get());
    if (count < 1) {
        if (why) *why = "holds no raster band";
        return nullptr;
    }
    if (count > MaxGdalBands) {
        if (why)
            *why = "holds " + std::to_string(count) + " bands, more than the " + std::to_string(MaxGdalBands) +
                   " a file may hold";
        return nullptr;
    }
    const std::string problem = CapacityProblem(dataset.get(), path);
    if (!problem.empty()) {
        if (why) *why = problem;
        return nullptr;
    }
    return dataset;
}

// Fills the raster with the band's gray tones. Strips as wide as the band
// are decoded by GDAL straight into the raster's rows, which skips GDAL's
// block cache and the copy out of it: for an uncompressed band in strips of
// a line, the way most tools write GeoTIFFs, that is most of what reading
// costs beyond the file's bytes. Tiles, and a last strip reaching past the
// band's bottom, are left to GDAL to cut to size.
bool ReadPixels(GDALRasterBandH band, TByteRaster& raster)
{
    const int columns = raster.Columns(), lines = raster.Lines();
    int blockColumns = 0, blockLines = 0;
    GDALGetBlockSize(band, &blockColumns, &blockLines);
    int whole = 0;
    if (blockColumns == columns && blockLines > 0) {
        whole = lines / blockLines;
        for (int strip = 0; strip < whole; ++strip)
            if (GDALReadBlock(band, 0, strip, raster[strip * blockLines]) != CE_None) return false;
    }
    const int top = whole * blockLines;
    return top == lines || GDALRasterIO(band, GF_Read, 0, top, columns, lines - top, raster[top], columns, lines - top,
                                        GDT_Byte, 0, 0) == CE_None;
}

TGeoref GeorefOf(GDALDatasetH dataset)
{
    TGeoref georef;
    double transform[6];
    if (GDALGetGeoTransform(dataset, transform) == CE_None) {
        georef.HasTransform = true;
        std::copy(transform, transform + 6, georef.Transform.begin());
    }
    if (const char* wkt = GDALGetProjectionRef(dataset)) georef.Wkt = wkt;
    return georef;
}

// GDAL's name of a band's type. GDAL of this generation stores a signed
// 8-bit band as Byte with a marker; it is no more our gray tones than Int16.
std::string DataTypeOf(GDALRasterBandH band)
{
    const GDALDataType type = GDALGetRasterDataType(band);
    if (type == GDT_Byte) {
        const char* pixelType = GDALGetMetadataItem(band, "PIXELTYPE", "IMAGE_STRUCTURE");
        if (pixelType && EQUAL(pixelType, "SIGNEDBYTE")) return "Int8";
    }
    const char* name = GDALGetDataTypeName(type);
    return name ? name : "unknown";
}

TGdalBandInfo BandInfoOf(GDALRasterBandH band)
{
    TGdalBandInfo info;
    if (const char* description = GDALGetDescription(band)) info.Description = description;
    info.DataType = DataTypeOf(band);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    if (hasNoData) info.NoData = noData;
    return info;
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string CrsName(const std::string& wkt)
{
    TGdalErrors quiet;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    std::string name;
    if (OSRSetFromUserInput(srs, wkt.c_str()) == OGRERR_NONE) {
        if (const char* n = OSRGetName(srs)) name = n;
    }
    OSRDestroySpatialReference(srs);
    return name.empty() ? "an unnamed coordinate system" : name;
}

bool SameCrs(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    TGdalErrors quiet;
    OGRSpatialReferenceH first = OSRNewSpatialReference(nullptr);
    OGRSpatialReferenceH second = OSRNewSpatialReference(nullptr);
    // The axis order a file was written with is not part of the comparison:
    // both sides are read the same way.
    OSRSetAxisMappingStrategy(first, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(second, OAMS_TRADITIONAL_GIS_ORDER);
    const bool same = OSRSetFromUserInput(first, a.c_str()) == OGRERR_NONE &&
                      OSRSetFromUserInput(second, b.c_str()) == OGRERR_NONE && OSRIsSame(first, second);
    OSRDestroySpatialReference(first);
    OSRDestroySpatialReference(second);
    return same;
}


}  // namespace


bool IsGeoTiffName(const std::string& path)
{
    auto endsWith = [&path](const std::string& suffix) {
        if (path.size() < suffix.size()) return false;
        return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    return endsWith(".tif") || endsWith(".tiff");
}

bool TGeoref::operator==(const TGeoref& other) const
{
    if (HasTransform != other.HasTransform) return false;
    if (HasTransform && Transform != other.Transform) return false;
    return SameCrs(Wkt, other.Wkt);
}

std::string GeorefText(const TGeoref& georef)
{
    if (georef.Empty()) return "no georeferencing";
    std::string text = georef.Wkt.empty() ? "no coordinate system" : CrsName(georef.Wkt);
    if (georef.HasTransform) {
        const auto& t = georef.Transform;
        text += ", origin (" + Number(t[0]) + ", " + Number(t[3]) + "), pixel " + Number(t[1]) + " x " + Number(t[5]);
        if (t[2] != 0 || t[4] != 0) text += ", rotated (" + Number(t[2]) + ", " + Number(t[4]) + ")";
    } else {
        text += ", no geotransform";
    }
    return text;
}

std::array<double, 2> MapCoordinates(const TGeoref& georef, double column, double line)
{
    const auto& t = georef.Transform;
    return {t[0] + column * t[1] + line * t[2], t[3] + column * t[4] + line * t[5]};
}

std::optional<TGdalFileInfo> InspectRasterFile(const std::string& path, std::string* why)
{
    TGdalErrors errors;
    TDataset dataset = OpenDataset(path, errors, why);
    if (!dataset) return std::nullopt;
    TGdalFileInfo info;
    if (GDALDriverH driver = GDALGetDatasetDriver(dataset.get())) info.Driver = GDALGetDriverShortName(driver);
    info.Columns = GDALGetRasterXSize(dataset.get());
    info.Lines = GDALGetRasterYSize(dataset.get());
    info.Georef = GeorefOf(dataset.get());
    const int count = GDALGetRasterCount(dataset.get());
    for (int i = 1; i <= count; ++i) info.Bands.push_back(BandInfoOf(GDALGetRasterBand(dataset.get(), i)));
    return info;
}

bool ReadRasterBand(const std::string& path, int band, TGdalBand& result, std::string* why)
{
    result = TGdalBand{};
    TGdalErrors errors;
    TDataset dataset = OpenDataset(path, errors, why);
    if (!dataset) return false;
    const int count = GDALGetRasterCount(dataset.get());
    if (band < 1 || band > count) {
        return Refuse(why, "has no band " + std::to_string(band) + ": it holds " + std::to_string(count) +
                               (count == 1 ? " band" : " bands"));
    }
    GDALRasterBandH handle = GDALGetRasterBand(dataset.get(), band);
    TGdalBandInfo info = BandInfoOf(handle);
    if (info.DataType != "Byte") return Refuse(why, info.DataType + " bands are not supported; Veridan reads 8-bit bands");

    const int columns = GDALGetRasterBandXSize(handle);
    const int lines = GDALGetRasterBandYSize(handle);
    const std::string sizeProblem = BandSizeProblem(lines, columns);
    if (!sizeProblem.empty()) return Refuse(why, sizeProblem);
    TByteRasterPtr raster = AllocByteRaster(columns, lines);
    if (!raster) return Refuse(why, "there is not enough memory for the band");
    if (!ReadPixels(handle, *raster) || errors.Failed()) return Refuse(why, errors.Reason("cannot be read", path));

    result.Raster = std::move(raster);
    result.Georef = GeorefOf(dataset.get());
    result.NoData = info.NoData;
    result.Description = info.Description;
    result.BandCount = count;
    return true;
}

