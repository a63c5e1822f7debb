/*
 * Wraps one raster of one of four value types behind TBand, whose variant holds a shared pointer
 * per type and whose Visit hands the typed raster to a generic lambda, so each operation
 * dispatches once per band. Constructors pass the declared nodata through Representable, so
 * FNoData keeps only values the band's type can hold, and ValueAt and the stretch code cast it to
 * that type without loss. Allocate builds through AllocTyped and yields an Empty band on refusal
 * or failure. PercentStretch picks an integer or a real histogram by type, and StretchedTone and
 * StretchCaption turn its result into tones and text.
 */
#include "Band.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// The declared nodata as a value of the band's own type, when that type can
// hold it exactly; otherwise no pixel can carry it.
template <typename T>
std::optional<double> Representable(const std::optional<double>& noData)
{
    if (!noData) return std::nullopt;
    const double v = *noData;
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(v)) return std::nullopt;  // NaN is no value anyway
        // The round trip through T keeps only values that float holds exactly: 0.1 changes on the
        // way through float and is dropped, while 0.5 and -9999 are kept.
        return static_cast<double>(static_cast<T>(v)) == v ? noData : std::nullopt;
    } else {
        // A NaN fails both comparisons and is dropped here too; on a uint8_t band -1 and 256 give
        // nullopt, as 2.5 does on any integer type, while 255 is kept.
        if (!(v >= static_cast<double>(std::numeric_limits<T>::min()) &&
              v <= static_cast<double>(std::numeric_limits<T>::max())) ||
            v != std::floor(v))
            return std::nullopt;
        return noData;
    }
}

template <typename T>
std::unique_ptr<TRaster<T>> AllocTyped(int32_t columns, int32_t lines)
{
    // A refused size and a caught allocation failure both give a null pointer, which TBand's
    // constructor turns into an Empty band.
    if (!RasterSizeOk(columns, lines)) return nullptr;
    try {
        return std::make_unique<TRaster<T>>(columns, lines);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

}  // namespace

const char* ValueTypeName(TValueType type)
{
    switch (type) {
    case TValueType::UInt8: return "Byte";
    case TValueType::UInt16: return "UInt16";
    case TValueType::Int16: return "Int16";
    case TValueType::Float32: return "Float32";
    }
    // Reached only for a value outside the four enumerators, as a cast from an integer can give.
    return "unknown";
}

// Each constructor tests the nodata against its own value type, so the same declared -1 is kept on
// an Int16 band and dropped on a UInt16 one.
TBand::TBand(std::shared_ptr<TByteRaster> raster, std::optional<double> noData)
    : FRaster(std::move(raster)), FNoData(Representable<uint8_t>(noData)) {}
TBand::TBand(std::shared_ptr<TUInt16Raster> raster, std::optional<double> noData)
    : FRaster(std::move(raster)), FNoData(Representable<uint16_t>(noData)) {}
TBand::TBand(std::shared_ptr<TInt16Raster> raster, std::optional<double> noData)
    : FRaster(std::move(raster)), FNoData(Representable<int16_t>(noData)) {}
TBand::TBand(std::shared_ptr<TFloatRaster> raster, std::optional<double> noData)
    : FRaster(std::move(raster)), FNoData(Representable<float>(noData)) {}

TBand TBand::Allocate(TValueType type, int32_t columns, int32_t lines, std::optional<double> noData)
{
    switch (type) {
    case TValueType::UInt8: return TBand(AllocTyped<uint8_t>(columns, lines), noData);
    case TValueType::UInt16: return TBand(AllocTyped<uint16_t>(columns, lines), noData);
    case TValueType::Int16: return TBand(AllocTyped<int16_t>(columns, lines), noData);
    case TValueType::Float32: return TBand(AllocTyped<float>(columns, lines), noData);
    }
    // A value outside the enumerators yields the default band: its variant holds a null byte
    // raster, so it is Empty and reports UInt8.
    return TBand();
}

int32_t TBand::Columns() const
{
    // Visit dereferences the raster, so the Empty test must come first; an Empty band reports 0
    // columns and 0 lines.
    return Empty() ? 0 : Visit([](const auto& r) { return r.Columns(); });
}

int32_t TBand::Lines() const
{
    return Empty() ? 0 : Visit([](const auto& r) { return r.Lines(); });
}

void* TBand::Row(int32_t line)
{
    // There is no Empty test and no range test on line: the band must hold a raster and line must
    // lie inside it.
    return Visit([line](auto& r) -> void* { return r[line]; });
}

std::size_t TBand::ValueBytes() const
{
    // sizeof does not evaluate its operand, so no pixel is read, but Visit still dereferences the
    // raster, so the band must not be Empty; the result is 1, 2, 2 or 4 by type.
    return Visit([](const auto& r) { return sizeof(*r.Data()); });
}

const TByteRaster* TBand::Bytes() const
{
    // get_if yields null for any other alternative, and the pointer it finds is null for an Empty
    // band, so both cases give nullptr.
    const auto* bytes = std::get_if<std::shared_ptr<TByteRaster>>(&FRaster);
    return bytes ? bytes->get() : nullptr;
}

std::shared_ptr<TByteRaster> TBand::SharedBytes() const
{
    const auto* bytes = std::get_if<std::shared_ptr<TByteRaster>>(&FRaster);
    return bytes ? *bytes : nullptr;
}

std::optional<double> TBand::ValueAt(int32_t column, int32_t line) const
{
    return Visit([&](const auto& r) -> std::optional<double> {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*r.Data())>>;
        const T v = r[line][column];
        // Representable already checked FNoData, so casting it to T is exact; without a nodata T{}
        // is passed but ignored, since hasNoData is false.
        if (IsNoValue<T>(v, FNoData.has_value(), FNoData ? static_cast<T>(*FNoData) : T{})) return std::nullopt;
        return static_cast<double>(v);
    });
}

