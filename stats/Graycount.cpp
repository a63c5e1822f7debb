/*
 * Counts gray tones for the histogram window and related tools. It provides the 256-bin byte
 * histogram, the number of distinct tones in a gray image, the bar geometry and text files for the
 * chart, and, for bands of any value type, a value histogram and a count of distinct values. Typed
 * bands are read through TBand::Visit, and their nodata pixels are counted apart in LeftOut.
 */
#include "Graycount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <vector>

#include <algorithm>
#include <string>

THistoCounts CountHistogram(const TByteRaster* raster)
{
    THistoCounts counts{};
    if (!raster) return counts;
    // Four interleaved tables keep successive equal bytes from stalling on one counter.
    std::array<std::array<int64_t, 256>, 4> part{};
    const uint8_t* p = raster->Data();
    const std::size_t n = raster->Size();
    std::size_t i = 0;
    // Bytes are taken four at a time. With n = 10, eight go through this loop and the tail loop
    // takes the last two.
    for (; i + 4 <= n; i += 4) {
        ++part[0][p[i]];
        ++part[1][p[i + 1]];
        ++part[2][p[i + 2]];
        ++part[3][p[i + 3]];
    }
    for (; i < n; ++i) ++part[0][p[i]];
    // The four partial tables are summed per tone into the result.
    for (int t = 0; t < 256; ++t) counts[t] = part[0][t] + part[1][t] + part[2][t] + part[3][t];
    return counts;
}

int CountGrayTones(const TGrayImage* image)
{
    // A null or empty image has no tones.
    if (!image || image->Lines <= 0 || image->Columns <= 0) return 0;
    std::array<bool, 256> seen{};
    for (int32_t line = 0; line < image->Lines; ++line) {
        // RGB pixels are reduced to a gray value by GetGray, and only its low byte is kept. Other
        // kinds are read directly as row bytes.
        if (image->Kind == pkRGB) {
            for (int32_t column = 0; column < image->Columns; ++column) {
                int32_t gray = 0;
                image->GetGray(column, line, gray);
                seen[static_cast<uint8_t>(gray)] = true;
            }
        } else {
            const uint8_t* row = image->Row(line);
            for (int32_t column = 0; column < image->Columns; ++column) seen[row[column]] = true;
        }
    }
    return static_cast<int>(std::count(seen.begin(), seen.end(), true));
}

int64_t MaxCount(const THistoCounts& counts)
{
    // Starting at 0 makes an all-zero histogram give 0, which BarEnd treats as nothing counted.
    int64_t best = 0;
    for (int64_t c : counts) best = std::max(best, c);
    return best;
}

int BarEnd(int64_t count, int64_t maximum, int base)
{
    if (maximum <= 0 || count <= 0) return base;
    const double fraction = static_cast<double>(count) / static_cast<double>(maximum);
    // With count 50, maximum 200 and base 244, the fraction is 0.25 and the bar ends at trunc(0.75
    // * 244) = 183.
    return static_cast<int>((1.0 - fraction) * base);
}

std::string HistogramText(const THistoCounts& counts)
{
    std::string text;
    // About four characters per line; longer counts just make the string grow.
    text.reserve(256 * 4);
    for (int64_t c : counts) {
        text += std::to_string(c);
        text += '\n';
    }
    return text;
}

namespace {

// The nodata value converted to the band's own type, so that pixels are compared in that type.
template <typename T>
struct TTypedNoData {
    bool Has;
    T Value;
};

template <typename T>
TTypedNoData<T> NoDataOf(const TBand& band)
{
    // When there is no nodata, Value is T{} and is never used, because Has is false.
    return {band.NoData().has_value(), band.NoData() ? static_cast<T>(*band.NoData()) : T{}};
}

}  // namespace

