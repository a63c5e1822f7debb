#include "Gdalband.h"

#include "Atomicfile.h"
#include "Gdalaccess.h"
#include "Rawband.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <cpl_string.h>
#include <gdal.h>

using namespace gdal_access;

namespace {

// Everything both GeoTIFF writers share: the atomic temporary file, the
// creation, the georeferencing, and the check that GDAL closed the file
// without error before it is renamed over the target. `fill` writes the
// pixels and sets the band's own properties.
template <typename Fill>
bool WriteGeoTiff(const std::string& path, int32_t columns, int32_t lines, GDALDataType type, const TGeoref& georef,
                  TGeoTiffCompression compression, const TGeoTiffMetadata& metadata, std::string* why, Fill fill)
{
    const std::string sizeProblem = BandSizeProblem(lines, columns);
    if (!sizeProblem.empty()) return Refuse(why, sizeProblem);
    RegisterDrivers();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (!driver) return Refuse(why, "the GeoTIFF writer of GDAL is missing");

    TAtomicFile file(path);
    if (!file.OpenByName()) return Refuse(why, file.Error());
    // GDAL may write the temporary file and nothing else.
    TFileScope scope(file.TempName(), TFileScope::TKind::Output);
    TGdalErrors errors;
    // Everything we write is kept inside the TIFF itself; a side file
    // (".aux.xml") next to the temporary name would be left behind.
    TThreadOption noSideFile("GDAL_PAM_ENABLED", "NO");

    // Tiled so that a GIS opens a whole scene at once; BigTIFF only when the
    // classic 4 GiB limit could be crossed.
    CPLStringList options;
    options.AddString("TILED=YES");
    options.AddString("BLOCKXSIZE=256");
    options.AddString("BLOCKYSIZE=256");
    options.AddString("BIGTIFF=IF_SAFER");
    if (compression == TGeoTiffCompression::Deflate) {
        options.AddString("COMPRESS=DEFLATE");
        // Nearly all of DEFLATE's time goes into its search for repeats,
        // which level 1 keeps shortest. Measured on 8000 x 8000 images: gray
        // tones of a smooth index image write in 0.5 s instead of 1.1 s at
        // the default level 6, and with the horizontal predictor (each pixel
        // stored as the difference from its left neighbour, small numbers in
        // a smooth image) the file is 31 MB instead of 40 MB; on noise
        // neither matters. Float32 values write in 1.1 s instead of 15 s;
        // the predictors only made those files larger, their mantissas being
        // noise to them.
        options.AddString("ZLEVEL=1");
        if (type == GDT_Byte) options.AddString("PREDICTOR=2");
        // Tiles are compressed on every core at once while the next ones
        // are filled.
        options.AddString("NUM_THREADS=ALL_CPUS");
    }
    bool ok;
    {
        TDataset dataset(GDALCreate(driver, file.TempName().c_str(), columns, lines, 1, type, options.List()));
        ok = dataset != nullptr;
        if (ok && georef.HasTransform) {
            double transform[6];
            std::copy(georef.Transform.begin(), georef.Transform.end(), transform);
            ok = GDALSetGeoTransform(dataset.get(), transform) == CE_None;
        }
        if (ok && !georef.Wkt.empty()) ok = GDALSetProjection(dataset.get(), georef.Wkt.c_str()) == CE_None;
        for (const TMetadataItem& item : metadata)
            if (ok) ok = GDALSetMetadataItem(dataset.get(), item.Name.c_str(), item.Value.c_str(), nullptr) == CE_None;
        if (ok) ok = fill(GDALGetRasterBand(dataset.get(), 1));
        // Closing writes the last tiles and the directory: its failures count.
    }
    if (!ok || errors.Failed()) return Refuse(why, errors.Reason("cannot be written", file.TempName()));
    if (!file.Commit()) return Refuse(why, file.Error());
    return true;
}

// Cuts the raster into the band's tiles and hands each to GDAL whole, past
// its block cache: the cache would only hold a copy of each tile until GDAL
// writes it, and one too small for a row of tiles has GDAL write tiles half
// filled and read them back. `convert(in, out, count)` turns a piece of a
// row into the tile's type. Tiles reaching past the band's right or bottom
// edge are padded with zeros.
template <typename In, typename Out, typename Convert>
bool WriteTiles(GDALRasterBandH band, const TRaster<In>& raster, Convert convert)
{
    int tileColumns = 0, tileLines = 0;
    GDALGetBlockSize(band, &tileColumns, &tileLines);
    if (tileColumns < 1 || tileLines < 1) return false;
    std::vector<Out> tile(static_cast<std::size_t>(tileColumns) * tileLines);
    for (int32_t top = 0, row = 0; top < raster.Lines(); top += tileLines, ++row) {
        const int32_t lines = std::min<int32_t>(tileLines, raster.Lines() - top);
        for (int32_t left = 0, column = 0; left < raster.Columns(); left += tileColumns, ++column) {
            const int32_t columns = std::min<int32_t>(tileColumns, raster.Columns() - left);
            if (lines < tileLines || columns < tileColumns) std::fill(tile.begin(), tile.end(), Out{});
            for (int32_t line = 0; line < lines; ++line)
                convert(raster[top + line] + left, tile.data() + static_cast<std::size_t>(line) * tileColumns, columns);
            if (GDALWriteBlock(band, column, row, tile.data()) != CE_None) return false;
        }
    }
    return true;
}

}  // namespace

bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, std::string* why, const TGeoTiffMetadata& metadata)
{
    return WriteByteGeoTiff(path, raster, georef, offset, scale, TGeoTiffCompression::Deflate, why, metadata);
}

bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, TGeoTiffCompression compression, std::string* why,
                      const TGeoTiffMetadata& metadata, bool noValueTone)
{
    return WriteGeoTiff(path, raster.Columns(), raster.Lines(), GDT_Byte, georef, compression, metadata, why,
                        [&](GDALRasterBandH band) {
        if (GDALSetRasterOffset(band, offset) != CE_None || GDALSetRasterScale(band, scale) != CE_None) return false;
        if (noValueTone && GDALSetRasterNoDataValue(band, 255) != CE_None) return false;
        return WriteTiles<uint8_t, uint8_t>(band, raster, [](const uint8_t* in, uint8_t* out, int32_t count) {
            std::memcpy(out, in, static_cast<std::size_t>(count));
        });
    });
}

float Float32Of(double value)
{
    // Converting an out-of-range double to float is undefined: clamped first.
    constexpr double Largest = std::numeric_limits<float>::max();
    return std::isfinite(value) ? static_cast<float>(std::clamp(value, -Largest, Largest))
                                : std::numeric_limits<float>::quiet_NaN();
}

bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef, std::string* why,
                       const TGeoTiffMetadata& metadata)
{
    return WriteFloatGeoTiff(path, raster, georef, TGeoTiffCompression::Deflate, why, metadata);
}

bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef,
                       TGeoTiffCompression compression, std::string* why, const TGeoTiffMetadata& metadata)
{
    return WriteGeoTiff(path, raster.Columns(), raster.Lines(), GDT_Float32, georef, compression, metadata, why,
                        [&](GDALRasterBandH band) {
        if (GDALSetRasterNoDataValue(band, std::numeric_limits<double>::quiet_NaN()) != CE_None) return false;
        return WriteTiles<double, float>(band, raster, [](const double* in, float* out, int32_t count) {
            for (int32_t i = 0; i < count; ++i) out[i] = Float32Of(in[i]);
        });
    });
}
