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
// digits. Values beyond 64 bits saturate; a value beyond the 32-bit range is
// kept as it is, so that a size check refuses it instead of seeing a clamped
// size that was never typed.
int64_t LenientInt(const std::string& text);

// The number a typed text starts with: leading white space, an optional sign,
// digits with '.' as the decimal separator, an optional exponent (e or E, an
// optional sign, digits). The longest such prefix gives the value, whatever
// the locale; a text with none gives 0 ("0,9" -> 0, " .25abc" -> 0.25,
// "1e" -> 1). Only ASCII white space and digits count, so any other UTF-8
// character ends the number. A magnitude too large for a double gives
// +-infinity and one too small gives +-0, as the C library's conversion does.
double LenientReal(const std::string& text);

struct TRasterSize {
    int64_t Lines = 0;
    int64_t Columns = 0;
};

// What stands at a descriptor path.
enum class TDescriptorState {
    Missing,        // nothing: the size may be asked and a descriptor written
    Valid,          // starts with two integers (lines, then columns)
    NotDescriptor,  // a file that does not start with two integers: never written over
    NotRegular,     // a folder, a device, a FIFO: refused, never opened for reading
};
struct TDescriptor {
    TDescriptorState State = TDescriptorState::Missing;
    TRasterSize Size;  // for Valid
    std::string Why;   // for NotDescriptor and NotRegular
};
TDescriptor ReadDescriptor(const std::string& descriptorPath);
// The first two integers of a descriptor's text ("%d %d" rules, any white
// space before and between them); nullopt when it does not start with two
// integers. What the fuzzer feeds.
std::optional<TRasterSize> ParseDescriptor(const std::string& text);

// Writes "%d\n%d\n" (lines, columns). False on any failure; an older file is kept.
bool WriteDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns);

// Empty when lines x columns is a size a band can have, otherwise the reason
// (used in messages: "the size 0 lines x 5 columns is not ...").
std::string BandSizeProblem(int64_t lines, int64_t columns);

// Opens a file for reading only when it is a regular file: a FIFO would
// block the reader forever and a device could hand out endless bytes. Gives
// the descriptor (and the file's length) or -1 with the reason.
int OpenRegularFile(const std::string& path, std::string* why, uint64_t* length = nullptr);

// True when both names stand for one existing file (same device and inode),
// whatever the names.
bool SameFile(const std::string& a, const std::string& b);

// Checks that a raw band of the given size can be read from `bandPath`: a
// regular file holding at least lines x columns bytes. Empty when it can,
// otherwise the reason; `length` receives the file's length in bytes.
std::string RawBandProblem(const std::string& bandPath, int64_t lines, int64_t columns, uint64_t* length = nullptr);

// Reads a raw band of the given size, line by line from the first byte;
// bytes beyond lines x columns are ignored. nullptr with a reason when the
// size is refused, the file is not a regular file, is shorter than the band
// (checked before any memory is allocated), cannot be read or memory runs
// out. `length` receives the file's length.
TByteRasterPtr ReadRawBand(const std::string& bandPath, int64_t lines, int64_t columns, std::string* why = nullptr,
                           uint64_t* length = nullptr);

// Save index's raw pair: the descriptor "%d\n" x 5 (lines, columns, 1, 0, 255)
// and the rows of the raster, top line first.
std::string FiveNumberDescriptorText(int32_t lines, int32_t columns);
bool WriteFiveNumberDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns);
bool WriteRawImage(const std::string& rawPath, const TByteRaster& raster);
// Both files of the pair written whole before either is renamed (Atomicfile.h).
struct TPairWrite;
TPairWrite WriteRawPair(const std::string& rawPath, const std::string& descriptorPath, const TByteRaster& raster);

// Where a raw pair may not be written: a descriptor path holding a file
// that is not a descriptor (somebody's notes) is never written over. Empty
// when the pair may be written.
std::string RawPairProblem(const std::string& rawPath, const std::string& descriptorPath);