TValueHistogram CountValueHistogram(const TBand& band)
{
    TValueHistogram histogram;
    if (band.Empty()) return histogram;
    band.Visit([&](const auto& raster) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*raster.Data())>>;
        const TTypedNoData<T> noData = NoDataOf<T>(band);
        // Starting from +inf and -inf, any counted value narrows the range.
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        for (std::size_t i = 0, n = raster.Size(); i < n; ++i) {
            const T v = raster.Data()[i];
            if (IsNoValue<T>(v, noData.Has, noData.Value)) {
                ++histogram.LeftOut;
                continue;
            }
            lowest = std::min<double>(lowest, v);
            highest = std::max<double>(highest, v);
        }
        // If no pixel had a value, lowest stays above highest, and the histogram is returned with
        // Any false.
        if (!(lowest <= highest)) return;
        histogram.Any = true;
        histogram.Lowest = lowest;
        // With lowest 0 and highest 512, Width is 2. Then 511 falls in bin 255 (255.5 truncated),
        // and 512 computes as 256 and is capped to 255.
        histogram.Width = (highest - lowest) / 256.0;
        for (std::size_t i = 0, n = raster.Size(); i < n; ++i) {
            const T v = raster.Data()[i];
            if (IsNoValue<T>(v, noData.Has, noData.Value)) continue;
            const int bin = histogram.Width > 0
                                ? std::min(255, static_cast<int>((static_cast<double>(v) - lowest) / histogram.Width))
                                : 0;
            ++histogram.Counts[static_cast<std::size_t>(bin)];
        }
    });
    return histogram;
}

std::string ValueHistogramText(const TValueHistogram& histogram)
{
    std::string text;
    char line[80];
    for (int k = 0; k < 256; ++k) {
        // Each line gives the bin's lower bound, Lowest + k * Width, with nine significant digits.
        std::snprintf(line, sizeof line, "%.9g\t%lld\n", histogram.Lowest + k * histogram.Width,
                      static_cast<long long>(histogram.Counts[static_cast<std::size_t>(k)]));
        text += line;
    }
    return text;
}

TValueCount CountDistinctValues(const TBand& band)
{
    TValueCount count;
    if (band.Empty()) return count;
    band.Visit([&](const auto& raster) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(*raster.Data())>>;
        const TTypedNoData<T> noData = NoDataOf<T>(band);
        // Real bands are counted by sorting the kept values and measuring the length of the run
        // std::unique leaves. Infinities are left out along with nodata.
        if constexpr (std::is_floating_point_v<T>) {
            std::vector<T> values;
            values.reserve(raster.Size());
            for (std::size_t i = 0, n = raster.Size(); i < n; ++i) {
                const T v = raster.Data()[i];
                if (IsNoValue<T>(v, noData.Has, noData.Value) || !std::isfinite(v)) {
                    ++count.LeftOut;
                    continue;
                }
                // -0 and +0 are one value.
                values.push_back(v == 0 ? T(0) : v);
            }
            std::sort(values.begin(), values.end());
            count.Distinct = static_cast<int64_t>(std::unique(values.begin(), values.end()) - values.begin());
        } else {
            // For int16, Offset is 32768, so the table has 32767 + 32768 + 1 = 65536 flags and
            // -32768 maps to index 0. For uint8, Offset is 0 and there are 256 flags.
            constexpr int64_t Offset = -static_cast<int64_t>(std::numeric_limits<T>::min());
            std::vector<uint8_t> seen(static_cast<std::size_t>(std::numeric_limits<T>::max()) + Offset + 1, 0);
            for (std::size_t i = 0, n = raster.Size(); i < n; ++i) {
                const T v = raster.Data()[i];
                if (IsNoValue<T>(v, noData.Has, noData.Value)) {
                    ++count.LeftOut;
                    continue;
                }
                seen[static_cast<std::size_t>(v + Offset)] = 1;
            }
            count.Distinct = std::count(seen.begin(), seen.end(), uint8_t{1});
        }
    });
    return count;
}
