// Headerless raw band files and their small descriptor text files.
// Pure code (no widgets): the reading that asks the size in a dialog is part
// of opening a band set.
#pragma once

#include "Guitools.h"

#include <cstdint>
#include <optional>
#include <string>

// The band path with the extension of its last component replaced by ".txt"
// (a name without "." gets ".txt" appended): tm1.raw -> tm1.txt, tm1 -> tm1.txt.
std::string DescriptorPathFor(const std::string& bandPath);

// Leading integer of a text, as typed numbers are read: optional white space,
// optional sign, digits up to the first other character; 0 when there are no
// digits. Values beyond int32 saturate.
int32_t LenientInt(const std::string& text);

struct TRasterSize {
    int32_t Lines = 0;
    int32_t Columns = 0;
};

// The first two integers of a descriptor (lines, then columns, any white space
// before and between them). nullopt when the file cannot be opened or does not
// start with two integers: such a descriptor counts as missing.
std::optional<TRasterSize> ReadDescriptor(const std::string& descriptorPath);
// The same from a descriptor's text ("%d %d" rules; values beyond int32
// saturate). What the fuzzer feeds.
std::optional<TRasterSize> ParseDescriptor(const std::string& text);

// Writes "%d\n%d\n" (lines, columns). False on any failure; an older file is kept.
bool WriteDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns);

// Empty when lines x columns is a size a band can have, otherwise the reason
// (used in messages: "the size 0 lines x 5 columns is not ...").
std::string BandSizeProblem(int64_t lines, int64_t columns);

// Reads a raw band of the given size: line by line, missing bytes stay 0,
// bytes beyond lines x columns are ignored. nullptr with a reason when the
// file cannot be opened, the size is refused or memory runs out.
TByteRasterPtr ReadRawBand(const std::string& bandPath, int32_t lines, int32_t columns, std::string* why = nullptr);

// Save index's raw pair: the descriptor "%d\n" x 5 (lines, columns, 1, 0, 255)
// and the rows of the raster, top line first. Each file is written whole or
// not at all.
bool WriteFiveNumberDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns);
bool WriteRawImage(const std::string& rawPath, const TByteRaster& raster);
