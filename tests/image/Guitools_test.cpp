/*
 * Exercises raster allocation and its element limit, a gray image that stores pixels as gray
 * bytes, palette indices or three-byte colour, and the reading and writing of uncompressed
 * bitmaps. Helpers assemble little-endian bitmap files in memory from a 54-byte header, a
 * 256-entry gray palette and padded rows. The reader is therefore tested on exact bytes, including
 * a table of malformed files and the reason each must give. Writing goes through a temporary
 * folder: files are read back for a round trip and compared byte for byte with the in-memory
 * encoding, and the folder's entries are checked after each failure.
 */
#include "Guitools.h"

#include "Imageset.h"
#include "Tempdir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the value least significant byte first, so 40 becomes 40, 0; the vector must already hold
// at least at + 2 bytes, as operator[] does no bounds check.
void PutLe16(Bytes& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Writes four bytes, lowest first: 1078 is 0x436 and becomes 0x36, 0x04, 0, 0, the same bytes the
// writer test expects at offset 10.
void PutLe32(Bytes& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Walks from the highest byte down, shifting the total left before adding each lower byte; the
// uint8_t cast keeps a char above 127 from sign-extending into the upper bits.
uint32_t Le32(const std::string& b, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

// A bitmap header with the given fields; the other fields are those any
// writer would put there.
Bytes Header(int32_t width, int32_t height, uint16_t bits = 8, uint32_t offset = 1078, uint32_t compression = 0)
{
    // 54 bytes hold the 14-byte file header and the 40-byte information header; fields not set
    // below, such as file size and image size, stay zero.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The default 1078 is 54 header bytes plus 256 palette entries of 4 bytes, which is where
    // 8-bit rows begin; 24-bit files pass 54 instead.
    PutLe32(b, 10, offset);
    PutLe32(b, 14, 40);
    // The casts keep the two's-complement bits, so a height of -3 is stored as 0xFFFFFFFD and read
    // back as a top-down image.
    PutLe32(b, 18, static_cast<uint32_t>(width));
    PutLe32(b, 22, static_cast<uint32_t>(height));
    PutLe16(b, 26, 1);
    PutLe16(b, 28, bits);
    PutLe32(b, 30, compression);
    return b;
}

// Entry i is blue, green, red, reserved = i, i, i, 0, giving 1024 bytes that map each index to its
// own gray.
Bytes GrayPalette()
{
    Bytes p;
    for (int i = 0; i < 256; ++i) p.insert(p.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    return p;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// An 8-bit bitmap of 2 columns x 3 lines, stored bottom-up, each row padded
// to 4 bytes; the image is  line 0: 10 11 / line 1: 20 21 / line 2: 30 31.
Bytes Small8Bit()
{
    return Concat({Header(2, 3), GrayPalette(), Bytes{30, 31, 0, 0, 20, 21, 0, 0, 10, 11, 0, 0}});
}

// Copies Columns() bytes per line, so any storage beyond a row's width is left out and rasters
// compare line by line.
std::vector<Bytes> RowsOf(const TByteRaster& r)
{
    std::vector<Bytes> rows;
    for (int32_t line = 0; line < r.Lines(); ++line) rows.emplace_back(r[line], r[line] + r.Columns());
    return rows;
}

// A null why asks for no reason, so tests can check that the reader fails the same way when no
// message is wanted.
TByteRasterPtr Read(const Bytes& file, TBitmapInfo& info, std::string* why = nullptr)
{
    return ReadBitmapBytes(file.data(), file.size(), info, why);
}

TByteRaster Pattern(int32_t columns, int32_t lines)
{
    TByteRaster r(columns, lines);
    for (int32_t line = 0; line < lines; ++line)
        for (int32_t column = 0; column < columns; ++column) r[line][column] = static_cast<uint8_t>(line * 7 + column * 13 + 1);
    return r;
}

// ---- Rasters ----

TEST(Raster, ByteRasterOfFiveColumnsAndThreeLinesIsZero)
{
    TByteRasterPtr r = AllocByteRaster(5, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Columns(), 5);
    EXPECT_EQ(r->Lines(), 3);
    EXPECT_EQ(RowsOf(*r), (std::vector<Bytes>(3, Bytes(5, 0))));
    EXPECT_EQ((*r)[1] - (*r)[0], 5);
}

TEST(Raster, RealRasterIsZero)
{
    TRealRasterPtr r = AllocRealRaster(4, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Columns(), 4);
    EXPECT_EQ(r->Lines(), 2);
    for (int32_t line = 0; line < 2; ++line)
        for (int32_t column = 0; column < 4; ++column) EXPECT_EQ((*r)[line][column], 0.0);
}

TEST(Raster, EmptySizesGiveEmptyRasters)
{
    // A zero in either dimension still gives a non-null raster of size 0 that reports the line
    // count asked for.
    for (auto [columns, lines] : {std::pair{0, 3}, std::pair{5, 0}, std::pair{0, 0}}) {
        TByteRasterPtr b = AllocByteRaster(columns, lines);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Size(), 0u);
        EXPECT_EQ(b->Lines(), lines);
        TRealRasterPtr d = AllocRealRaster(columns, lines);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Size(), 0u);
    }
}

TEST(Raster, RefusedSizesGiveNothing)
{
    // Negative counts and products above the limit give a null pointer rather than an exception;
    // 65536 × 65537 is one line past the 65536 × 65536 that SizeLimitIsExact accepts.
    for (auto [columns, lines] : {std::pair{-1, 3}, std::pair{3, -1}, std::pair{INT32_MIN, INT32_MIN},
                                  std::pair{INT32_MAX, INT32_MAX}, std::pair{65536, 65537}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(lines));
        EXPECT_FALSE(AllocByteRaster(columns, lines));
        EXPECT_FALSE(AllocRealRaster(columns, lines));
    }
}

// The check is on the product of two 64-bit counts: a zero factor passes with any non-negative
// other, and a product that would overflow int64 is refused.
TEST(Raster, SizeLimitIsExact)
{
    EXPECT_TRUE(RasterSizeOk(65536, 65536));  // exactly MaxRasterElements
    EXPECT_FALSE(RasterSizeOk(65536, 65537));
    EXPECT_FALSE(RasterSizeOk(65537, 65536));
    EXPECT_TRUE(RasterSizeOk(MaxRasterElements, 1));
    EXPECT_FALSE(RasterSizeOk(MaxRasterElements + 1, 1));
    EXPECT_TRUE(RasterSizeOk(0, 0));
    EXPECT_TRUE(RasterSizeOk(INT64_MAX, 0));
    EXPECT_FALSE(RasterSizeOk(-1, 0));
    EXPECT_FALSE(RasterSizeOk(0, -1));
    EXPECT_FALSE(RasterSizeOk(INT64_MAX, 2));  // the product overflows
    EXPECT_FALSE(RasterSizeOk(INT64_MAX, INT64_MAX));
}

// ---- Gray image ----

class GrayImage : public ::testing::Test {};

TEST_F(GrayImage, RGBPixelSetTo77IsGray77)
{
    TGrayImage image(3, 2, pkRGB);
    image.SetPixel(1, 1, 77);
    uint8_t bgr[3] = {};
    image.GetRGB(1, 1, bgr);
    EXPECT_EQ(Bytes(bgr, bgr + 3), (Bytes{77, 77, 77}));
    int32_t gray = -1;
    image.GetGray(1, 1, gray);
    EXPECT_EQ(gray, 77);
    EXPECT_EQ(Bytes(image.Row(1) + 3, image.Row(1) + 6), (Bytes{77, 77, 77}));
}

TEST_F(GrayImage, GrayOfRGBPixelIsTruncatedMean)
{
    TGrayImage image(2, 1, pkRGB);
    uint8_t* p = image.Row(0) + 3;
    // The gray of a colour pixel is the integer mean of its three bytes: 10 + 20 + 31 = 61, and 61
    // / 3 gives 20.
    p[0] = 10, p[1] = 20, p[2] = 31;  // 61 / 3 = 20.33
    int32_t gray = -1;
    image.GetGray(1, 0, gray);
    EXPECT_EQ(gray, 20);
    // 3 × 255 = 765 does not fit in a byte; the expected 255 shows the sum is taken in a wider
    // type.
    p[0] = p[1] = p[2] = 255;  // the sum needs more than a byte
    image.GetGray(1, 0, gray);
    EXPECT_EQ(gray, 255);
    uint8_t bgr[3] = {};
    p[0] = 1, p[1] = 2, p[2] = 3;
    image.GetRGB(1, 0, bgr);
    EXPECT_EQ(Bytes(bgr, bgr + 3), (Bytes{1, 2, 3}));
}

TEST_F(GrayImage, PaletteImageShowsTheGrayRamp)
{
    TGrayImage image(2, 2, pkPalette);
    // A palette image starts with the gray ramp, entry i being i, i, i, 0.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Bytes(image.Palette[i], image.Palette[i] + 4), (Bytes{uint8_t(i), uint8_t(i), uint8_t(i), 0}));
    image.SetPixel(0, 1, 200);
    uint8_t bgr[3] = {};
    image.GetRGB(0, 1, bgr);
    EXPECT_EQ(Bytes(bgr, bgr + 3), (Bytes{200, 200, 200}));
    // The gray of a palette pixel is its index, the colour its entry.
    image.Palette[200][0] = 1, image.Palette[200][1] = 2, image.Palette[200][2] = 3;
    // GetRGB looks the index up in the palette, so changing entry 200 changes the colour while
    // GetGray still gives 200.
    image.GetRGB(0, 1, bgr);
    EXPECT_EQ(Bytes(bgr, bgr + 3), (Bytes{1, 2, 3}));
    int32_t gray = -1;
    image.GetGray(0, 1, gray);
    EXPECT_EQ(gray, 200);
}

TEST_F(GrayImage, GrayImageGivesItsByteThreeTimes)
{
    TGrayImage image(4, 3, pkGray);
    image.SetPixel(3, 2, 9);
    uint8_t bgr[3] = {};
    image.GetRGB(3, 2, bgr);
    EXPECT_EQ(Bytes(bgr, bgr + 3), (Bytes{9, 9, 9}));
    int32_t gray = -1;
    image.GetGray(3, 2, gray);
    EXPECT_EQ(gray, 9);
    EXPECT_EQ(image.Row(2)[3], 9);
    EXPECT_EQ(image.Palette[9][0], 0) << "only palette images fill the palette";
}

TEST_F(GrayImage, SetPixelOutsideIsIgnored)
{
    for (TPixelKind kind : {pkGray, pkPalette, pkRGB}) {
        SCOPED_TRACE(int(kind));
        TGrayImage image(4, 3, kind);
        for (int32_t line = 0; line < 3; ++line)
            for (int32_t column = 0; column < 4; ++column) image.SetPixel(column, line, 5);
        // The snapshot takes all rows as one block of columns × lines × BytesPerPixel() bytes
        // starting at Row(0), the same block the check below compares.
        const Bytes before(image.Row(0), image.Row(0) + 4 * 3 * image.BytesPerPixel());
        // Each pair lies one step outside an edge or at an extreme int32 value; none may change a
        // byte.
        for (auto [column, line] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, 3}, std::pair{0, -1},
                                    std::pair{INT32_MIN, 1}, std::pair{1, INT32_MAX}}) {
            image.SetPixel(column, line, 99);
        }
        EXPECT_EQ(Bytes(image.Row(0), image.Row(0) + before.size()), before);
    }
}

TEST_F(GrayImage, ZeroLineImageHoldsNothing)
{
    // Five columns and zero lines are kept as given, and no pixel lies inside, so the SetPixel
    // below must write nothing.
    TGrayImage image(5, 0, pkGray);
    EXPECT_EQ(image.Lines, 0);
    EXPECT_EQ(image.Columns, 5);
    image.SetPixel(0, 0, 1);  // does nothing, touches nothing
}

TEST_F(GrayImage, NegativeCountIsKeptButAllocatesNothing)
{
    // The constructor keeps a negative count as given but holds no pixels, so SetPixel at 0, 0 or
    // 0, -1 must write nothing.
    TGrayImage image(5, -3, pkRGB);
    EXPECT_EQ(image.Lines, -3);
    EXPECT_EQ(image.Columns, 5);
    image.SetPixel(0, 0, 1);
    image.SetPixel(0, -1, 1);
    TGrayImage other(-2, 4, pkGray);
    EXPECT_EQ(other.Columns, -2);
    other.SetPixel(0, 0, 1);
}

TEST_F(GrayImage, ImageTooLargeThrows)
{
    // Sizes too large to allocate throw std::bad_alloc rather than giving an empty image: 70000 ×
    // 70000 is 4.9 G one-byte pixels, and 40000 × 40000 at 3 bytes is 4.8 G bytes.
    EXPECT_THROW(TGrayImage(70000, 70000, pkGray), std::bad_alloc);
    EXPECT_THROW(TGrayImage(40000, 40000, pkRGB), std::bad_alloc);  // 1.6 G pixels of 3 bytes
}

TEST_F(GrayImage, FromRasterCopiesEveryPixel)
{
    TByteRaster raster = Pattern(5, 3);
    // FromRaster makes a pkGray image of the raster's size whose gray at column, line is
    // raster[line][column]; GetGray takes the column first.
    auto image = TGrayImage::FromRaster(raster);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Kind, pkGray);
    EXPECT_EQ(image->Columns, 5);
    EXPECT_EQ(image->Lines, 3);
    for (int32_t line = 0; line < 3; ++line)
        for (int32_t column = 0; column < 5; ++column) {
            int32_t gray = -1;
            image->GetGray(column, line, gray);
            EXPECT_EQ(gray, raster[line][column]) << column << "," << line;
        }
    TByteRaster empty(0, 0);
    // An empty raster still gives an image, dereferenced here, with zero lines.
    EXPECT_EQ(TGrayImage::FromRaster(empty)->Lines, 0);
}

