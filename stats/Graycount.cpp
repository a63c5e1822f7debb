#include "Graycount.h"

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
    for (; i + 4 <= n; i += 4) {
        ++part[0][p[i]];
        ++part[1][p[i + 1]];
        ++part[2][p[i + 2]];
        ++part[3][p[i + 3]];
    }
    for (; i < n; ++i) ++part[0][p[i]];
    for (int t = 0; t < 256; ++t) counts[t] = part[0][t] + part[1][t] + part[2][t] + part[3][t];
    return counts;
}

int CountGrayTones(const TGrayImage* image)
{
    if (!image || image->Lines <= 0 || image->Columns <= 0) return 0;
    std::array<bool, 256> seen{};
    for (int32_t line = 0; line < image->Lines; ++line) {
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
    int64_t best = 0;
    for (int64_t c : counts) best = std::max(best, c);
    return best;
}

int BarEnd(int64_t count, int64_t maximum, int base)
{
    if (maximum <= 0 || count <= 0) return base;
    const double fraction = static_cast<double>(count) / static_cast<double>(maximum);
    return static_cast<int>((1.0 - fraction) * base);
}

std::string HistogramText(const THistoCounts& counts)
{
    std::string text;
    text.reserve(256 * 4);
    for (int64_t c : counts) {
        text += std::to_string(c);
        text += '\n';
    }
    return text;
}