namespace {

// Counts of the values of an integer band, one bin per value.
template <typename T>
TStretch IntegerStretch(const TRaster<T>& raster, const std::optional<double>& noData, double low, double high)
{
    // Offset moves the type's minimum to bin 0: it is 0 for uint8_t and uint16_t and 32768 for
    // int16_t, whose 65536 bins then run from -32768 at index 0 to 32767 at index 65535.
    constexpr int64_t Offset = -static_cast<int64_t>(std::numeric_limits<T>::min());
    std::vector<uint64_t> counts(static_cast<std::size_t>(std::numeric_limits<T>::max()) + Offset + 1, 0);
    const bool hasNoData = noData.has_value();
    const T nodata = hasNoData ? static_cast<T>(*noData) : T{};
    uint64_t total = 0;
    for (std::size_t i = 0, n = raster.Size(); i < n; ++i) {
        const T v = raster.Data()[i];
        if (hasNoData && v == nodata) continue;
        ++counts[static_cast<std::size_t>(v + Offset)];
        ++total;
    }
    TStretch stretch;
    if (total == 0) return stretch;
    stretch.Any = true;
    auto at = [&](double percent) {
        // The rank is how many values lie at or below the percentile, at least 1: with 1000
        // values, 2 % gives rank 20 and 98 % rank 980, and the answer is the first value whose
        // running count reaches it.
        const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(percent / 100.0 * total)));
        uint64_t seen = 0;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            seen += counts[k];
            if (seen >= rank) return static_cast<double>(static_cast<int64_t>(k) - Offset);
        }
        // Reached only when rank exceeds total, for a percent above 100; the type's maximum is
        // returned.
        return static_cast<double>(static_cast<int64_t>(counts.size()) - 1 - Offset);
    };
    stretch.Low = at(low);
    stretch.High = at(high);
    return stretch;
}

