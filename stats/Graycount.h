// Counting gray tones: the 256 counts of a histogram and the number of
// distinct gray tones of an image. Pure code.
#pragma once

#include "Band.h"
#include "Guitools.h"

#include <array>
#include <cstdint>
#include <string>

// 64-bit: one tone of a large scene can hold more than 2^31 pixels.
using THistoCounts = std::array<int64_t, 256>;

// Counts every byte of the raster at its own size. A null raster counts nothing.
THistoCounts CountHistogram(const TByteRaster* raster);

// Number of distinct gray tones (0..256) of a gray image, read at its own size.
int CountGrayTones(const TGrayImage* image);

// Largest of the counts; 0 when nothing was counted.
int64_t MaxCount(const THistoCounts& counts);

// The row at which the bar of a tone with `count` pixels ends (the end point,
// not drawn) on a chart whose base line is row `base`:
// trunc((1 - count / maximum) * base). The tallest bar ends at row 0; a count
// of 0, or a maximum of 0 (nothing counted), ends at the base: no bar.
int BarEnd(int64_t count, int64_t maximum, int base);

// The 256 lines of a histogram text file: each count in decimal, then "\n".
std::string HistogramText(const THistoCounts& counts);

// ---- Bands that are not 8-bit ----

// The histogram of a band of any type: 256 bins spanning its smallest to its
// largest value, nodata (and NaN) left out and counted apart. Bin k holds the
// values from Lowest + k * Width up to the next bin's bound; the largest value
// is in bin 255. A band holding one value has all of it in bin 0 (Width 0).
struct TValueHistogram {
    THistoCounts Counts{};
    double Lowest = 0;
    double Width = 0;
    int64_t LeftOut = 0;  // pixels without a value
    bool Any = false;     // some pixel has a value
};
TValueHistogram CountValueHistogram(const TBand& band);

// One line per bin, the bin's lower bound and its count separated by a tab
// ("6912\t1520"), so that the values can be recovered.
std::string ValueHistogramText(const TValueHistogram& histogram);

// The number of distinct values of a band (up to 65536 for a 16-bit band;
// distinct finite values for a real band), nodata left out, and how many
// pixels were left out.
struct TValueCount {
    int64_t Distinct = 0;
    int64_t LeftOut = 0;
};
TValueCount CountDistinctValues(const TBand& band);
