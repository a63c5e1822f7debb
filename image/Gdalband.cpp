#include "Gdalband.h"

#include "Band.h"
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
#include <type_traits>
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
#include <ogr_spatialref.h>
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

// The bytes that can hold the dataset's pixels: the chosen file and the
// files of its stem beside it (an ENVI or EHdr header keeps its pixels in the
// chosen file, an Erdas Imagine file may spill them into its .ige). Only
// these are ever read for a band, so nothing else can hold its pixels.
double HeldBytes(const std::string& path)
{
    const std::string normal = NormalPath(path);
    const std::string::size_type slash = normal.rfind('/');
    const std::string folder = slash == 0 ? "/" : normal.substr(0, slash);
    const std::string own = normal.substr(slash + 1);
    struct stat st {};
    double held = ::stat(normal.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
    std::vector<std::pair<dev_t, ino_t>> seen{{st.st_dev, st.st_ino}};
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return held;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == own || !IsOwnFileName(own, name)) continue;
        struct stat found {};
        if (::stat((folder + "/" + name).c_str(), &found) != 0 || !S_ISREG(found.st_mode)) continue;
        const std::pair<dev_t, ino_t> id{found.st_dev, found.st_ino};
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        held += static_cast<double>(found.st_size);
    }
    ::closedir(dir);
    return held;
}

// The most blocks whose presence is looked at, over all bands (a sparse
// 60000 x 60000 band of 256 x 256 tiles has 55000); a header describing more
// than this, beyond what the file can hold, is refused unexamined.
constexpr double MostBlocksCounted = 1 << 20;

// How many of a TIFF band's blocks the file holds: a sparse TIFF leaves out
// the blocks that are all zero (or all nodata), and GDAL reads those as such
// without a byte of the file. GDAL tells the share of the band its present
// blocks cover; blocks cut by the band's edge count by the part inside.
// -1 when there are too many to look at.
double PresentBlocks(GDALRasterBandH band, double& budget)
{
    int blockColumns = 0, blockLines = 0;
    GDALGetBlockSize(band, &blockColumns, &blockLines);
    if (blockColumns < 1 || blockLines < 1) return -1;
    const int columns = GDALGetRasterBandXSize(band), lines = GDALGetRasterBandYSize(band);
    const double across = std::ceil(static_cast<double>(columns) / blockColumns);
    const double down = std::ceil(static_cast<double>(lines) / blockLines);
    if (across * down > budget) return -1;
    budget -= across * down;
    double percent = 100;
    const int status = GDALGetDataCoverageStatus(band, 0, 0, columns, lines, 0, &percent);
    if (status & GDAL_DATA_COVERAGE_STATUS_UNIMPLEMENTED) return across * down;
    return std::ceil(percent / 100.0 * across * down);
}

// Why a file cannot hold what its header describes.
std::string Refusal(double pixels, double largestBlock, double room, double held, double ceiling, bool tiff,
                    const char* compression)
{
    const std::string described =
        pixels > room ? Count(pixels) + " bytes of pixels" : "blocks of " + Count(largestBlock) + " bytes";
    std::string text = "the file holds " + Count(held) + " bytes, but its header describes " + described;
    if (ceiling > 1)
        text += ", more than " + (tiff && ceiling < AnyCompressionCeiling ? std::string(compression)
                                                                          : std::string("any compression")) +
                " packs into " + Count(held) + " bytes";
    return text;
}

