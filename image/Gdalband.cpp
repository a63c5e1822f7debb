#include "Gdalband.h"

#include "Atomicfile.h"
#include "Rawband.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

namespace {

void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's complaints while one operation runs, kept instead of printed.
// GDAL keeps its handler stack per thread, so the operation's own errors are
// all that land here.
class TGdalErrors {
public:
    TGdalErrors()
    {
        CPLErrorReset();
        CPLPushErrorHandlerEx(Collect, this);
    }
    ~TGdalErrors() { CPLPopErrorHandler(); }
    TGdalErrors(const TGdalErrors&) = delete;
    TGdalErrors& operator=(const TGdalErrors&) = delete;

    bool Failed() const { return !FFailure.empty(); }
    // GDAL's first failure (the most specific one: later ones tend to be
    // "... failed" summaries), with the file's own name taken out since
    // callers name the file themselves; `fallback` when GDAL said nothing.
    std::string Reason(const std::string& fallback, const std::string& path) const
    {
        std::string text = FFailure.empty() ? FWarning : FFailure;
        if (text.empty()) return fallback;
        for (const std::string& quoted : {"`" + path + "'", "'" + path + "'", "\"" + path + "\"", path}) {
            if (path.empty()) break;
            for (std::string::size_type at; (at = text.find(quoted)) != std::string::npos;)
                text.replace(at, quoted.size(), "the file");
        }
        while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return fallback + " (" + text + ")";
    }

private:
    static void CPL_STDCALL Collect(CPLErr kind, CPLErrorNum, const char* message)
    {
        auto* self = static_cast<TGdalErrors*>(CPLGetErrorHandlerUserData());
        if (!self || !message) return;
        if (kind >= CE_Failure) {
            if (self->FFailure.empty()) self->FFailure = message;
        } else if (kind == CE_Warning && self->FWarning.empty()) {
            self->FWarning = message;
        }
    }

