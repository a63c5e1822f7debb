/*
 * Keeps what an index image was made from: its code, family, parameters, scale, georeference, and
 * only the bands the index reads together with their file names. KeepIndexSource copies the slots
 * BandsOf names for the code, and Rasters hands the loaded ones out by slot. IndexMetadata turns
 * the code, the index's one parameter, the family and the absolute band file names into named text
 * items. ValuesAt gathers a pixel's band values in formula order, and IndexValueAt and
 * IndexValueText turn them into a number or a read-out line.
 */
#include "Indexsource.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <system_error>

TBandSet TIndexSource::Rasters() const
{
    TBandSet bands{};
    // Slot 0 is never filled, and neither is an empty band, so both stay null in the returned set.
    for (std::size_t slot = 1; slot < bands.size(); ++slot)
        if (!Bands[slot].Empty()) bands[slot] = &Bands[slot];
    return bands;
}

TIndexSource KeepIndexSource(const std::array<TBand, MaxBandSlots>& bands,
                             const std::array<std::string, MaxBandSlots>& bandFiles, int32_t family, int code,
                             const TIndexParams& params, const TScale& scale, const TGeoref& georef)
{
    TIndexSource source;
    source.Code = code;
    source.Family = family;
    source.Params = params;
    source.Scale = scale;
    source.Georef = georef;
    const TIndexBands used = BandsOf(family, code);
    for (int k = 0; k < used.Count; ++k) {
        const int slot = used.Slot[k];
        // A slot outside 1..MaxBandSlots-1 is skipped, leaving the source without that band rather
        // than indexing past the arrays.
        if (slot < 1 || slot >= static_cast<int>(bands.size())) continue;
        source.Bands[slot] = bands[slot];
        source.BandFile[slot] = bandFiles[slot];
    }
    return source;
}

TIndexSource KeepIndexSource(const std::array<std::shared_ptr<TByteRaster>, MaxBandSlots>& bands,
                             const std::array<std::string, MaxBandSlots>& bandFiles, int32_t family, int code,
                             const TIndexParams& params, const TScale& scale, const TGeoref& georef)
{
    // A null raster leaves its slot a default TBand. The copy then goes through the overload
    // above, so only the slots the index reads are kept.
    std::array<TBand, MaxBandSlots> values;
    for (std::size_t slot = 0; slot < bands.size(); ++slot)
        if (bands[slot]) values[slot] = TBand(bands[slot]);
    return KeepIndexSource(values, bandFiles, family, code, params, scale, georef);
}

const char* FamilyTitle(int32_t family)
{
    switch (family) {
    case LandsatTM: return "Landsat TM";
    case Spot123: return "SPOT 1/2/3";
    case Spot45: return "SPOT 4/5";
    case Ikonos: return "IKONOS";
    case LandsatOli: return "Landsat 8/9 OLI";
    case Sentinel2: return "Sentinel-2 MSI";
    // An unknown family gives an empty title, so VERIDAN_FAMILY is still written, just empty.
    default: return "";
    }
}