// Empty when the file can hold what its header describes; otherwise why not.
// Checked before any pixel is read: GDAL allocates a whole block (for pixels
// stored side by side, a block of every band) before it finds the block
// missing, and the reader a whole band, so a header of a few hundred bytes
// could otherwise have gigabytes allocated and filled. A TIFF that leaves
// blocks out (written sparse) is held to the blocks it has.
std::string CapacityProblem(GDALDatasetH dataset, const std::string& path)
{
    GDALDriverH driver = GDALGetDatasetDriver(dataset);
    const bool tiff = driver && EQUAL(GDALGetDriverShortName(driver), "GTiff");
    const char* compression = GDALGetMetadataItem(dataset, "COMPRESSION", "IMAGE_STRUCTURE");
    const char* interleave = GDALGetMetadataItem(dataset, "INTERLEAVE", "IMAGE_STRUCTURE");
    const bool sideBySide = interleave && EQUAL(interleave, "PIXEL");

    double pixels = 0, largestBlock = 0, blockOfAll = 0;
    const int count = GDALGetRasterCount(dataset);
    std::vector<double> blockBytes(static_cast<std::size_t>(count) + 1, 0);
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
        blockBytes[static_cast<std::size_t>(i)] = block;
        largestBlock = std::max(largestBlock, block);
        blockOfAll += block;
    }
    if (sideBySide) largestBlock = std::max(largestBlock, blockOfAll);

    const double held = HeldBytes(path);
    const double ceiling = ExpansionCeiling(tiff, compression);
    const double room = held * ceiling;
    // A block GDAL finds missing costs it one block of memory, which a block
    // of this size or less may take whatever the file holds.
    constexpr double SmallBlock = double(16 << 20);
    if (largestBlock <= std::max(room, SmallBlock) && (pixels > room || largestBlock > room) && tiff) {
        // Only the blocks present are ever decoded from the file. GDAL shows
        // a file of one strip as strips of a line, all but the first of them
        // "absent": the blocks are counted as the file has them.
        // Counted only for a file of few enough blocks: as GDAL shows them
        // here they are never fewer than the file's own.
        double shown = 0;
        for (int i = 1; i <= count; ++i) {
            GDALRasterBandH band = GDALGetRasterBand(dataset, i);
            int blockColumns = 1, blockLines = 1;
            GDALGetBlockSize(band, &blockColumns, &blockLines);
            shown += std::ceil(static_cast<double>(GDALGetRasterBandXSize(band)) / std::max(blockColumns, 1)) *
                     std::ceil(static_cast<double>(GDALGetRasterBandYSize(band)) / std::max(blockLines, 1));
            if (sideBySide) break;
        }
        if (shown > MostBlocksCounted) return Refusal(pixels, largestBlock, room, held, ceiling, tiff, compression);
        TThreadOption whole("GDAL_ENABLE_TIFF_SPLIT", "NO");
        static const char* const tiffOnly[] = {"GTiff", nullptr};
        TDataset unsplit(GDALOpenEx(GuardedName(NormalPath(path)).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                    tiffOnly, nullptr, nullptr));
        double stored = unsplit && GDALGetRasterCount(unsplit.get()) == count ? 0 : -1;
        double budget = MostBlocksCounted;
        for (int i = 1; i <= count && stored >= 0; ++i) {
            GDALRasterBandH band = GDALGetRasterBand(unsplit.get(), i);
            int blockColumns = 0, blockLines = 0;
            GDALGetBlockSize(band, &blockColumns, &blockLines);
            const double bits = GDALGetDataTypeSizeBits(GDALGetRasterDataType(band));
            const double block = static_cast<double>(blockColumns) * blockLines * bits / 8;
            const double present = PresentBlocks(band, budget);
            stored = present < 0 ? -1 : stored + present * (sideBySide ? blockOfAll / count : block);
            if ((present > 0 && block > room) || stored > room) stored = -1;
        }
        if (stored >= 0 && stored <= room) return "";
    }
    if (pixels <= room && largestBlock <= room) return "";
    return Refusal(pixels, largestBlock, room, held, ceiling, tiff, compression);
}

// ---- Opening ----

// What a scope met beyond the band's own files, for a message: "it names
// /etc/passwd, which is not one of its own files".
std::string RefusedText(const TFileScope& scope)
{
    const std::vector<std::string> refused = scope.Refused();
    if (refused.empty()) return "";
    std::string names;
    for (std::size_t i = 0; i < refused.size() && i < 3; ++i) names += (i ? ", " : "") + refused[i];
    if (refused.size() > 3) names += " and " + std::to_string(refused.size() - 3) + " more";
    return "it names " + names + (refused.size() == 1 ? ", which is" : ", which are") +
           " not among its own files; Veridan reads only the chosen file and the files of its name beside it";
}

