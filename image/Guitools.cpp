/*
 * Checks raster sizes before memory is taken, holds gray, palette or RGB images, and reads and
 * writes uncompressed 8-bit and 24-bit bitmap files. Each allocation first passes RasterSizeOk, so
 * a size read from a file header never reaches the allocator unchecked. ReadBitmapHeader stops
 * after the shared CheckBitmapHeader, while ReadBitmap loads the whole file and ReadBitmapBytes
 * copies its rows into a raster, turning bottom-up storage the right way up. The writers compute a
 * TGrayLayout, fill the 1078-byte header and palette, then pack the rows from the last line to the
 * first, zero-padded to four bytes; WriteBitmap streams them through a TAtomicFile and commits at
 * the end.
 */
#include "Guitools.h"

#include "Atomicfile.h"
#include "Rawband.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Rasters ----

bool RasterSizeOk(int64_t columns, int64_t lines)
{
    if (columns < 0 || lines < 0) return false;
    // A size with zero columns or zero lines holds no elements and is always accepted; this also
    // keeps the division below from dividing by zero.
    if (columns == 0 || lines == 0) return true;
    // Dividing instead of multiplying keeps the check free of overflow: columns * lines could
    // exceed 64 bits, but columns <= MaxRasterElements / lines cannot.
    return columns <= MaxRasterElements / lines;
}