// Real values: their range first, then 65536 bins across it; a percentile
// is placed at the lower edge of its bin.
TStretch RealStretch(const TFloatRaster& raster, const std::optional<double>& noData, double low, double high)
{
    const bool hasNoData = noData.has_value();
    const float nodata = hasNoData ? static_cast<float>(*noData) : 0.0f;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    uint64_t total = 0;
    for (std::size_t i = 0, n = raster.Size(); i < n; ++i) {
        const float v = raster.Data()[i];
        // NaN and infinities are left out along with nodata, so they neither widen the range nor
        // enter a bin.
        if (!std::isfinite(v) || (hasNoData && v == nodata)) continue;
        lowest = std::min<double>(lowest, v);
        highest = std::max<double>(highest, v);
        ++total;
    }
    TStretch stretch;
    if (total == 0) return stretch;
    stretch.Any = true;
    // All values are equal, so width would be zero; the stretch collapses to that value before any
    // bin is built.
    if (highest == lowest) {
        stretch.Low = stretch.High = lowest;
        return stretch;
    }
    constexpr int Bins = 65536;
    const double width = (highest - lowest) / Bins;
    std::vector<uint64_t> counts(Bins, 0);
    for (std::size_t i = 0, n = raster.Size(); i < n; ++i) {
        const float v = raster.Data()[i];
        if (!std::isfinite(v) || (hasNoData && v == nodata)) continue;
        // The clamp is for the highest value itself: with lowest 0 and highest 1, width is 1/65536
        // and v = 1 gives 65536, one past the last bin.
        const int bin = std::min(Bins - 1, static_cast<int>((v - lowest) / width));
        ++counts[static_cast<std::size_t>(bin)];
    }
    auto at = [&](double percent) {
        const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(percent / 100.0 * total)));
        uint64_t seen = 0;
        for (int k = 0; k < Bins; ++k) {
            seen += counts[static_cast<std::size_t>(k)];
            // The lower edge of the bin is returned, so a result can lie up to one width below the
            // true percentile.
            if (seen >= rank) return lowest + k * width;
        }
        return highest;
    };
    stretch.Low = at(low);
    // Keeps High from falling below Low even when highPercent is smaller than lowPercent.
    stretch.High = std::max(stretch.Low, at(high));
    return stretch;
}

std::string Shown(double value)
{
    char text[32];
    // %.6g keeps six significant digits and drops trailing zeros, so 0.0213 prints as 0.0213 and
    // 11840 as 11840; 32 bytes hold any such text.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

TStretch PercentStretch(const TBand& band, double lowPercent, double highPercent)
{
    // An Empty band gives a default stretch with Any false.
    if (band.Empty()) return {};
    return band.Visit([&](const auto& raster) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*raster.Data())>>;
        // Float32 is the only real type, so RealStretch takes a TFloatRaster, and every integer
        // type shares IntegerStretch.
        if constexpr (std::is_floating_point_v<T>)
            return RealStretch(raster, band.NoData(), lowPercent, highPercent);
        else
            return IntegerStretch(raster, band.NoData(), lowPercent, highPercent);
    });
}

uint8_t StretchedTone(double value, const TStretch& stretch)
{
    // Written as !(value > Low) so that a NaN also gives 0.
    if (!(value > stretch.Low)) return 0;
    // This test comes before the division and also covers Low == High: any value above Low is then
    // at least High and gives 255, so the division never sees a zero width.
    if (value >= stretch.High) return 255;
    // With Low 100, High 300 and value 200: 100 / 200 * 255 = 127.5, which the cast cuts to 127.
    const double tone = (value - stretch.Low) / (stretch.High - stretch.Low) * 255.0;
    return static_cast<uint8_t>(std::clamp(tone, 0.0, 255.0));
}

std::string StretchCaption(const TStretch& stretch)
{
    return "(stretch 2%-98%: " + Shown(stretch.Low) + "-" + Shown(stretch.High) + ")";
}
