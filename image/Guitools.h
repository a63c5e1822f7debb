// In-memory images and rasters, and the 8-bit / 24-bit bitmap file format.
// Pure code: no widget toolkit here, so the command-line tool, the benchmarks
// and the fuzzers link it without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A two-dimensional array that owns its elements: `Lines` rows of `Columns`
// elements, row 0 the top line, zero-filled when made. The rows are contiguous
// behind the row access, which keeps whole-image passes cache friendly.
template <typename T>
class TRaster {
public:
    TRaster(int32_t columns, int32_t lines)
        : FColumns(columns), FLines(lines),
          FData(static_cast<std::size_t>(columns) * static_cast<std::size_t>(lines)) {}

    int32_t Columns() const { return FColumns; }
    int32_t Lines() const { return FLines; }
    T* operator[](int32_t line) { return FData.data() + static_cast<std::size_t>(line) * FColumns; }
    const T* operator[](int32_t line) const { return FData.data() + static_cast<std::size_t>(line) * FColumns; }
    T* Data() { return FData.data(); }
    const T* Data() const { return FData.data(); }
    std::size_t Size() const { return FData.size(); }

private:
    int32_t FColumns;
    int32_t FLines;
    std::vector<T> FData;
};

using TByteRaster = TRaster<uint8_t>;
using TRealRaster = TRaster<double>;
using TByteRasterPtr = std::unique_ptr<TByteRaster>;
using TRealRasterPtr = std::unique_ptr<TRealRaster>;

// Largest number of elements a raster may hold. Far above any scene we know
// (an 8000 x 8000 band is 64 M) but it keeps a forged size from asking the
// allocator for terabytes.
constexpr int64_t MaxRasterElements = int64_t(1) << 32;

// True when columns x lines is a size a raster can be made of: both at least
// 0 and the product within MaxRasterElements.
bool RasterSizeOk(int64_t columns, int64_t lines);

// Give the raster, or nullptr when the size is refused or memory runs out.
// Columns first, lines second.
TByteRasterPtr AllocByteRaster(int32_t columns, int32_t lines);
TRealRasterPtr AllocRealRaster(int32_t columns, int32_t lines);

enum TPixelKind : uint8_t { pkGray = 0, pkPalette = 1, pkRGB = 2 };

// The image the windows show. Constructing one also makes it the size of the
// image set registered with SetGrayImageOwner (the program's main window).
// A negative or zero count is kept as given and allocates nothing (the
// windows show such an image as "no bitmap"); pixels that cannot be
// allocated (a size beyond MaxRasterElements, or memory running out) throw
// std::bad_alloc, and then the image set's size is left as it was.
class TGrayImage {
public:
    TGrayImage(int32_t columns, int32_t lines, TPixelKind kind);

    int32_t Lines;
    int32_t Columns;
    TPixelKind Kind;
    uint8_t Palette[256][4] = {};  // blue, green, red, reserved

    void SetPixel(int32_t column, int32_t line, uint8_t value);
    // Callers pass 0 <= column < Columns and 0 <= line < Lines.
    void GetGray(int32_t column, int32_t line, int32_t& gray) const;
    void GetRGB(int32_t column, int32_t line, uint8_t bgr[3]) const;

    int BytesPerPixel() const { return Kind == pkRGB ? 3 : 1; }
    uint8_t* Row(int32_t line) { return FPixels.data() + static_cast<std::size_t>(line) * FRowBytes; }
    const uint8_t* Row(int32_t line) const { return FPixels.data() + static_cast<std::size_t>(line) * FRowBytes; }

    // A gray image holding a copy of an 8-bit raster (the band loaders and the
    // index computation fill every pixel right after construction).
    static std::unique_ptr<TGrayImage> FromRaster(const TByteRaster& raster);

private:
    std::size_t FRowBytes = 0;
    std::vector<uint8_t> FPixels;
};


// ---- Bitmap files ----

struct TBitmapInfo {
    int32_t Columns = 0;
    int32_t Lines = 0;
    int BitsPerPixel = 0;  // 8 or 24
};

// Reads an uncompressed 8-bit or 24-bit bitmap. The raster holds
// Columns x BytesPerPixel bytes per row (blue, green, red for 24-bit files),
// line 0 on top; rows stored top-down (negative height) are read as well.
// Gives nullptr on failure and, when `why` is given, a short reason for the
// user. `info` is filled as soon as the header is accepted, so a file that
// ends inside its rows still tells its size; every size is checked against
// the file's length before anything is allocated.
TByteRasterPtr ReadBitmap(const std::string& fileName, TBitmapInfo& info, std::string* why = nullptr);
// Reads and checks only the header of a bitmap file (its size and depth),
// as ReadBitmap would: for deciding what a file is before reading it whole.
bool ReadBitmapHeader(const std::string& fileName, TBitmapInfo& info, std::string* why = nullptr);
// The same, from bytes in memory (what the fuzzer feeds).
TByteRasterPtr ReadBitmapBytes(const uint8_t* data, std::size_t size, TBitmapInfo& info, std::string* why = nullptr);

// Writes an 8-bit gray bitmap of the raster's first `columns` x `lines`
// pixels. Returns 0 on success, -1 on failure; a failure never leaves a
// partial file under fileName (an older file of that name is kept). Refused
// (-1) when a size is negative, the raster is smaller than columns x lines
// or the file would outgrow the format's 32-bit size fields.
// `why` receives the reason of a failure ("File too large").
int WriteBitmap(const std::string& fileName, const TByteRaster& raster, int32_t columns, int32_t lines,
                std::string* why = nullptr);
// Empty when an 8-bit bitmap of columns x lines fits the format's 32-bit
// size fields, otherwise a message that says so and suggests raw output.
std::string BitmapSizeProblem(int64_t columns, int64_t lines);
// The bytes WriteBitmap writes, in memory; empty when WriteBitmap would
// refuse the sizes (what the fuzzer round-trips).
std::vector<uint8_t> EncodeBitmap(const TByteRaster& raster, int32_t columns, int32_t lines);