namespace {

template <typename T>
std::unique_ptr<TRaster<T>> AllocRaster(int32_t columns, int32_t lines)
{
    // An oversized request fails here without an exception; a bad_alloc or length_error from the
    // constructor also becomes nullptr, so callers test one result only.
    if (!RasterSizeOk(columns, lines)) return nullptr;
    try {
        return std::make_unique<TRaster<T>>(columns, lines);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

}  // namespace

TByteRasterPtr AllocByteRaster(int32_t columns, int32_t lines)
{
    return AllocRaster<uint8_t>(columns, lines);
}

TRealRasterPtr AllocRealRaster(int32_t columns, int32_t lines)
{
    return AllocRaster<double>(columns, lines);
}

// ---- Gray image ----

TGrayImage::TGrayImage(int32_t columns, int32_t lines, TPixelKind kind)
    : Lines(lines), Columns(columns), Kind(kind)
{
    // A palette image starts with the identity gray ramp, so tone i shows as gray i until a caller
    // changes the entries; the fourth byte of each entry stays 0.
    if (Kind == pkPalette) {
        for (int i = 0; i < 256; ++i) {
            Palette[i][0] = Palette[i][1] = Palette[i][2] = static_cast<uint8_t>(i);
            Palette[i][3] = 0;
        }
    }
    if (columns > 0 && lines > 0) {
        // Computed in 64 bits because BytesPerPixel can multiply a large column count past the
        // int32 range; the total is bounded by RasterSizeOk, and a refusal throws bad_alloc like a
        // failed allocation. With zero or negative sizes no pixels are allocated.
        const int64_t rowBytes = int64_t(columns) * BytesPerPixel();
        if (!RasterSizeOk(rowBytes, lines)) throw std::bad_alloc();
        FRowBytes = static_cast<std::size_t>(rowBytes);
        // Zero-filled although every user sets each pixel at once: an unset
        // pixel then shows black instead of whatever the heap held.
        FPixels.resize(FRowBytes * static_cast<std::size_t>(lines));
    }
}

void TGrayImage::SetPixel(int32_t column, int32_t line, uint8_t value)
{
    // Writes outside the image are silently dropped; GetGray and GetRGB make no such check, so
    // their callers must keep coordinates in range.
    if (column < 0 || column >= Columns || line < 0 || line >= Lines) return;
    uint8_t* row = Row(line);
    if (Kind == pkRGB) {
        uint8_t* p = row + 3 * static_cast<std::size_t>(column);
        p[0] = p[1] = p[2] = value;
    } else {
        row[column] = value;
    }
}

void TGrayImage::GetGray(int32_t column, int32_t line, int32_t& gray) const
{
    const uint8_t* row = Row(line);
    if (Kind == pkRGB) {
        const uint8_t* p = row + 3 * static_cast<std::size_t>(column);
        // The mean of the three channels, truncated: bytes 10, 20 and 31 give 61 / 3 = 20.
        gray = (int32_t(p[0]) + p[1] + p[2]) / 3;
    } else {
        gray = row[column];
    }
}

void TGrayImage::GetRGB(int32_t column, int32_t line, uint8_t bgr[3]) const
{
    const uint8_t* row = Row(line);
    switch (Kind) {
    case pkRGB: {
        const uint8_t* p = row + 3 * static_cast<std::size_t>(column);
        bgr[0] = p[0];
        bgr[1] = p[1];
        bgr[2] = p[2];
        break;
    }
    case pkPalette: {
        // A palette pixel's byte is an index into the 256 entries, so any byte value has an entry.
        const uint8_t* entry = Palette[row[column]];
        bgr[0] = entry[0];
        bgr[1] = entry[1];
        bgr[2] = entry[2];
        break;
    }
    default:
        bgr[0] = bgr[1] = bgr[2] = row[column];
        break;
    }
}

std::unique_ptr<TGrayImage> TGrayImage::FromRaster(const TByteRaster& raster)
{
    auto image = std::make_unique<TGrayImage>(raster.Columns(), raster.Lines(), pkGray);
    // Both store their rows contiguously with the same stride.
    if (!image->FPixels.empty()) std::memcpy(image->FPixels.data(), raster.Data(), image->FPixels.size());
    return image;
}

// ---- Bitmap files ----

namespace {

constexpr std::size_t HeaderBytes = 54;
constexpr std::size_t PaletteBytes = 1024;
constexpr std::size_t GrayDataOffset = HeaderBytes + PaletteBytes;  // 1078

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutLe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

TByteRasterPtr Refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return nullptr;
}

std::string SizeText(int64_t columns, int64_t lines)
{
    return std::to_string(columns) + " x " + std::to_string(lines);
}

// How an 8-bit gray bitmap of columns x lines is laid out; nothing when the
// sizes are refused.
struct TGrayLayout {
    std::size_t StoredRow = 0;  // columns rounded up to a multiple of 4
    uint32_t ImageBytes = 0;    // lines x StoredRow
};

bool GrayLayout(const TByteRaster& raster, int32_t columns, int32_t lines, TGrayLayout& layout)
{
    if (columns < 0 || lines < 0 || columns > raster.Columns() || lines > raster.Lines()) return false;
    // Each stored row is padded to a multiple of 4 bytes: 5 columns store 8 bytes, 8 columns store
    // 8.
    const uint64_t stored = (uint64_t(columns) + 3) & ~uint64_t(3);
    const uint64_t image = stored * uint64_t(lines);  // below 2^63: both factors are below 2^32
    // The file size field is 32 bits wide.
    if (image > uint64_t(UINT32_MAX) - GrayDataOffset) return false;
    layout.StoredRow = static_cast<std::size_t>(stored);
    layout.ImageBytes = static_cast<uint32_t>(image);
    return true;
}

void FillGrayHeader(uint8_t* out, int32_t columns, int32_t lines, const TGrayLayout& layout)
{
    // Standard bitmap header fields: the "BM" signature, file size, data offset, a 40-byte info
    // header, width, a positive height (rows stored bottom-up), one plane, 8 bits, no compression,
    // image size, and 10000 pixels per metre on both axes.
    std::memset(out, 0, GrayDataOffset);
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out + 2, static_cast<uint32_t>(GrayDataOffset + layout.ImageBytes));
    PutLe32(out + 10, static_cast<uint32_t>(GrayDataOffset));
    PutLe32(out + 14, 40);
    PutLe32(out + 18, static_cast<uint32_t>(columns));
    PutLe32(out + 22, static_cast<uint32_t>(lines));
    PutLe16(out + 26, 1);
    PutLe16(out + 28, 8);
    PutLe32(out + 30, 0);
    PutLe32(out + 34, layout.ImageBytes);
    PutLe32(out + 38, 10000);
    PutLe32(out + 42, 10000);
    // colours used and important colours stay 0
    uint8_t* palette = out + HeaderBytes;
    for (int i = 0; i < 256; ++i) {
        // Entries are blue, green, red, reserved, forming an identity gray ramp so each stored
        // byte shows as that gray tone.
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(i);
        palette[4 * i + 3] = 0;
    }
}

// Stored row of one raster line: its pixels, then zero padding.
void PackRow(uint8_t* out, const TByteRaster& raster, int32_t line, int32_t columns, std::size_t storedRow)
{
    if (columns > 0) std::memcpy(out, raster[line], static_cast<std::size_t>(columns));
    // Pads the stored row with zeros: 5 columns in an 8-byte row get 3 zero bytes.
    std::memset(out + columns, 0, storedRow - static_cast<std::size_t>(columns));
}

}  // namespace

