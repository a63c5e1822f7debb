#include "Rawband.h"

#include "Tempdir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Counting(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i + 1);
    return b;
}

TEST(DescriptorPath, ExtensionOfTheLastComponentBecomesTxt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tm1.raw", "tm1.txt"},
        {"tm1", "tm1.txt"},
        {"scene.b3.raw", "scene.b3.txt"},
        {"/data/scene.b3.raw", "/data/scene.b3.txt"},
        {"/a.b/c", "/a.b/c.txt"},
        {"/a.b/c.raw", "/a.b/c.txt"},
        {"./band", "./band.txt"},
        {"tm1.", "tm1.txt"},
        {"/data/.raw", "/data/.txt"},
    };
    for (auto [band, descriptor] : cases) EXPECT_EQ(DescriptorPathFor(band), descriptor) << band;
}

TEST(LenientInt, LeadingNumberOrZero)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"512", 512},
        {"512 lines", 512},
        {"512abc", 512},
        {"lines", 0},
        {"", 0},
        {"   -42x", -42},
        {"+7", 7},
        {"\t\n\v\f\r 9", 9},
        {"00012", 12},
        {"- 5", 0},
        {"+", 0},
        {"0x1F", 0},
        {"1 2", 1},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"18446744073709551616", INT32_MAX},  // 2^64: would wrap to 0 in 64 bits
        {"-18446744073709551617", INT32_MIN},
    };
    for (auto [text, value] : cases) EXPECT_EQ(LenientInt(text), value) << '"' << text << '"';
}

TEST(Descriptor, ParsesTheFirstTwoIntegers)
{
    struct TCase {
        const char* Text;
        int32_t Lines, Columns;
    };
    const TCase cases[] = {
        {"300 400", 300, 400},
        {"300\n400\n", 300, 400},
        {"300\n400\n1\n0\n255\n", 300, 400},
        {"  \r\n 300\t\n\n400 and more", 300, 400},
        {"300\r\n400\r\n", 300, 400},
        {"-3 +4", -3, 4},
        {"300-400", 300, -400},  // as "%d %d" reads it; the size check refuses it later
        {"99999999999 1", INT32_MAX, 1},
    };
    for (const TCase& c : cases) {
        auto size = ParseDescriptor(c.Text);
        ASSERT_TRUE(size) << '"' << c.Text << '"';
        EXPECT_EQ(size->Lines, c.Lines) << '"' << c.Text << '"';
        EXPECT_EQ(size->Columns, c.Columns) << '"' << c.Text << '"';
    }
}

TEST(Descriptor, WithoutTwoIntegersCountsAsMissing)
{
    for (const char* text : {"", "   ", "abc", "300", "300 \n", "300 abc", "lines 300 400", "- 300 400", "300 - 400"})
        EXPECT_FALSE(ParseDescriptor(text)) << '"' << text << '"';
    EXPECT_FALSE(ParseDescriptor(std::string("300\0 400", 8)));
}

TEST(Descriptor, ReadFromFile)
{
    TTempDir dir;
    auto one = ReadDescriptor(dir.Write("one.txt", std::string("300 400")));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Lines, 300);
    EXPECT_EQ(one->Columns, 400);
    auto five = ReadDescriptor(dir.Write("five.txt", std::string("300\n400\n1\n0\n255\n")));
    ASSERT_TRUE(five);
    EXPECT_EQ(five->Lines, 300);
    EXPECT_EQ(five->Columns, 400);
    EXPECT_FALSE(ReadDescriptor(dir.Write("words.txt", std::string("three hundred"))));
    EXPECT_FALSE(ReadDescriptor(dir.File("missing.txt")));
    EXPECT_FALSE(ReadDescriptor(dir.Path())) << "a folder is no descriptor";
}

TEST(Descriptor, WrittenAsTwoLinesAndReadBack)
{
    TTempDir dir;
    const std::string path = dir.File("tm1.txt");
    ASSERT_TRUE(WriteDescriptor(path, 200, 100));
    EXPECT_EQ(TTempDir::Read(path), "200\n100\n");
    auto size = ReadDescriptor(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->Lines, 200);
    EXPECT_EQ(size->Columns, 100);
    ASSERT_TRUE(WriteDescriptor(path, -5, 0));  // written as given; the size check is the reader's
    EXPECT_EQ(TTempDir::Read(path), "-5\n0\n");
}

TEST(Descriptor, FiveNumberFormReadsAsABand)
{
    TTempDir dir;
    const std::string path = dir.File("index.txt");
    ASSERT_TRUE(WriteFiveNumberDescriptor(path, 300, 400));
    EXPECT_EQ(TTempDir::Read(path), "300\n400\n1\n0\n255\n");
    auto size = ReadDescriptor(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->Lines, 300);
    EXPECT_EQ(size->Columns, 400);
}

