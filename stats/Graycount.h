// Counting gray tones: the 256 counts of a histogram and the number of
// distinct gray tones of an image. Pure code.
#pragma once

#include "Guitools.h"

#include <array>
#include <cstdint>

using THistoCounts = std::array<int32_t, 256>;

// Counts every byte of the raster at its own size. A null raster counts nothing.
THistoCounts CountHistogram(const TByteRaster* raster);

// Number of distinct gray tones (0..256) of a gray image, read at its own size.
int CountGrayTones(const TGrayImage* image);

// Largest of the counts; 0 when nothing was counted.
int32_t MaxCount(const THistoCounts& counts);

// The 256 lines "%d\n" of a histogram text file.
std::string HistogramText(const THistoCounts& counts);