namespace {

// The header checks every reader shares; fills `info` and gives the data
// offset, or refuses.
bool CheckBitmapHeader(const uint8_t* data, std::size_t size, TBitmapInfo& info, uint32_t& offset, std::string* why)
{
    info = TBitmapInfo{};
    auto refuse = [why](const std::string& reason) {
        Refuse(why, reason);
        return false;
    };
    // The signature is tested before the length, so a file of fewer than 2 bytes is reported as
    // not a bitmap rather than as truncated.
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return refuse("not a bitmap file");
    if (size < HeaderBytes) return refuse("the file ends inside the bitmap header");

    // Field offsets of the bitmap info header: 10 the pixel data offset, 18 width, 22 height, 28
    // bits per pixel, 30 compression.
    offset = Le32(data + 10);
    const int32_t width = static_cast<int32_t>(Le32(data + 18));
    const int32_t height = static_cast<int32_t>(Le32(data + 22));
    const uint16_t bits = Le16(data + 28);
    const uint32_t compression = Le32(data + 30);

    if (bits != 8 && bits != 24) return refuse("only 8-bit and 24-bit bitmaps are supported");
    // The pixels are read right behind the palette (8-bit) or the header
    // (24-bit), so any other offset would mean reading the wrong bytes.
    if (bits == 8 && offset != GrayDataOffset) return refuse("8-bit bitmaps must have a palette of 256 colours");
    if (bits == 24 && offset != HeaderBytes) return refuse("24-bit bitmaps with extra header data are not supported");
    if (compression != 0) return refuse("compressed bitmaps are not supported");
    if (width <= 0) return refuse("the bitmap's width " + std::to_string(width) + " is not valid");
    if (height == 0) return refuse("the bitmap's height is 0");

    // A negative height means rows stored top-down; its magnitude is taken in 64 bits so that
    // negating INT32_MIN cannot overflow.
    const int64_t lines = height < 0 ? -int64_t(height) : int64_t(height);
    // A 24-bit row holds three bytes per pixel, so the raster built from it is three times the
    // image's width.
    const int64_t rowBytes = int64_t(width) * (bits / 8);
    if (lines > INT32_MAX || rowBytes > INT32_MAX || !RasterSizeOk(rowBytes, lines))
        return refuse("the bitmap's size " + SizeText(width, lines) + " is too large");

    info.Columns = width;
    info.Lines = static_cast<int32_t>(lines);
    info.BitsPerPixel = bits;
    return true;
}

}  // namespace

