#include "Indexsource.h"

#include <cmath>
#include <cstdio>
#include <limits>

TBandRasters TIndexSource::Rasters() const
{
    TBandRasters rasters{};
    for (std::size_t slot = 1; slot < rasters.size(); ++slot) rasters[slot] = Bands[slot].get();
    return rasters;
}

TIndexSource KeepIndexSource(const std::array<std::shared_ptr<TByteRaster>, 8>& bands,
                             const std::array<std::string, 8>& bandFiles, int32_t family, int code,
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
        if (slot < 1 || slot >= static_cast<int>(bands.size())) continue;
        source.Bands[slot] = bands[slot];
        source.BandFile[slot] = bandFiles[slot];
    }
    return source;
}

std::optional<double> IndexValueAt(const TIndexSource& source, int32_t line, int32_t column)
{
    if (source.Empty() || line < 0 || column < 0) return std::nullopt;
    const TIndexBands used = BandsOf(source.Family, source.Code);
    if (used.Count == 0) return std::nullopt;
    int v[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < used.Count; ++k) {
        const TByteRaster* band = source.Bands[used.Slot[k]].get();
        if (!band || line >= band->Lines() || column >= band->Columns()) return std::nullopt;
        v[k] = (*band)[line][column];
    }
    if (UndefinedValue(source.Code, v, source.Params)) return std::numeric_limits<double>::quiet_NaN();
    return UnscaledValue(source.Code, v, source.Params);
}

std::string IndexValueText(const TIndexSource& source, int32_t line, int32_t column)
{
    const std::optional<double> value = IndexValueAt(source, line, column);
    const TIndexInfo* index = IndexInfoOf(source.Code);
    if (!value || !index) return {};
    std::string text = index->Name;
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (std::isnan(*value)) return text + ": undefined";
    // Nine significant digits: far more than 8-bit bands can tell, without
    // the noise of a double's last bits. Adding 0 shows a negative zero as
    // the 0 it is.
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", *value + 0.0);
    return text + ": " + number;
}
