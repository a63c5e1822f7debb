// Histogram counts of the pure core: large scenes must keep their true counts.
#include "Graycount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t TwoTo31 = int64_t{1} << 31;
constexpr int64_t TwoTo32 = int64_t{1} << 32;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(TGrayCountTest, CountsOfTwoToTheThirtyOneAndMorePrintAndDrawTrue)
{
    // A tone of 2^31 pixels or more needs no gigabytes to check: the counts
    // themselves are handed in.
    THistoCounts counts{};
    counts[0] = TwoTo31;
    counts[1] = TwoTo31 - 1;
    counts[17] = TwoTo32 + 5;
    counts[200] = 3'000'000'000;
    counts[255] = 1;

    EXPECT_EQ(MaxCount(counts), TwoTo32 + 5);

    const std::vector<std::string> lines = Lines(HistogramText(counts));
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[0], "2147483648");
    EXPECT_EQ(lines[1], "2147483647");
    EXPECT_EQ(lines[17], "4294967301");
    EXPECT_EQ(lines[200], "3000000000");
    EXPECT_EQ(lines[255], "1");
    EXPECT_EQ(lines[2], "0");

    // Bar ends on a chart with its base at row 244: trunc((1 - count / max) * 244).
    const struct {
        int64_t Count, Maximum;
        int End;
    } bars[] = {
        {TwoTo32 + 5, TwoTo32 + 5, 0},    // the tallest bar reaches the top
        {TwoTo31, TwoTo32, 122},          // half of it
        {3'000'000'000, 4'000'000'000, 61},  // three quarters: 0.25 * 244
        {1, TwoTo32, 243},                // one pixel of billions still leaves the base row
        {0, TwoTo32, 244},                // no pixels, no bar
        {0, 0, 244},                      // nothing counted at all
    };
    for (const auto& b : bars) EXPECT_EQ(BarEnd(b.Count, b.Maximum, 244), b.End) << b.Count << " of " << b.Maximum;
}

// A band that is not 8-bit: 256 bins from its smallest to its largest value,
// one line per bin with its lower bound; distinct values counted; nodata and
// NaN left out and counted apart.
TEST(ValueCounts, BinsFromTheSmallestToTheLargestValue)
{
    auto uint16 = std::make_unique<TRaster<uint16_t>>(3, 2);
    const uint16_t values[] = {1000, 1000, 0, 1256, 1128, 0};  // 0: the fill value
    std::copy(std::begin(values), std::end(values), uint16->Data());
    const TBand band(std::move(uint16), 0.0);
    const TValueHistogram histogram = CountValueHistogram(band);
    EXPECT_TRUE(histogram.Any);
    EXPECT_EQ(histogram.LeftOut, 2);
    EXPECT_EQ(histogram.Lowest, 1000);
    EXPECT_EQ(histogram.Width, 1);
    EXPECT_EQ(histogram.Counts[0], 2);
    EXPECT_EQ(histogram.Counts[128], 1);
    EXPECT_EQ(histogram.Counts[255], 1);  // the largest value is in the last bin
    const std::vector<std::string> lines = Lines(ValueHistogramText(histogram));
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[0], "1000\t2");
    EXPECT_EQ(lines[128], "1128\t1");
    EXPECT_EQ(lines[1], "1001\t0");
    const TValueCount count = CountDistinctValues(band);
    EXPECT_EQ(count.Distinct, 3);
    EXPECT_EQ(count.LeftOut, 2);

    auto real = std::make_unique<TRaster<float>>(4, 1);
    const float reals[] = {0.25f, -0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    std::copy(std::begin(reals), std::end(reals), real->Data());
    const TBand floats(std::move(real));
    const TValueCount distinct = CountDistinctValues(floats);
    EXPECT_EQ(distinct.Distinct, 2);  // -0 and 0 are one value
    EXPECT_EQ(distinct.LeftOut, 1);
}
