// Histogram counts of the pure core: large scenes must keep their true counts.
#include "Graycount.h"

#include <gtest/gtest.h>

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