TEST(Descriptor, WritersFailInAMissingFolder)
{
    TTempDir dir;
    EXPECT_FALSE(WriteDescriptor(dir.File("missing/a.txt"), 1, 1));
    EXPECT_FALSE(WriteFiveNumberDescriptor(dir.File("missing/a.txt"), 1, 1));
    TByteRaster raster(2, 2);
    EXPECT_FALSE(WriteRawImage(dir.File("missing/a.raw"), raster));
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(BandSize, ProblemNamesTheSize)
{
    EXPECT_EQ(BandSizeProblem(1, 1), "");
    EXPECT_EQ(BandSizeProblem(300, 400), "");
    EXPECT_EQ(BandSizeProblem(65536, 65536), "");
    EXPECT_EQ(BandSizeProblem(0, 5), "the size 0 lines x 5 columns is not a valid band size");
    EXPECT_EQ(BandSizeProblem(5, 0), "the size 5 lines x 0 columns is not a valid band size");
    EXPECT_EQ(BandSizeProblem(-1, 5), "the size -1 lines x 5 columns is not a valid band size");
    EXPECT_EQ(BandSizeProblem(100000, 100000), "the size 100000 lines x 100000 columns is too large for a band");
    EXPECT_NE(BandSizeProblem(INT64_MAX, INT64_MAX), "");
    EXPECT_NE(BandSizeProblem(INT64_MIN, 1), "");
}

TEST(RawBand, ShortFileLeavesTheRestZero)
{
    TTempDir dir;
    const Bytes file = Counting(150);
    const std::string path = dir.Write("short.raw", file);
    std::string why;
    TByteRasterPtr r = ReadRawBand(path, 10, 20, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(r->Lines(), 10);
    EXPECT_EQ(r->Columns(), 20);
    for (int32_t line = 0; line < 7; ++line)
        EXPECT_EQ(Bytes((*r)[line], (*r)[line] + 20), Bytes(file.begin() + 20 * line, file.begin() + 20 * line + 20)) << line;
    Bytes line7 = Bytes(file.begin() + 140, file.end());
    line7.resize(20, 0);
    EXPECT_EQ(Bytes((*r)[7], (*r)[7] + 20), line7);
    EXPECT_EQ(Bytes((*r)[8], (*r)[8] + 40), Bytes(40, 0));
}

TEST(RawBand, BytesBeyondTheBandAreIgnored)
{
    TTempDir dir;
    const Bytes file = Counting(20);
    TByteRasterPtr r = ReadRawBand(dir.Write("long.raw", file), 3, 5);
    ASSERT_TRUE(r);
    EXPECT_EQ(Bytes(r->Data(), r->Data() + r->Size()), Bytes(file.begin(), file.begin() + 15));
    EXPECT_EQ((*r)[2][0], 11);
}

TEST(RawBand, EmptyFileGivesAZeroBand)
{
    TTempDir dir;
    TByteRasterPtr r = ReadRawBand(dir.Write("empty.raw", std::string()), 2, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(Bytes(r->Data(), r->Data() + r->Size()), Bytes(6, 0));
}

TEST(RawBand, RefusalsSayWhy)
{
    TTempDir dir;
    const std::string path = dir.Write("band.raw", Counting(15));
    std::string why;
    EXPECT_FALSE(ReadRawBand(path, 0, 5, &why));
    EXPECT_EQ(why, "the size 0 lines x 5 columns is not a valid band size");
    EXPECT_FALSE(ReadRawBand(path, 3, -5, &why));
    EXPECT_NE(why.find("-5 columns"), std::string::npos) << why;
    EXPECT_FALSE(ReadRawBand(path, INT32_MAX, INT32_MAX, &why));
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
    EXPECT_FALSE(ReadRawBand(dir.File("missing.raw"), 3, 5, &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
    EXPECT_FALSE(ReadRawBand(dir.Path(), 3, 5, &why));
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
    EXPECT_FALSE(ReadRawBand(dir.File("missing.raw"), 3, 5)) << "no reason wanted";
}

TEST(RawBand, WrittenTopLineFirstWithoutPaddingAndReadBack)
{
    TTempDir dir;
    TByteRaster raster(5, 3);
    for (int32_t line = 0; line < 3; ++line)
        for (int32_t column = 0; column < 5; ++column) raster[line][column] = static_cast<uint8_t>(10 * line + column);
    const std::string path = dir.File("index.raw");
    ASSERT_TRUE(WriteRawImage(path, raster));
    const std::string file = TTempDir::Read(path);
    EXPECT_EQ(Bytes(file.begin(), file.end()), (Bytes{0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}));
    TByteRasterPtr back = ReadRawBand(path, 3, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(Bytes(back->Data(), back->Data() + back->Size()), Bytes(file.begin(), file.end()));
}

TEST(RawBand, FailedWriteKeepsTheOlderFile)
{
    TTempDir dir;
    const std::string path = dir.Write("index.raw", std::string("older"));
    TByteRaster raster(100, 100);
    {
        TFileSizeLimit limit(4000);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(WriteRawImage(path, raster));
    }
    EXPECT_EQ(TTempDir::Read(path), "older");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"index.raw"}));
}

}  // namespace