// An overview file named in the band's .aux.xml, when it lies beyond the
// band's own files: never opened (a band is read whole, overviews are never
// read), but the user hears that it was left out.
std::string ForeignOverviews(GDALDatasetH dataset, const std::string& path)
{
    const char* named = GDALGetMetadataItem(dataset, "OVERVIEW_FILE", "OVERVIEWS");
    if (!named || !*named) return "";
    const std::string band = NormalPath(path);
    const std::string::size_type slash = band.rfind('/');
    const std::string folder = band.substr(0, slash + 1);
    std::string target = named;
    if (target.compare(0, 4, "/vsi") != 0 && (target.empty() || target[0] != '/')) target = folder + target;
    target = target.compare(0, 4, "/vsi") == 0 ? target : NormalPath(target);
    if (target.compare(0, folder.size(), folder) == 0 && target.find('/', folder.size()) == std::string::npos &&
        IsOwnFileName(band.substr(slash + 1), target.substr(folder.size())))
        return "";
    return "its .aux.xml names the overview file " + std::string(named) +
           ", which is not among its own files; overviews are never read, and that one was left out";
}

std::vector<std::string> ScopeWarnings(const TFileScope& scope)
{
    std::vector<std::string> warnings = scope.Ignored();
    const std::string refused = RefusedText(scope);
    if (!refused.empty()) warnings.push_back(refused + "; that was left out");
    return warnings;
}