bool ReadBitmapHeader(const std::string& fileName, TBitmapInfo& info, std::string* why)
{
    info = TBitmapInfo{};
    std::string problem;
    int fd = OpenRegularFile(fileName, &problem);
    if (fd < 0) {
        Refuse(why, "the file " + problem);
        return false;
    }
    uint8_t header[HeaderBytes];
    std::size_t got = 0;
    // Short reads are repeated and EINTR retried; an error or end of file stops the loop, and
    // CheckBitmapHeader refuses a header shorter than 54 bytes by the count in `got`.
    while (got < sizeof header) {
        ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    uint32_t offset = 0;
    return CheckBitmapHeader(header, got, info, offset, why);
}

TByteRasterPtr ReadBitmapBytes(const uint8_t* data, std::size_t size, TBitmapInfo& info, std::string* why)
{
    uint32_t offset = 0;
    if (!CheckBitmapHeader(data, size, info, offset, why)) return nullptr;
    // The sign is read again from the raw field because info.Lines holds only the magnitude.
    const bool topDown = static_cast<int32_t>(Le32(data + 22)) < 0;  // rows stored top-down
    const int64_t lines = info.Lines;
    const int64_t rowBytes = int64_t(info.Columns) * (info.BitsPerPixel / 8);
    const int32_t width = info.Columns;

    // Every size below fits comfortably in 64 bits: rowBytes x lines is at
    // most MaxRasterElements.
    const std::size_t storedRow = static_cast<std::size_t>((rowBytes + 3) & ~int64_t(3));
    // For an 8-bit image of 5 x 3 pixels: 1078 + 8 * 3 = 1102 bytes are needed.
    const std::size_t needed = offset + storedRow * static_cast<std::size_t>(lines);
    if (size < offset) return Refuse(why, "the file ends inside the palette");
    // Checked before allocating: a small forged file never makes us ask for
    // the memory its header claims.
    if (size < needed) return Refuse(why, "the file ends inside the pixel rows");

    // The raster is rowBytes wide: a 24-bit pixel stays three bytes in the order the file stores
    // them.
    TByteRasterPtr raster = AllocByteRaster(static_cast<int32_t>(rowBytes), static_cast<int32_t>(lines));
    if (!raster) return Refuse(why, "not enough memory for a bitmap of " + SizeText(width, lines) + " pixels");

    const uint8_t* stored = data + offset;
    const int32_t n = static_cast<int32_t>(lines);
    for (int32_t i = 0; i < n; ++i, stored += storedRow) {
        const int32_t line = topDown ? i : n - 1 - i;
        std::memcpy((*raster)[line], stored, static_cast<std::size_t>(rowBytes));
    }
    return raster;
}

TByteRasterPtr ReadBitmap(const std::string& fileName, TBitmapInfo& info, std::string* why)
{
    info = TBitmapInfo{};
    std::string problem;
    uint64_t length = 0;
    int fd = OpenRegularFile(fileName, &problem, &length);
    if (fd < 0) return Refuse(why, "the file " + problem);
    struct FdCloser {
        int Fd;
        ~FdCloser() { ::close(Fd); }
    } closer{fd};

    // The whole file in one buffer, left uninitialised since read() fills
    // it; a file that shrinks meanwhile just gives fewer bytes.
    const std::size_t fileSize = static_cast<std::size_t>(length);
    std::unique_ptr<uint8_t[]> bytes;
    try {
        // At least one byte is allocated so an empty file still gets a buffer; the header check
        // then refuses it.
        bytes = std::make_unique_for_overwrite<uint8_t[]>(std::max<std::size_t>(fileSize, 1));
    } catch (const std::bad_alloc&) {
        return Refuse(why, "not enough memory to read the file");
    }
    std::size_t got = 0;
    while (got < fileSize) {
        // Each call asks for at most 1 GiB, so a larger file takes several reads.
        ssize_t n = ::read(fd, bytes.get() + got, std::min<std::size_t>(fileSize - got, std::size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refuse(why, std::string("the file cannot be read: ") + std::strerror(errno));
        }
        // End of file before the expected length leaves `got` short, and the size checks of
        // ReadBitmapBytes then refuse the truncated file.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return ReadBitmapBytes(bytes.get(), got, info, why);
}

std::vector<uint8_t> EncodeBitmap(const TByteRaster& raster, int32_t columns, int32_t lines)
{
    TGrayLayout layout;
    // An empty vector means refused: sizes beyond the raster, or a file too large for the 32-bit
    // size field.
    if (!GrayLayout(raster, columns, lines, layout)) return {};
    std::vector<uint8_t> out(GrayDataOffset + layout.ImageBytes);
    FillGrayHeader(out.data(), columns, lines, layout);
    uint8_t* row = out.data() + GrayDataOffset;
    // Rows go out from the last line to the first, matching the positive height written in the
    // header.
    for (int32_t line = lines - 1; line >= 0; --line, row += layout.StoredRow)
        PackRow(row, raster, line, columns, layout.StoredRow);
    return out;
}

std::string BitmapSizeProblem(int64_t columns, int64_t lines)
{
    // Negative columns are clamped before the unsigned cast so they cannot turn into a huge count;
    // the sign tests after it still refuse them.
    const uint64_t stored = (uint64_t(std::max<int64_t>(columns, 0)) + 3) & ~uint64_t(3);
    if (columns < 0 || lines < 0 || columns > INT32_MAX || lines > INT32_MAX ||
        stored * uint64_t(lines) > uint64_t(UINT32_MAX) - GrayDataOffset)
        return "an image of " + std::to_string(lines) + " lines x " + std::to_string(columns) +
               " columns is too large for a bitmap file, whose size field holds at most 4 GB; save it as a raw image";
    return "";
}

int WriteBitmap(const std::string& fileName, const TByteRaster& raster, int32_t columns, int32_t lines,
                std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return -1;
    };
    TGrayLayout layout;
    // GrayLayout refuses both a raster smaller than the requested size and a file too large;
    // BitmapSizeProblem tells the two apart for the message.
    if (!GrayLayout(raster, columns, lines, layout))
        return fail(BitmapSizeProblem(columns, lines).empty() ? "the raster is smaller than the image"
                                                              : BitmapSizeProblem(columns, lines));
    try {
        TAtomicFile file(fileName);
        if (!file.Open()) return fail(file.Error());
        uint8_t header[GrayDataOffset];
        FillGrayHeader(header, columns, lines, layout);
        if (!file.Write(header, sizeof header)) return fail(file.Error());
        // Rows go out in chunks of about 1 MB: one write per row would cost a
        // system call for every 4 bytes of a one-column image.
        if (layout.StoredRow > 0 && lines > 0) {
            // About 1 MB per chunk: a 4-byte stored row gives 262144 rows per chunk, while a row
            // longer than 1 MB still gets a chunk of one row.
            const std::size_t rowsPerChunk = std::max<std::size_t>(1, (std::size_t(1) << 20) / layout.StoredRow);
            std::vector<uint8_t> chunk(std::min<std::size_t>(rowsPerChunk, std::size_t(lines)) * layout.StoredRow);
            std::size_t used = 0;
            for (int32_t line = lines - 1; line >= 0; --line) {
                PackRow(chunk.data() + used, raster, line, columns, layout.StoredRow);
                used += layout.StoredRow;
                if (used == chunk.size() || line == 0) {
                    if (!file.Write(chunk.data(), used)) return fail(file.Error());
                    used = 0;
                }
            }
        }
        // Returns 0 on success and -1 with the reason in `why` on any failure, including a failed
        // commit.
        return file.Commit() ? 0 : fail(file.Error());
    } catch (const std::bad_alloc&) {
        return fail("not enough memory");
    }
}
