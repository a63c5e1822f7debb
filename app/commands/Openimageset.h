// Open: the satellite family, the bands wanted, then each band's file.
#pragma once

#include "Guitools.h"

#include <string>

void OpenImageSet();

// Loads band `slot` of `family` through its file dialog; false when the
// dialog was cancelled (a refused file shows its message and the dialog again).
bool LoadBand(int family, int slot);

// Reads a raw band with its descriptor, asking the size in the image size
// dialog (and writing the descriptor) when there is none. On refusal gives
// nullptr and the reason. The image set's size is the caller's to set.
TByteRasterPtr ReadRawBandAsking(const std::string& bandPath, std::string& why);
