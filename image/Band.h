// A band as today's products deliver it: a raster of values of its own type
// (8-bit, 16-bit unsigned or signed, 32-bit real), the value its file
// declares as "no value", and what it takes to show it. Everything that reads
// band values (the index core, counting, the viewer, the command-line tool)
// takes this one type and dispatches once per band on its value type, never
// per pixel. Pure code.
#pragma once

#include "Guitools.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

enum class TValueType : uint8_t { UInt8, UInt16, Int16, Float32 };

// GDAL's name of the type: "Byte", "UInt16", "Int16", "Float32".
const char* ValueTypeName(TValueType type);

using TUInt16Raster = TRaster<uint16_t>;
using TInt16Raster = TRaster<int16_t>;
using TFloatRaster = TRaster<float>;

class TBand {
public:
    TBand() = default;
    // The band shares its raster: copies of a band are cheap and see the
    // same values (an index keeps the bands it was computed from).
    explicit TBand(std::shared_ptr<TByteRaster> raster, std::optional<double> noData = std::nullopt);
    explicit TBand(std::shared_ptr<TUInt16Raster> raster, std::optional<double> noData = std::nullopt);
    explicit TBand(std::shared_ptr<TInt16Raster> raster, std::optional<double> noData = std::nullopt);
    explicit TBand(std::shared_ptr<TFloatRaster> raster, std::optional<double> noData = std::nullopt);
    explicit TBand(TByteRasterPtr raster, std::optional<double> noData = std::nullopt)
        : TBand(std::shared_ptr<TByteRaster>(std::move(raster)), noData) {}
    explicit TBand(std::unique_ptr<TUInt16Raster> raster, std::optional<double> noData = std::nullopt)
        : TBand(std::shared_ptr<TUInt16Raster>(std::move(raster)), noData) {}
    explicit TBand(std::unique_ptr<TInt16Raster> raster, std::optional<double> noData = std::nullopt)
        : TBand(std::shared_ptr<TInt16Raster>(std::move(raster)), noData) {}
    explicit TBand(std::unique_ptr<TFloatRaster> raster, std::optional<double> noData = std::nullopt)
        : TBand(std::shared_ptr<TFloatRaster>(std::move(raster)), noData) {}

    // A band of `type`, zero-filled; nullptr-like (Empty) when the size is
    // refused or memory runs out.
    static TBand Allocate(TValueType type, int32_t columns, int32_t lines, std::optional<double> noData = std::nullopt);

    bool Empty() const { return std::visit([](const auto& r) { return r == nullptr; }, FRaster); }
    TValueType Type() const { return static_cast<TValueType>(FRaster.index()); }
    int32_t Columns() const;
    int32_t Lines() const;
    // The value the file declares for "no value", when it declares one that
    // the type can hold (a nodata of -1 on an unsigned band marks nothing).
    const std::optional<double>& NoData() const { return FNoData; }
    // The raw rows of the band, whatever their type (for readers filling it).
    void* Row(int32_t line);
    std::size_t ValueBytes() const;

    // An 8-bit band's raster, shared, or nullptr for any other type.
    const TByteRaster* Bytes() const;
    std::shared_ptr<TByteRaster> SharedBytes() const;

    // Calls f(const TRaster<T>&) with the band's typed raster: the one place
    // the type is looked at. The band must not be Empty.
    template <typename F>
    decltype(auto) Visit(F&& f) const
    {
        return std::visit([&f](const auto& raster) -> decltype(auto) { return f(*raster); }, FRaster);
    }
    template <typename F>
    decltype(auto) Visit(F&& f)
    {
        return std::visit([&f](auto& raster) -> decltype(auto) { return f(*raster); }, FRaster);
    }

    // The value at a pixel as an 8-byte real; nullopt where it is the
    // band's nodata (or a NaN of a real band).
    std::optional<double> ValueAt(int32_t column, int32_t line) const;

private:
    std::variant<std::shared_ptr<TByteRaster>, std::shared_ptr<TUInt16Raster>, std::shared_ptr<TInt16Raster>,
                 std::shared_ptr<TFloatRaster>>
        FRaster;
    std::optional<double> FNoData;
};

// True when value `v` of a band stands for "no value": its declared nodata,
// or any NaN of a real band.
template <typename T>
inline bool IsNoValue(T v, bool hasNoData, T noData)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(v)) return true;
    }
    return hasNoData && v == noData;
}

// How a band that is not 8-bit is shown: its values stretched linearly to
// 0..255 between its 2nd and 98th percentiles, nodata left out (what GIS
// viewers show by default). Low == High when the band holds one value or
// none.
struct TStretch {
    double Low = 0;
    double High = 0;
    bool Any = false;  // the band holds at least one value
};
TStretch PercentStretch(const TBand& band, double lowPercent = 2, double highPercent = 98);

// The tone a value is shown with under a stretch: 0 at or below Low, 255 at
// or above High, linear between (rounded down).
uint8_t StretchedTone(double value, const TStretch& stretch);

// "(stretch 2%-98%: 6912-11840)"; values printed as they are ("0.0213").
std::string StretchCaption(const TStretch& stretch);