// Opens a file read-only with GDAL, within `scope` (which must outlive the
// dataset), refusing before GDAL sees the name anything that is not a
// regular file: GDAL would open a FIFO and wait for a writer forever. Only
// the allowed drivers are tried; a name ending in .tif or .tiff is opened as
// a TIFF only, since the same bytes may be another format's description of
// other files.
TDataset OpenDataset(const std::string& path, const TFileScope& scope, TGdalErrors& errors, std::string* why)
{
    const std::string virtualProblem = VirtualPathProblem(path);
    if (!virtualProblem.empty()) {
        if (why) *why = virtualProblem;
        return nullptr;
    }
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    ::close(fd);
    RegisterDrivers();
    static const char* const tiffOnly[] = {"GTiff", nullptr};
    TDataset dataset(GDALOpenEx(GuardedName(NormalPath(path)).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                IsGeoTiffName(path) ? tiffOnly : AllowedDrivers(), nullptr, nullptr));
    if (!dataset) {
        if (why) {
            *why = errors.Reason("is not a raster file that can be read", path);
            const std::string refused = RefusedText(scope);
            if (!refused.empty()) *why += ": " + refused;
        }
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
template <typename T>
constexpr GDALDataType GdalTypeOf()
{
    if constexpr (std::is_same_v<T, uint8_t>) return GDT_Byte;
    if constexpr (std::is_same_v<T, uint16_t>) return GDT_UInt16;
    if constexpr (std::is_same_v<T, int16_t>) return GDT_Int16;
    if constexpr (std::is_same_v<T, float>) return GDT_Float32;
}

template <typename T>
bool ReadPixels(GDALRasterBandH band, TRaster<T>& raster)
{
    const int columns = raster.Columns(), lines = raster.Lines();
    int blockColumns = 0, blockLines = 0;
    GDALGetBlockSize(band, &blockColumns, &blockLines);
    int whole = 0;
    // Straight into the rows only when the file stores this very type.
    if (blockColumns == columns && blockLines > 0 && GDALGetRasterDataType(band) == GdalTypeOf<T>()) {
        whole = lines / blockLines;
        for (int strip = 0; strip < whole; ++strip)
            if (GDALReadBlock(band, 0, strip, raster[strip * blockLines]) != CE_None) return false;
    }
    const int top = whole * blockLines;
    return top == lines || GDALRasterIO(band, GF_Read, 0, top, columns, lines - top, raster[top], columns, lines - top,
                                        GdalTypeOf<T>(), 0, 0) == CE_None;
}

// The value type a band of GDAL's type is kept in; nullopt for the types
// Veridan does not read.
std::optional<TValueType> ValueTypeOf(const std::string& dataType)
{
    for (TValueType type : {TValueType::UInt8, TValueType::UInt16, TValueType::Int16, TValueType::Float32})
        if (dataType == ValueTypeName(type)) return type;
    return std::nullopt;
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

// A coordinate system as text (WKT, or "EPSG:32631" and its kin), never
// taken for the name of a file to read or a URL to fetch, as GDAL's plain
// "user input" would.
bool ImportWkt(OGRSpatialReferenceH srs, const std::string& text)
{
    return OGRSpatialReference::FromHandle(srs)->SetFromUserInput(
               text.c_str(), OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS_get()) == OGRERR_NONE;
}

std::string CrsName(const std::string& wkt)
{
    TGdalErrors quiet;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    std::string name;
    if (ImportWkt(srs, wkt)) {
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
    const bool same = ImportWkt(first, a) && ImportWkt(second, b) && OSRIsSame(first, second);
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

std::string VirtualPathProblem(const std::string& path)
{
    if (path.compare(0, 4, "/vsi") != 0) return "";
    return "names one of GDAL's virtual file systems; Veridan reads files on this machine's disks only";
}

std::vector<std::string> GdalCompanionNames(const std::string& path)
{
    const std::string normal = NormalPath(path);
    const std::string::size_type slash = normal.rfind('/');
    const std::string folder = normal.substr(0, slash + 1);
    const std::string name = normal.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
    std::vector<std::string> names;
    for (const char* suffix : {".aux.xml", ".ovr", ".msk", ".aux", ".hdr", ".xml", ".prj"})
        names.push_back(folder + name + suffix);
    for (const char* suffix : {".aux", ".aux.xml", ".rrd", ".ige", ".hdr", ".prj", ".wld", ".imd", ".rpb", ".xml",
                               ".sgrd", ".stx", ".clr", ".ovr", "_rpc.txt"})
        names.push_back(folder + stem + suffix);
    // World files: the extension's first and last letters and "w" (b3.tfw),
    // and the extension and "w" (b3.tifw).
    if (extension.size() >= 2) {
        names.push_back(folder + stem + "." + extension.front() + extension.back() + "w");
        names.push_back(folder + stem + "." + extension + "w");
    }
    return names;
}

bool SameName(const std::string& a, const std::string& b)
{
    const std::string first = NormalPath(a), second = NormalPath(b);
    return first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsCompanionOf(const std::string& band, const std::string& path)
{
    auto same = [&path](const std::string& name) { return SameName(name, path); };
    if (same(band) || same(DescriptorPathFor(band))) return true;
    const std::vector<std::string> names = GdalCompanionNames(band);
    return std::any_of(names.begin(), names.end(), same);
}

std::string RasterFormatOfBytes(const std::string& path)
{
    const int fd = OpenRegularFile(path, nullptr);
    if (fd < 0) return "";
    unsigned char head[16] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (got < 4) return "";
    const auto starts = [&](const char* magic, std::size_t size) {
        return static_cast<std::size_t>(got) >= size && std::memcmp(head, magic, size) == 0;
    };
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return "TIFF";
    if (starts("II+\0", 4) || starts("MM\0+", 4)) return "BigTIFF";
    if (starts("\0\0\0\x0cjP  \r\n\x87\n", 12) || starts("\xff\x4f\xff\x51", 4)) return "JPEG 2000";
    if (starts("EHFA_HEADER_TAG", 15)) return "Erdas Imagine";
    if (starts("\x89PNG\r\n\x1a\n", 8)) return "PNG";
    if (starts("\xff\xd8\xff", 3)) return "JPEG";
    if (starts("PCIDSK  ", 8)) return "PCIDSK";
    if (starts("NITF", 4) || starts("NSIF", 4)) return "NITF";
    return "";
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
    TFileScope scope(path, TFileScope::TKind::Band);
    TGdalErrors errors;
    TDataset dataset = OpenDataset(path, scope, errors, why);
    if (!dataset) return std::nullopt;
    TGdalFileInfo info;
    if (GDALDriverH driver = GDALGetDatasetDriver(dataset.get())) info.Driver = GDALGetDriverShortName(driver);
    info.Columns = GDALGetRasterXSize(dataset.get());
    info.Lines = GDALGetRasterYSize(dataset.get());
    info.Georef = GeorefOf(dataset.get());
    const int count = GDALGetRasterCount(dataset.get());
    for (int i = 1; i <= count; ++i) info.Bands.push_back(BandInfoOf(GDALGetRasterBand(dataset.get(), i)));
    const std::string overviews = ForeignOverviews(dataset.get(), path);
    dataset.reset();
    info.Files = scope.Touched();
    info.Warnings = ScopeWarnings(scope);
    if (!overviews.empty()) info.Warnings.push_back(overviews);
    return info;
}

namespace {

// Reads band `band` of a file in its own type; `eightBitOnly` refuses every
// other type before a pixel is read, with the words the 8-bit readers have
// always used.
bool ReadValues(const std::string& path, int band, bool eightBitOnly, TGdalValues& result, std::string* why)
{
    result = TGdalValues{};
    TFileScope scope(path, TFileScope::TKind::Band);
    TGdalErrors errors;
    TDataset dataset = OpenDataset(path, scope, errors, why);
    if (!dataset) return false;
    const int count = GDALGetRasterCount(dataset.get());
    if (band < 1 || band > count) {
        return Refuse(why, "has no band " + std::to_string(band) + ": it holds " + std::to_string(count) +
                               (count == 1 ? " band" : " bands"));
    }
    GDALRasterBandH handle = GDALGetRasterBand(dataset.get(), band);
    TGdalBandInfo info = BandInfoOf(handle);
    const std::optional<TValueType> type = ValueTypeOf(info.DataType);
    if (eightBitOnly && type != TValueType::UInt8)
        return Refuse(why, info.DataType + " bands are not supported; Veridan reads 8-bit bands");
    if (!type) return Refuse(why, info.DataType + " bands are not supported; " + ReadableTypesText);

    const int columns = GDALGetRasterBandXSize(handle);
    const int lines = GDALGetRasterBandYSize(handle);
    const std::string sizeProblem = BandSizeProblem(lines, columns);
    if (!sizeProblem.empty()) return Refuse(why, sizeProblem);
    TBand values = TBand::Allocate(*type, columns, lines, info.NoData);
    if (values.Empty()) return Refuse(why, "there is not enough memory for the band");
    const bool read = values.Visit([handle](auto& raster) { return ReadPixels(handle, raster); });
    if (!read || errors.Failed()) {
        const std::string refused = RefusedText(scope);
        return Refuse(why, errors.Reason("cannot be read", path) + (refused.empty() ? "" : ": " + refused));
    }

    result.Band = std::move(values);
    result.Georef = GeorefOf(dataset.get());
    result.Description = info.Description;
    result.BandCount = count;
    const std::string overviews = ForeignOverviews(dataset.get(), path);
    dataset.reset();
    result.Files = scope.Touched();
    result.Warnings = ScopeWarnings(scope);
    if (!overviews.empty()) result.Warnings.push_back(overviews);
    return true;
}

}  // namespace

bool ReadRasterBand(const std::string& path, int band, TGdalBand& result, std::string* why)
{
    result = TGdalBand{};
    TGdalValues values;
    if (!ReadValues(path, band, true, values, why)) return false;
    result.NoData = values.Band.NoData();
    result.Raster = values.Band.SharedBytes();
    result.Georef = std::move(values.Georef);
    result.Description = std::move(values.Description);
    result.BandCount = values.BandCount;
    result.Files = std::move(values.Files);
    result.Warnings = std::move(values.Warnings);
    return true;
}

bool ReadRasterValues(const std::string& path, int band, TGdalValues& result, std::string* why)
{
    return ReadValues(path, band, false, result, why);
}

