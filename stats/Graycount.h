// Counting gray tones: the 256 counts of a histogram and the number of
// distinct gray tones of an image. Pure code.
#pragma once

#include "Guitools.h"

#include <array>
#include <cstdint>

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