    std::string FFailure;
    std::string FWarning;
};

bool Refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

struct TDatasetCloser {
    void operator()(void* dataset) const
    {
        if (dataset) GDALClose(static_cast<GDALDatasetH>(dataset));
    }
};
using TDataset = std::unique_ptr<void, TDatasetCloser>;

// Opens a file read-only with GDAL, refusing before GDAL sees the name
// anything that is not a regular file: GDAL would open a FIFO and wait for a
// writer forever. Names GDAL would take for one of its virtual file systems
// ("/vsicurl/...") fail the same check, as no such file exists.
TDataset OpenDataset(const std::string& path, TGdalErrors& errors, std::string* why)
{
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    ::close(fd);
    RegisterDrivers();
    TDataset dataset(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!dataset) {
        if (why) *why = errors.Reason("is not a raster file that can be read", path);
        return nullptr;
    }
    if (GDALGetRasterCount(dataset.get()) < 1) {
        if (why) *why = "holds no raster band";
        return nullptr;
    }
    return dataset;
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

// Everything both GeoTIFF writers share: the atomic temporary file, the
// creation, the georeferencing, and the check that GDAL closed the file
// without error before it is renamed over the target. `fill` writes the
// pixels and sets the band's own properties.
template <typename Fill>
bool WriteGeoTiff(const std::string& path, int32_t columns, int32_t lines, GDALDataType type, const TGeoref& georef,
                  std::string* why, Fill fill)
{
    const std::string sizeProblem = BandSizeProblem(lines, columns);
    if (!sizeProblem.empty()) return Refuse(why, sizeProblem);
    RegisterDrivers();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (!driver) return Refuse(why, "the GeoTIFF writer of GDAL is missing");

    TAtomicFile file(path);
    if (!file.OpenByName()) return Refuse(why, file.Error());
    TGdalErrors errors;
    // Everything we write is kept inside the TIFF itself; a side file
    // (".aux.xml") next to the temporary name would be left behind.
    CPLSetThreadLocalConfigOption("GDAL_PAM_ENABLED", "NO");
    struct TRestore {
        ~TRestore() { CPLSetThreadLocalConfigOption("GDAL_PAM_ENABLED", nullptr); }
    } restore;

    // Tiled and DEFLATE so that a GIS opens a whole scene at once; BigTIFF
    // only when the classic 4 GiB limit could be crossed.
    const char* options[] = {"TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256", "COMPRESS=DEFLATE",
                             "BIGTIFF=IF_SAFER", nullptr};
    bool ok;
    {
        TDataset dataset(GDALCreate(driver, file.TempName().c_str(), columns, lines, 1, type,
                                    const_cast<char**>(options)));
        ok = dataset != nullptr;
        if (ok && georef.HasTransform) {
            double transform[6];
            std::copy(georef.Transform.begin(), georef.Transform.end(), transform);
            ok = GDALSetGeoTransform(dataset.get(), transform) == CE_None;
        }
        if (ok && !georef.Wkt.empty()) ok = GDALSetProjection(dataset.get(), georef.Wkt.c_str()) == CE_None;
        if (ok) ok = fill(GDALGetRasterBand(dataset.get(), 1));
        // Closing writes the last tiles and the directory: its failures count.
    }
    if (!ok || errors.Failed()) return Refuse(why, errors.Reason("cannot be written", file.TempName()));
    if (!file.Commit()) return Refuse(why, file.Error());
    return true;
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
    // One request for the whole band: GDAL walks the tiles or strips itself,
    // and the rows of our raster are contiguous.
    if (GDALRasterIO(handle, GF_Read, 0, 0, columns, lines, raster->Data(), columns, lines, GDT_Byte, 0, 0) != CE_None ||
        errors.Failed())
        return Refuse(why, errors.Reason("cannot be read", path));

    result.Raster = std::move(raster);
    result.Georef = GeorefOf(dataset.get());
    result.NoData = info.NoData;
    result.Description = info.Description;
    result.BandCount = count;
    return true;
}

bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, std::string* why)
{
    return WriteGeoTiff(path, raster.Columns(), raster.Lines(), GDT_Byte, georef, why, [&](GDALRasterBandH band) {
        if (GDALSetRasterOffset(band, offset) != CE_None || GDALSetRasterScale(band, scale) != CE_None) return false;
        return GDALRasterIO(band, GF_Write, 0, 0, raster.Columns(), raster.Lines(), const_cast<uint8_t*>(raster.Data()),
                            raster.Columns(), raster.Lines(), GDT_Byte, 0, 0) == CE_None;
    });
}

bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef, std::string* why)
{
    return WriteGeoTiff(path, raster.Columns(), raster.Lines(), GDT_Float32, georef, why, [&](GDALRasterBandH band) {
        if (GDALSetRasterNoDataValue(band, std::numeric_limits<double>::quiet_NaN()) != CE_None) return false;
        // Converted here, a tile's height at a time: NaN for every value
        // without one, and finite values clamped to the Float32 range
        // (converting an out-of-range double to float is undefined).
        constexpr int32_t Chunk = 256;
        const int32_t columns = raster.Columns();
        constexpr double Largest = std::numeric_limits<float>::max();
        std::vector<float> buffer(static_cast<std::size_t>(columns) * Chunk);
        for (int32_t top = 0; top < raster.Lines(); top += Chunk) {
            const int32_t count = std::min(Chunk, raster.Lines() - top);
            for (int32_t line = 0; line < count; ++line) {
                const double* in = raster[top + line];
                float* out = buffer.data() + static_cast<std::size_t>(line) * columns;
                for (int32_t column = 0; column < columns; ++column) {
                    const double value = in[column];
                    out[column] = std::isfinite(value) ? static_cast<float>(std::clamp(value, -Largest, Largest))
                                                       : std::numeric_limits<float>::quiet_NaN();
                }
            }
            if (GDALRasterIO(band, GF_Write, 0, top, columns, count, buffer.data(), columns, count, GDT_Float32, 0, 0) !=
                CE_None)
                return false;
        }
        return true;
    });
}