// ---- Bitmap reading ----

TEST(ReadBitmap, EightBitRowsComeBottomUpWithoutPadding)
{
    TBitmapInfo info;
    std::string why;
    TByteRasterPtr r = Read(Small8Bit(), info, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(info.Columns, 2);
    EXPECT_EQ(info.Lines, 3);
    EXPECT_EQ(info.BitsPerPixel, 8);
    EXPECT_EQ(RowsOf(*r), (std::vector<Bytes>{{10, 11}, {20, 21}, {30, 31}}));
}

TEST(ReadBitmap, NegativeHeightIsReadTopDown)
{
    // The same rows in top-down order under height -3; info.Lines reports 3, the absolute value,
    // and the raster comes out identical.
    Bytes file = Concat({Header(2, -3), GrayPalette(), Bytes{10, 11, 0, 0, 20, 21, 0, 0, 30, 31, 0, 0}});
    TBitmapInfo info;
    std::string why;
    TByteRasterPtr r = Read(file, info, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(info.Lines, 3);
    EXPECT_EQ(info.Columns, 2);
    EXPECT_EQ(RowsOf(*r), (std::vector<Bytes>{{10, 11}, {20, 21}, {30, 31}}));
}

TEST(ReadBitmap, PaletteIsNotApplied)
{
    Bytes palette = GrayPalette();
    for (int i = 0; i < 256; ++i) {  // a colour palette, reversed and tinted
        palette[4 * i] = uint8_t(255 - i);
        palette[4 * i + 1] = 0;
        palette[4 * i + 2] = 128;
    }
    // Three 1-byte pixels padded by one zero byte; the raster keeps the stored indices 0, 7 and
    // 255 and ignores the palette's colours.
    Bytes file = Concat({Header(3, 1), palette, Bytes{0, 7, 255, 0}});
    TBitmapInfo info;
    TByteRasterPtr r = Read(file, info);
    ASSERT_TRUE(r);
    EXPECT_EQ(RowsOf(*r), (std::vector<Bytes>{{0, 7, 255}}));
}

TEST(ReadBitmap, TwentyFourBitRowsAreBlueGreenRed)
{
    // 2 x 2 pixels: 6 bytes per row, stored in 8.
    Bytes file = Concat({Header(2, 2, 24, 54), Bytes{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}});
    TBitmapInfo info;
    std::string why;
    TByteRasterPtr r = Read(file, info, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(info.BitsPerPixel, 24);
    EXPECT_EQ(info.Columns, 2);
    EXPECT_EQ(info.Lines, 2);
    EXPECT_EQ(r->Columns(), 6);
    EXPECT_EQ(RowsOf(*r), (std::vector<Bytes>{{7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6}}));
}

TEST(ReadBitmap, BytesAfterTheLastRowAreIgnored)
{
    Bytes file = Small8Bit();
    // Nine bytes after the last row belong to no row, and the reader ignores them.
    file.insert(file.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    TBitmapInfo info;
    TByteRasterPtr r = Read(file, info);
    ASSERT_TRUE(r);
    EXPECT_EQ(RowsOf(*r), (std::vector<Bytes>{{10, 11}, {20, 21}, {30, 31}}));
}

// One malformed file and a fragment that must appear in the reason the reader gives for refusing
// it.
struct TRefusal {
    const char* Name;
    Bytes File;
    const char* Reason;  // a part of the reason given
};

std::vector<TRefusal> Refusals()
{
    // Twelve zero bytes, the padded rows of a 2 × 3 8-bit image.
    Bytes rows(12, 0);
    Bytes truncated = Small8Bit();
    // One byte short of the 1090 bytes the rows need.
    truncated.pop_back();
    Bytes huge = Header(30000, 30000);
    // Cut to 40 bytes, so the header is incomplete; the case expects the short header to be
    // reported, not the huge size it claims.
    huge.resize(40);
    Bytes notBM = Small8Bit();
    notBM[1] = 'A';
    Bytes shortHeader = Small8Bit();
    shortHeader.resize(53);
    // The fragments show which check each file trips: truncation at the header, palette or rows;
    // an 8-bit offset other than 54 + 1024; a 24-bit offset other than 54; any compression; depths
    // other than 8 and 24; a zero or negative width or a zero height; and sizes beyond the raster
    // limit, including a height of INT32_MIN, whose absolute value has no int32, and a 24-bit row
    // of 3 × 2^30 bytes.
    return {
        {"empty file", {}, "not a bitmap"},
        {"type BA", notBM, "not a bitmap"},
        {"53-byte header", shortHeader, "header"},
        {"40-byte file claiming 30000 x 30000", huge, "header"},
        {"header alone claiming 30000 x 30000", Header(30000, 30000), "palette"},
        {"palette alone claiming 30000 x 30000", Concat({Header(30000, 30000), GrayPalette()}), "pixel rows"},
        {"24-bit claiming 30000 x -30000", Concat({Header(30000, -30000, 24, 54), rows}), "pixel rows"},
        {"one byte missing", truncated, "pixel rows"},
        {"8-bit palette of 255 entries", Concat({Header(2, 3, 8, 1074), Bytes(1020, 0), rows}), "palette"},
        {"8-bit offset 1077", Concat({Header(2, 3, 8, 1077), GrayPalette(), rows}), "palette"},
        {"8-bit offset past the palette", Concat({Header(2, 3, 8, 1082), GrayPalette(), rows, rows}), "palette"},
        {"8-bit offset 54", Concat({Header(2, 3, 8, 54), rows}), "palette"},
        {"24-bit offset 1078", Concat({Header(2, 3, 24, 1078), GrayPalette(), rows, rows}), "24-bit"},
        {"compression 1", Concat({Header(2, 3, 8, 1078, 1), GrayPalette(), rows}), "compressed"},
        {"compression 2", Concat({Header(2, 3, 8, 1078, 2), GrayPalette(), rows}), "compressed"},
        {"24-bit compression 3", Concat({Header(2, 2, 24, 54, 3), rows}), "compressed"},
        {"1 bit per pixel", Concat({Header(2, 3, 1, 62), Bytes(8, 0), rows}), "8-bit and 24-bit"},
        {"16 bits per pixel", Concat({Header(2, 3, 16, 54), rows}), "8-bit and 24-bit"},
        {"32 bits per pixel", Concat({Header(2, 3, 32, 54), rows, rows}), "8-bit and 24-bit"},
        {"width 0", Concat({Header(0, 3), GrayPalette(), rows}), "width"},
        {"negative width", Concat({Header(-2, 3), GrayPalette(), rows}), "width"},
        {"height 0", Concat({Header(2, 0), GrayPalette(), rows}), "height"},
        {"width and height beyond any raster", Concat({Header(INT32_MAX, INT32_MAX), GrayPalette()}), "too large"},
        {"lowest height", Concat({Header(1, INT32_MIN), GrayPalette()}), "too large"},
        {"24-bit row beyond int32", Concat({Header(1 << 30, 1, 24, 54)}), "too large"},
        {"65537 x 65536", Concat({Header(65537, 65536), GrayPalette()}), "too large"},
    };
}

TEST(ReadBitmap, RefusesWhatItCannotRead)
{
    // Each file is read twice, once with a reason and once with a null why, and must be refused
    // both times.
    for (const TRefusal& c : Refusals()) {
        SCOPED_TRACE(c.Name);
        TBitmapInfo info;
        std::string why;
        EXPECT_FALSE(Read(c.File, info, &why));
        EXPECT_NE(why.find(c.Reason), std::string::npos) << why;
        EXPECT_FALSE(Read(c.File, info)) << "no reason wanted";
    }
}

TEST(ReadBitmap, EmptyBufferWithoutData)
{
    TBitmapInfo info;
    // A null buffer of length 0 must be refused.
    EXPECT_FALSE(ReadBitmapBytes(nullptr, 0, info));
}

TEST(ReadBitmap, ReadsFromFileAndRefusesWhatIsNoFile)
{
    TTempDir dir;
    const std::string path = dir.Write("small.bmp", Small8Bit());
    TBitmapInfo info;
    std::string why;
    // Reading from a path gives the same raster as reading the same bytes from memory.
    TByteRasterPtr r = ReadBitmap(path, info, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(RowsOf(*r), (std::vector<Bytes>{{10, 11}, {20, 21}, {30, 31}}));

    EXPECT_FALSE(ReadBitmap(dir.File("missing.bmp"), info, &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
    // info held 3 lines from the read above; the failure sets it back to 0, so a failed read
    // leaves no stale size.
    EXPECT_EQ(info.Lines, 0);
    // Folders and FIFOs are refused with their own reasons; for the FIFO that means the read
    // returns instead of blocking.
    EXPECT_FALSE(ReadBitmap(dir.Path(), info, &why));
    EXPECT_NE(why.find("is a folder"), std::string::npos) << why;
    // A FIFO without a writer would block the reader forever.
    ASSERT_EQ(::mkfifo(dir.File("fifo.bmp").c_str(), 0600), 0);
    EXPECT_FALSE(ReadBitmap(dir.File("fifo.bmp"), info, &why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    // ReadBitmapHeader refuses the FIFO as well.
    EXPECT_FALSE(ReadBitmapHeader(dir.File("fifo.bmp"), info, &why));
    EXPECT_FALSE(ReadBitmap(dir.Write("empty.bmp", std::string()), info, &why));
    EXPECT_NE(why.find("not a bitmap"), std::string::npos) << why;
}

TEST(ReadBitmap, TheHeaderAloneTellsSizeAndDepth)
{
    TTempDir dir;
    // The header of a bitmap whose rows are missing still tells what it is.
    const Bytes bytes = Small8Bit();
    const std::string whole(bytes.begin(), bytes.end());
    TBitmapInfo info;
    std::string why;
    // Only the 54-byte header is on disk, yet ReadBitmapHeader succeeds and fills size and depth,
    // as it needs no palette or rows.
    ASSERT_TRUE(ReadBitmapHeader(dir.Write("cut.bmp", whole.substr(0, 54)), info, &why)) << why;
    EXPECT_EQ(info.Columns, 2);
    EXPECT_EQ(info.Lines, 3);
    EXPECT_EQ(info.BitsPerPixel, 8);
    // Filler bytes without the BM signature are refused, and info is cleared to 0 columns after
    // the success above.
    EXPECT_FALSE(ReadBitmapHeader(dir.Write("raw.bmp", std::string(2000, '\x07')), info, &why));
    EXPECT_NE(why.find("not a bitmap"), std::string::npos) << why;
    EXPECT_EQ(info.Columns, 0);
}

TEST(WriteBitmap, SizesBeyondTheFormatAreNamedBeforeAnythingIsWritten)
{
    // 8000 × 8000 gives 64 000 000 row bytes plus 1078, far below 2^32, so no problem is named.
    EXPECT_EQ(BitmapSizeProblem(8000, 8000), "");
    // 65536 x 65535 stored bytes and the 1078-byte header just fit in 32 bits.
    EXPECT_EQ(BitmapSizeProblem(65536, 65535), "");
    // 65536 × 65536 row bytes alone reach 2^32, and a 1-column row pads to 4 bytes, so 4294967295
    // lines need about 16 G; each reason must name the limit and mention raw.
    for (auto [columns, lines] : {std::pair<int64_t, int64_t>{65536, 65536}, {100000, 100000}, {1, 4294967295LL}}) {
        const std::string why = BitmapSizeProblem(columns, lines);
        EXPECT_NE(why.find("too large for a bitmap"), std::string::npos) << why;
        EXPECT_NE(why.find("raw"), std::string::npos) << why;
    }
}

// ---- Bitmap writing ----

TEST(WriteBitmap, HeaderAndPaletteAreExact)
{
    TTempDir dir;
    TByteRaster raster = Pattern(5, 3);
    // WriteBitmap returns 0 on success; the 5-byte rows are padded to 8.
    ASSERT_EQ(WriteBitmap(dir.File("h.bmp"), raster, 5, 3), 0);
    const std::string file = TTempDir::Read(dir.File("h.bmp"));
    ASSERT_EQ(file.size(), 1102u);  // 1078 + 3 rows of 8 bytes
    const Bytes expected = {
        'B', 'M', 0x4E, 0x04, 0, 0,  // file size 1102
        0, 0, 0, 0,                  // reserved
        0x36, 0x04, 0, 0,            // pixel data at 1078
        40, 0, 0, 0,                 // information header size
        5, 0, 0, 0,                  // width
        3, 0, 0, 0,                  // height
        1, 0, 8, 0,                  // planes, bits per pixel
        0, 0, 0, 0,                  // compression
        24, 0, 0, 0,                 // image size
        0x10, 0x27, 0, 0,            // 10000 pixels per metre
        0x10, 0x27, 0, 0,            //
        0, 0, 0, 0, 0, 0, 0, 0,      // colours used, important colours
    };
    // 0x044E is 1102, 0x436 is 1078 and 0x2710 is 10000; the image size field is 3 rows × 8 = 24.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), expected);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(Bytes(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i), (Bytes{uint8_t(i), uint8_t(i), uint8_t(i), 0}))
            << "palette entry " << i;
    }
    // The bottom line first: line 2 is 15 28 41 54 67.
    EXPECT_EQ(Bytes(file.begin() + 1078, file.begin() + 1086), (Bytes{15, 28, 41, 54, 67, 0, 0, 0}));
    EXPECT_EQ(Bytes(file.begin() + 1094, file.end()), (Bytes{1, 14, 27, 40, 53, 0, 0, 0}));
}

TEST(WriteBitmap, RoundTripPadsRowsToFourBytes)
{
    struct TCase {
        int32_t Columns, Lines;
        std::size_t Padding, FileSize;
    };
    // Padding is (4 − columns mod 4) mod 4 and the file size is 1078 + lines × (columns +
    // padding); e.g. 9 × 2 pads to 12 per row, and 1078 + 24 = 1102.
    for (TCase c : {TCase{1, 3, 3, 1090}, TCase{4, 3, 0, 1090}, TCase{5, 3, 3, 1102}, TCase{1, 1, 3, 1082},
                    TCase{8, 2, 0, 1094}, TCase{9, 2, 3, 1102}}) {
        SCOPED_TRACE(std::to_string(c.Columns) + " x " + std::to_string(c.Lines));
        TTempDir dir;
        TByteRaster raster = Pattern(c.Columns, c.Lines);
        const std::string path = dir.File("r.bmp");
        ASSERT_EQ(WriteBitmap(path, raster, c.Columns, c.Lines), 0);
        const std::string file = TTempDir::Read(path);
        ASSERT_EQ(file.size(), c.FileSize);
        // Offset 2 holds the file size, and offset 34 the image size, which leaves out the 1078
        // bytes before the rows.
        EXPECT_EQ(Le32(file, 2), c.FileSize);
        EXPECT_EQ(Le32(file, 34), c.FileSize - 1078);
        const std::size_t stored = c.Columns + c.Padding;
        for (int32_t i = 0; i < c.Lines; ++i)
            for (std::size_t k = c.Columns; k < stored; ++k) EXPECT_EQ(file[1078 + i * stored + k], 0) << "padding";

        TBitmapInfo info;
        std::string why;
        TByteRasterPtr back = ReadBitmap(path, info, &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(info.Columns, c.Columns);
        EXPECT_EQ(info.Lines, c.Lines);
        EXPECT_EQ(info.BitsPerPixel, 8);
        // Reading the written file back gives the original rows, without padding and in
        // top-to-bottom order.
        EXPECT_EQ(RowsOf(*back), RowsOf(raster));
    }
}

TEST(WriteBitmap, LargeImageRoundTripsInOrder)
{
    // Over 2 MB of rows: the writer sends them in several chunks.
    TTempDir dir;
    TByteRaster raster = Pattern(1001, 2500);
    ASSERT_EQ(WriteBitmap(dir.File("big.bmp"), raster, 1001, 2500), 0);
    // 1001 columns pad to 1004, so 2500 rows take 2 510 000 bytes after the header.
    EXPECT_EQ(TTempDir::Read(dir.File("big.bmp")).size(), 1078u + 2500u * 1004u);
    TBitmapInfo info;
    TByteRasterPtr back = ReadBitmap(dir.File("big.bmp"), info);
    ASSERT_TRUE(back);
    // EXPECT_TRUE reports only false on failure instead of printing both 2500-line vectors.
    EXPECT_TRUE(RowsOf(*back) == RowsOf(raster));
}

TEST(WriteBitmap, WritesOnlyTheGivenPartOfALargerRaster)
{
    TTempDir dir;
    TByteRaster raster = Pattern(6, 4);
    // Asking for 5 × 3 of a 6 × 4 raster writes its top-left part, dropping the last column and
    // line.
    ASSERT_EQ(WriteBitmap(dir.File("part.bmp"), raster, 5, 3), 0);
    TBitmapInfo info;
    TByteRasterPtr back = ReadBitmap(dir.File("part.bmp"), info);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Columns(), 5);
    ASSERT_EQ(back->Lines(), 3);
    for (int32_t line = 0; line < 3; ++line)
        EXPECT_EQ(Bytes((*back)[line], (*back)[line] + 5), Bytes(raster[line], raster[line] + 5));
}

TEST(WriteBitmap, EncodeGivesTheBytesWritten)
{
    TTempDir dir;
    TByteRaster raster = Pattern(7, 5);
    ASSERT_EQ(WriteBitmap(dir.File("e.bmp"), raster, 7, 5), 0);
    const std::string file = TTempDir::Read(dir.File("e.bmp"));
    // EncodeBitmap produces exactly the bytes WriteBitmap stores; a width beyond the raster gives
    // an empty vector instead.
    EXPECT_EQ(EncodeBitmap(raster, 7, 5), Bytes(file.begin(), file.end()));
    EXPECT_TRUE(EncodeBitmap(raster, 8, 5).empty());
}

TEST(WriteBitmap, RefusesSizesTheRasterDoesNotHave)
{
    TTempDir dir;
    TByteRaster raster = Pattern(4, 3);
    for (auto [columns, lines] : {std::pair{5, 3}, std::pair{4, 4}, std::pair{-1, 3}, std::pair{4, -1}, std::pair{INT32_MAX, 3}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(lines));
        EXPECT_EQ(WriteBitmap(dir.File("x.bmp"), raster, columns, lines), -1);
    }
    // No entry remains in the folder, not even a partial or temporary file.
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(WriteBitmap, ReplacesAnOlderFile)
{
    TTempDir dir;
    const std::string path = dir.Write("old.bmp", std::string(5000, 'x'));
    TByteRaster raster = Pattern(2, 2);
    ASSERT_EQ(WriteBitmap(path, raster, 2, 2), 0);
    // 1086 = 1078 + 2 rows × 4: none of the old 5000 bytes remain, and no extra entry is left next
    // to the file.
    EXPECT_EQ(TTempDir::Read(path).size(), 1086u);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"old.bmp"}));
}

TEST(WriteBitmap, MissingFolderFails)
{
    TTempDir dir;
    TByteRaster raster = Pattern(2, 2);
    // A missing parent folder and a parent that is a plain file both give -1 and create nothing.
    EXPECT_EQ(WriteBitmap(dir.File("missing/x.bmp"), raster, 2, 2), -1);
    dir.Write("plain", std::string("x"));
    EXPECT_EQ(WriteBitmap(dir.File("plain/x.bmp"), raster, 2, 2), -1);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"plain"}));
}

TEST(WriteBitmap, FailureHalfWayKeepsTheOlderFile)
{
    TTempDir dir;
    const std::string path = dir.Write("keep.bmp", std::string("older file"));
    TByteRaster raster = Pattern(100, 100);  // 11078 bytes
    {
        // While limit is in scope, the test expects writes past 5000 bytes to fail; the block
        // closes before the checks below.
        TFileSizeLimit limit(5000);
        ASSERT_TRUE(limit.Active());
        std::string why;
        EXPECT_EQ(WriteBitmap(path, raster, 100, 100, &why), -1);
        // The reason carries the system's error text rather than a message of the writer's own.
        EXPECT_EQ(why, "File too large") << "the system's reason, for the message";
    }
    // The older file is left whole, and no partial output remains beside it.
    EXPECT_EQ(TTempDir::Read(path), "older file");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"keep.bmp"}));
}

TEST(WriteBitmap, ReadOnlyFolderFails)
{
    // Root passes folder permissions, so the write would not fail.
    if (RunningAsRoot()) GTEST_SKIP() << "permissions don't stop root";
    TTempDir dir;
    const std::string path = dir.Write("keep.bmp", std::string("older file"));
    // 0555 lets the folder be read but not written, so no new entry can be made in it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    TByteRaster raster = Pattern(3, 3);
    // EXPECT rather than ASSERT, so the mode is restored below even when this check fails.
    EXPECT_EQ(WriteBitmap(path, raster, 3, 3), -1);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(TTempDir::Read(path), "older file");
}

}  // namespace
