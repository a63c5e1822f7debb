// Feeds arbitrary bytes to the bitmap reader. Besides the sanitizers, every
// accepted file is checked against a plain byte-by-byte reading of its rows,
// and every accepted 8-bit file must survive writing and reading again.
#include "Guitools.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Aborts so that the fuzzer keeps the input as a crash and prints which check it broke.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_bitmap: %s\n", what);
    std::abort();
}

// Assembles the bytes least significant first whatever the host's byte order, so bytes 10 00 00 00
// give 16.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    TBitmapInfo info;
    std::string why;
    TByteRasterPtr raster = ReadBitmapBytes(data, size, info, &why);
    // A refusal must always carry a reason; an acceptance must never carry one.
    if (!raster) {
        if (why.empty()) Fail("refused without a reason");
        return 0;
    }
    if (!why.empty()) Fail("accepted with a reason");
    if (size < 54) Fail("accepted a file shorter than the header");
    if (info.BitsPerPixel != 8 && info.BitsPerPixel != 24) Fail("odd bits per pixel");
    // The raster counts bytes, not pixels: a 100-pixel 24-bit row has 300 columns, an 8-bit one
    // 100.
    const int64_t bytesPerPixel = info.BitsPerPixel / 8;
    if (info.Columns <= 0 || info.Lines <= 0) Fail("empty size accepted");
    if (raster->Columns() != info.Columns * bytesPerPixel || raster->Lines() != info.Lines)
        Fail("raster size differs from the reported size");
    if (Le32(data + 30) != 0) Fail("compressed file accepted");

    // The reference: every raster byte straight from where the file keeps it.
    const uint32_t offset = Le32(data + 10);
    // A negative stored height marks rows kept top-down.
    const bool topDown = static_cast<int32_t>(Le32(data + 22)) < 0;
    const std::size_t rowBytes = static_cast<std::size_t>(raster->Columns());
    // Each stored row is padded to a multiple of 4 bytes: 300 stays 300, 301 becomes 304.
    const std::size_t stored = (rowBytes + 3) / 4 * 4;
    // Checked before the comparison below reads the rows, so an accepted file that is too short
    // fails here rather than reading out of bounds.
    if (offset + stored * static_cast<std::size_t>(info.Lines) > size) Fail("rows read past the end of the file");
    for (int32_t line = 0; line < info.Lines; ++line) {
        const std::size_t fileRow = topDown ? line : info.Lines - 1 - line;
        if (std::memcmp((*raster)[line], data + offset + fileRow * stored, rowBytes) != 0) Fail("pixel mismatch");
    }

    if (info.BitsPerPixel == 8) {
        // An empty result means the writer refused the image.
        const std::vector<uint8_t> again = EncodeBitmap(*raster, info.Columns, info.Lines);
        if (again.empty()) Fail("an accepted 8-bit image cannot be written");
        TBitmapInfo info2;
        TByteRasterPtr back = ReadBitmapBytes(again.data(), again.size(), info2);
        if (!back) Fail("a written image is refused");
        if (info2.Columns != info.Columns || info2.Lines != info.Lines || info2.BitsPerPixel != 8)
            Fail("round trip changed the size");
        if (back->Size() != raster->Size() || std::memcmp(back->Data(), raster->Data(), raster->Size()) != 0)
            Fail("round trip changed the pixels");
    }
    return 0;
}
