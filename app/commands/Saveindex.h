// Save index: the index image as raw pair, 8-bit bitmap, 8-bit GeoTIFF or
// GeoTIFF of its unscaled values.
#pragma once

void SaveIndexImage();