namespace {

std::string UpperName(const TIndexInfo& index)
{
    std::string text = index.Name;
    // Only ASCII a..z are raised, whatever the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The shortest text that reads back as the very parameter used: 0.8, not
// 0.80000000000000004.
std::string Exact(double value)
{
    char number[64];
    // to_chars without a format gives the shortest text that reads back exactly. If it fails,
    // to_string falls back to six decimals, so 0.8 becomes "0.800000".
    const auto [end, error] = std::to_chars(number, number + sizeof number, value);
    return error == std::errc() ? std::string(number, end) : std::to_string(value);
}

// Absolute, so that the file still names its bands when it is moved.
std::string AbsoluteName(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the path cannot be made absolute, it is kept as given.
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

TGeoTiffMetadata IndexMetadata(int code, const TIndexParams& params, int32_t family,
                               const std::array<std::string, MaxBandSlots>& bandFiles, const std::string& version)
{
    TGeoTiffMetadata items;
    const TIndexInfo* index = IndexInfoOf(code);
    if (!index) return items;
    items.push_back({"VERIDAN_INDEX", UpperName(*index)});
    // At most one of these two items is written, since Param holds a single kind.
    if (index->Param == TIndexParam::Coefficient) items.push_back({"VERIDAN_COEFFICIENT", Exact(params.Coefficient)});
    if (index->Param == TIndexParam::LFactor) items.push_back({"VERIDAN_L", Exact(params.LFactor)});
    items.push_back({"VERIDAN_FAMILY", FamilyTitle(family)});
    std::string bands;
    const TIndexBands used = BandsOf(family, code);
    for (int k = 0; k < used.Count; ++k) {
        const int slot = used.Slot[k];
        // A band with no file name is left out. The rest are joined as Name=path with ';' between
        // them and no trailing separator.
        if (bandFiles[slot].empty()) continue;
        if (!bands.empty()) bands += ';';
        bands += BandName(family, slot) + "=" + AbsoluteName(bandFiles[slot]);
    }
    items.push_back({"VERIDAN_BANDS", bands});
    items.push_back({"VERIDAN_VERSION", version});
    return items;
}

TGeoTiffMetadata IndexMetadata(const TIndexSource& source, const std::string& version)
{
    return IndexMetadata(source.Code, source.Params, source.Family, source.BandFile, version);
}

namespace {

// The band values of the index at a pixel, in formula order: Outside for a
// pixel beyond the bands, Missing where a band has no value there.
enum class TPixelValues { Outside, Missing, Present };

TPixelValues ValuesAt(const TIndexSource& source, int32_t line, int32_t column, double v[6])
{
    // Negative coordinates are outside before any band is read. The upper bounds are checked per
    // band, against each band's own size.
    if (source.Empty() || line < 0 || column < 0) return TPixelValues::Outside;
    const TIndexBands used = BandsOf(source.Family, source.Code);
    if (used.Count == 0) return TPixelValues::Outside;
    bool missing = false;
    for (int k = 0; k < used.Count; ++k) {
        const TBand& band = source.Bands[used.Slot[k]];
        if (band.Empty() || line >= band.Lines() || column >= band.Columns()) return TPixelValues::Outside;
        const std::optional<double> value = band.ValueAt(column, line);
        // A band with no value still lets the loop go on, with 0 stored in its place, so that a
        // later band beyond its edge still makes the pixel Outside.
        if (!value) missing = true;
        v[k] = value.value_or(0);
    }
    return missing ? TPixelValues::Missing : TPixelValues::Present;
}

}  // namespace

std::optional<double> IndexValueAt(const TIndexSource& source, int32_t line, int32_t column)
{
    double v[6] = {0, 0, 0, 0, 0, 0};
    switch (ValuesAt(source, line, column, v)) {
    case TPixelValues::Outside: return std::nullopt;
    // Outside gives no value, while a pixel inside with a band missing gives NaN, so callers can
    // tell the two apart.
    case TPixelValues::Missing: return std::numeric_limits<double>::quiet_NaN();
    case TPixelValues::Present: break;
    }
    return IndexValueOfReals(source.Code, v, source.Params);
}

std::string IndexValueText(const TIndexSource& source, int32_t line, int32_t column)
{
    const TIndexInfo* index = IndexInfoOf(source.Code);
    double v[6] = {0, 0, 0, 0, 0, 0};
    const TPixelValues state = ValuesAt(source, line, column, v);
    if (!index || state == TPixelValues::Outside) return {};
    const std::string text = UpperName(*index);
    if (state == TPixelValues::Missing) return text + ": no data";
    const double value = IndexValueOfReals(source.Code, v, source.Params);
    // A NaN result reads "undefined", which keeps it distinct from "no data" for a missing band.
    if (std::isnan(value)) return text + ": undefined";
    // Nine significant digits: far more than 8-bit bands can tell, without
    // the noise of a double's last bits. Adding 0 shows a negative zero as
    // the 0 it is.
    char number[32];
    // For example, a value of 1/3 prints as 0.333333333, and -0.0 prints as 0.
    std::snprintf(number, sizeof number, "%.9g", value + 0.0);
    return text + ": " + number;
}
