/*
 * Tests the reading and writing of raw byte bands and their text descriptors. A band's descriptor
 * path comes from its own path, and the descriptor's first two integers give its lines and
 * columns. BandSizeProblem vets that size, and ReadRawBand then takes exactly lines x columns
 * bytes from a regular file. The writers are checked to leave either the new file or the older
 * one, with no partial file or temporary beside it. The last test forks a child for each case, so
 * that a signal raised between the renames of an image and its descriptor ends only the child; the
 * parent then inspects the pair left on disk.
 */
#include "Rawband.h"

#include "Atomicfile.h"
#include "Tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Byte i holds (i + 1) modulo 256, so no byte of a short buffer is zero and each offset can be
// recognised: offset 10 holds 11, which the check of (*r)[2][0] on a 5-column band relies on.
Bytes Counting(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i + 1);
    return b;
}

// Only the extension of the last path component is replaced. A dot in a folder name ("/a.b/c")
// leaves the name whole and ".txt" is appended, while a trailing dot ("tm1.") or a name that is
// only an extension ("/data/.raw") keeps its stem, even an empty one.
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
    // The band path is streamed after a failure so that the failing case is named in the output.
    for (auto [band, descriptor] : cases) EXPECT_EQ(DescriptorPathFor(band), descriptor) << band;
}

// The cases pin down a strtol-like reading. Leading C white space and one sign are skipped, and
// decimal digits are taken up to the first other character, with no hexadecimal. Text without a
// leading number gives 0, and so does a sign followed by a space or by nothing.
TEST(LenientInt, LeadingNumberOrZero)
{
    const std::pair<const char*, int64_t> cases[] = {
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
        {"-2147483648", INT32_MIN},
        // Beyond 32 bits the number stays out of range instead of being
        // clamped to a size that was never typed.
        {"2147483648", 2147483648LL},
        {"-2147483649", -2147483649LL},
        {"4294967297", 4294967297LL},
    };
    for (auto [text, value] : cases) EXPECT_EQ(LenientInt(text), value) << '"' << text << '"';
    // Any number of digits: far beyond 64 bits it is still huge, never wrapped.
    for (const char* huge : {"99999999999999999999999", "18446744073709551616"}) {
        // Past 64 bits the exact result is not pinned: the checks only require it to stay outside
        // the 32-bit range on the side of its sign, so a saturated value passes too.
        EXPECT_GT(LenientInt(huge), int64_t(INT32_MAX)) << huge;
        EXPECT_LT(LenientInt(std::string("-") + huge), int64_t(INT32_MIN)) << huge;
    }
}

// Unlike strtod, no hexadecimal and no words are read, and a comma ends the number. An exponent
// without digits ("1e", "1e+") is dropped while the mantissa stays. Overflow gives an infinity of
// the matching sign, and underflow gives 0.
TEST(LenientReal, LeadingNumberWhateverFollows)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* Text;
        double Value;
    } cases[] = {
        {"0.75", 0.75},  {"0,9", 0},        {"1e-1", 0.1},         {" .25abc", 0.25},    {"1e", 1},
        {"1e+", 1},      {".", 0},          {"-", 0},              {"", 0},              {"abc", 0},
        {"-2.5", -2.5},  {"+3", 3},         {"\t\n 12.5e+2x", 1250}, {"1E3", 1000},      {"5.", 5},
        {"-.5e-1", -0.05}, {"0x10", 0},     {"1.2.3", 1.2},        {"e5", 0},            {"- 1", 0},
        {"1e999", inf},  {"-1e999", -inf},  {"1e-999", 0},         {"0e99999999999", 0}, {"0.5 ", 0.5},
        {"100000000000000000000000", 1e23}, {"0.000000000000000000000000000001e30", 1},
        {"\u00a01", 0},  // only the C library's white space is skipped
        {"\uff11", 0},   // digits are ASCII digits
    };
    // Equality is exact, so each decimal text must convert to the nearest double; the long
    // "0.000...1e30" case must come out as exactly 1.
    for (const auto& c : cases) EXPECT_EQ(LenientReal(c.Text), c.Value) << '"' << c.Text << '"';
}

// Numbers or words after the second integer are ignored, and CR LF line ends count as white space,
// so the five-number descriptor form parses as its first two values.
TEST(Descriptor, ParsesTheFirstTwoIntegers)
{
    struct TCase {
        const char* Text;
        int64_t Lines, Columns;
    };
    const TCase cases[] = {
        {"300 400", 300, 400},
        {"300\n400\n", 300, 400},
        {"300\n400\n1\n0\n255\n", 300, 400},
        {"  \r\n 300\t\n\n400 and more", 300, 400},
        {"300\r\n400\r\n", 300, 400},
        {"-3 +4", -3, 4},
        {"300-400", 300, -400},  // as "%d %d" reads it; the size check refuses it later
        {"99999999999 1", 99999999999LL, 1},  // kept, so that the size check refuses it
    };
    for (const TCase& c : cases) {
        auto size = ParseDescriptor(c.Text);
        // ASSERT rather than EXPECT, because size-> below would be invalid on an empty result.
        ASSERT_TRUE(size) << '"' << c.Text << '"';
        EXPECT_EQ(size->Lines, c.Lines) << '"' << c.Text << '"';
        EXPECT_EQ(size->Columns, c.Columns) << '"' << c.Text << '"';
    }
}

TEST(Descriptor, WithoutTwoIntegersCountsAsMissing)
{
    // The two integers must be the first two tokens: a word before them, a lone sign before a
    // number, or a single integer all count as missing.
    for (const char* text : {"", "   ", "abc", "300", "300 \n", "300 abc", "lines 300 400", "- 300 400", "300 - 400"})
        EXPECT_FALSE(ParseDescriptor(text)) << '"' << text << '"';
    // The length-taking constructor keeps the embedded NUL in the string; the parser must stop
    // there and not find the second number behind it.
    EXPECT_FALSE(ParseDescriptor(std::string("300\0 400", 8)));
}

// ReadDescriptor sorts a path into Valid, NotDescriptor, Missing or NotRegular, and only Valid
// fills Size.
TEST(Descriptor, ReadFromFileTellsWhatStandsThere)
{
    TTempDir dir;
    const TDescriptor one = ReadDescriptor(dir.Write("one.txt", std::string("300 400")));
    EXPECT_EQ(one.State, TDescriptorState::Valid);
    EXPECT_EQ(one.Size.Lines, 300);
    EXPECT_EQ(one.Size.Columns, 400);
    EXPECT_EQ(ReadDescriptor(dir.Write("words.txt", std::string("three hundred"))).State,
              TDescriptorState::NotDescriptor);
    EXPECT_EQ(ReadDescriptor(dir.File("missing.txt")).State, TDescriptorState::Missing);
    // The link target is relative and does not exist, so the link itself is present but leads
    // nowhere.
    ASSERT_EQ(::symlink("nowhere.txt", dir.File("dangling.txt").c_str()), 0);
    EXPECT_EQ(ReadDescriptor(dir.File("dangling.txt")).State, TDescriptorState::NotDescriptor)
        << "a link somebody made is not a missing descriptor";

    // Neither is opened for reading: a FIFO would wait for a writer forever.
    ASSERT_EQ(::mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
    // The folder itself, a FIFO with no writer and a character device are each refused before any
    // read, and each refusal carries a reason in Why.
    for (const std::string& path : {dir.Path(), dir.File("fifo.txt"), std::string("/dev/null")}) {
        const TDescriptor d = ReadDescriptor(path);
        EXPECT_EQ(d.State, TDescriptorState::NotRegular) << path;
        EXPECT_FALSE(d.Why.empty()) << path;
    }
}

// Lines are written first, then columns, each followed by a newline, and ReadDescriptor gives back
// the same pair.
TEST(Descriptor, WrittenAsTwoLinesAndReadBack)
{
    TTempDir dir;
    const std::string path = dir.File("tm1.txt");
    ASSERT_TRUE(WriteDescriptor(path, 200, 100));
    EXPECT_EQ(TTempDir::Read(path), "200\n100\n");
    const TDescriptor d = ReadDescriptor(path);
    EXPECT_EQ(d.State, TDescriptorState::Valid);
    EXPECT_EQ(d.Size.Lines, 200);
    EXPECT_EQ(d.Size.Columns, 100);
}

// The five-number form adds 1, 0 and 255 after the size; the reader uses only the first two
// values.
TEST(Descriptor, FiveNumberFormReadsAsABand)
{
    TTempDir dir;
    const std::string path = dir.File("index.txt");
    ASSERT_TRUE(WriteFiveNumberDescriptor(path, 300, 400));
    EXPECT_EQ(TTempDir::Read(path), "300\n400\n1\n0\n255\n");
    const TDescriptor d = ReadDescriptor(path);
    EXPECT_EQ(d.State, TDescriptorState::Valid);
    EXPECT_EQ(d.Size.Lines, 300);
    EXPECT_EQ(d.Size.Columns, 400);
}

TEST(Descriptor, WritersFailInAMissingFolder)
{
    TTempDir dir;
    EXPECT_FALSE(WriteDescriptor(dir.File("missing/a.txt"), 1, 1));
    EXPECT_FALSE(WriteFiveNumberDescriptor(dir.File("missing/a.txt"), 1, 1));
    // TByteRaster's constructor takes columns first, then lines, as the 5 x 3 raster filled in a
    // later test shows.
    TByteRaster raster(2, 2);
    EXPECT_FALSE(WriteRawImage(dir.File("missing/a.raw"), raster));
    // An empty listing shows that the failed writes left no temporary or partial file behind.
    EXPECT_TRUE(dir.Entries().empty());
}

// An empty string means the size is accepted; otherwise the message quotes both counts. 65536 x
// 65536 (4294967296 bytes) still passes, while 100000 x 100000 is refused as too large.
TEST(BandSize, ProblemNamesTheSize)
{
    EXPECT_EQ(BandSizeProblem(1, 1), "");
    EXPECT_EQ(BandSizeProblem(300, 400), "");
    EXPECT_EQ(BandSizeProblem(65536, 65536), "");
    EXPECT_EQ(BandSizeProblem(0, 5), "the size 0 lines x 5 columns is not a valid band size");
    EXPECT_EQ(BandSizeProblem(5, 0), "the size 5 lines x 0 columns is not a valid band size");
    EXPECT_EQ(BandSizeProblem(-1, 5), "the size -1 lines x 5 columns is not a valid band size");
    EXPECT_EQ(BandSizeProblem(100000, 100000), "the size 100000 lines x 100000 columns is too large for a band");
    // Beyond 32 bits a count is refused like 0, even where the product would fit.
    EXPECT_EQ(BandSizeProblem(2147483648LL, 1), "the size 2147483648 lines x 1 columns is not a valid band size");
    EXPECT_EQ(BandSizeProblem(1, 4294967297LL), "the size 1 lines x 4294967297 columns is not a valid band size");
    EXPECT_NE(BandSizeProblem(INT64_MAX, INT64_MAX), "");
    EXPECT_NE(BandSizeProblem(INT64_MIN, 1), "");
}

// The length check needs no buffer of the band's size: 65536 x 65536 is refused against a 150-byte
// file by comparing 150 with 4294967296, and the file length is still reported through the last
// argument.
TEST(RawBand, AShortFileIsRefusedNamingItsLengthAndTheSize)
{
    TTempDir dir;
    const std::string path = dir.Write("short.raw", Counting(150));
    const struct {
        int64_t Lines, Columns;
        const char* Why;
    } cases[] = {
        {10, 20, "the file holds 150 bytes, but the size 10 lines x 20 columns needs 200 bytes"},
        // A forged size must not make us allocate gigabytes for ten bytes.
        {65536, 65536, "the file holds 150 bytes, but the size 65536 lines x 65536 columns needs 4294967296 bytes"},
    };
    for (const auto& c : cases) {
        std::string why;
        uint64_t length = 0;
        EXPECT_FALSE(ReadRawBand(path, c.Lines, c.Columns, &why, &length));
        EXPECT_EQ(why, c.Why);
        EXPECT_EQ(length, 150u);
        EXPECT_EQ(RawBandProblem(path, c.Lines, c.Columns), c.Why);
    }
    // 10 x 15 = 150 matches the file length exactly, so no problem is reported.
    EXPECT_EQ(RawBandProblem(path, 10, 15), "") << "exactly long enough";
    EXPECT_EQ(RawBandProblem(path, 0, 15), "the size 0 lines x 15 columns is not a valid band size");
}

// Reading keeps only the first lines x columns bytes: 3 x 5 = 15 of the 20 written.
TEST(RawBand, BytesBeyondTheBandAreIgnored)
{
    TTempDir dir;
    const Bytes file = Counting(20);
    uint64_t length = 0;
    TByteRasterPtr r = ReadRawBand(dir.Write("long.raw", file), 3, 5, nullptr, &length);
    ASSERT_TRUE(r);
    EXPECT_EQ(length, 20u) << "the caller can tell the file is longer";
    EXPECT_EQ(Bytes(r->Data(), r->Data() + r->Size()), Bytes(file.begin(), file.begin() + 15));
    // The third line's first column is offset 2 x 5 + 0 = 10, where Counting put 11.
    EXPECT_EQ((*r)[2][0], 11);
}

// One why string is reused: each refusal overwrites it with its own reason, so every check reads
// the reason of the call just before it.
TEST(RawBand, RefusalsSayWhy)
{
    TTempDir dir;
    const std::string path = dir.Write("band.raw", Counting(15));
    std::string why;
    EXPECT_FALSE(ReadRawBand(path, 0, 5, &why));
    EXPECT_EQ(why, "the size 0 lines x 5 columns is not a valid band size");
    EXPECT_FALSE(ReadRawBand(path, 3, -5, &why));
    EXPECT_NE(why.find("-5 columns"), std::string::npos) << why;
    // INT32_MAX squared passes the 32-bit check on each count but fails the limit on the total
    // size.
    EXPECT_FALSE(ReadRawBand(path, INT32_MAX, INT32_MAX, &why));
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
    EXPECT_FALSE(ReadRawBand(dir.File("missing.raw"), 3, 5, &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
    // An empty file is refused for its length (0 bytes against 6), not as a failure to open.
    EXPECT_FALSE(ReadRawBand(dir.Write("empty.raw", std::string()), 2, 3, &why));
    EXPECT_NE(why.find("holds 0 bytes"), std::string::npos) << why;
    // Only regular files, and nothing may block: a FIFO without a writer
    // would hang the reader forever.
    ASSERT_EQ(::mkfifo(dir.File("fifo.raw").c_str(), 0600), 0);
    // A folder, a FIFO and a character device are each refused by their type; /dev/zero would
    // otherwise supply bytes without end.
    for (const std::string& notAFile : {dir.Path(), dir.File("fifo.raw"), std::string("/dev/zero")}) {
        EXPECT_FALSE(ReadRawBand(notAFile, 3, 5, &why)) << notAFile;
        EXPECT_NE(why.find("not a"), std::string::npos) << why;
        EXPECT_NE(RawBandProblem(notAFile, 3, 5), "") << notAFile;
    }
    // The reason pointer may be left out, and the call still fails.
    EXPECT_FALSE(ReadRawBand(dir.File("missing.raw"), 3, 5)) << "no reason wanted";
}

// Pixel (line, column) holds 10 x line + column, so the file's byte order shows row-major order,
// top line first, 5 bytes per line and nothing between lines.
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

// The 100 x 100 raster needs 10000 bytes, more than the 4000-byte limit set for this block, so the
// write fails. The older file must keep its content, and no temporary may remain beside it.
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
    // The limit ended at the closing brace, so these reads are not bound by it.
    EXPECT_EQ(TTempDir::Read(path), "older");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"index.raw"}));
}

// The signal a hook below sends between the two renames of a raw pair.
int SignalBetweenRenames = 0;
// raise() delivers the signal to the thread that runs the hook, which is the thread doing the
// write.
void RaiseBetweenRenames() { ::raise(SignalBetweenRenames); }
// raise() on a thread of its own goes to that thread alone, which does not
// block it: as a signal sent to a program with several threads may land.
void RaiseOnAnotherThread()
{
    // join() makes the hook return only after the other thread has raised the signal, so the
    // signal is sent before the second rename starts.
    std::thread([] { ::raise(SignalBetweenRenames); }).join();
}

// A signal that comes between the image's rename and its descriptor's is
// acted on only once both are renamed: the process still ends by it (or
// carries on, when it was ignored), and the pair it leaves is the new one
// whole, never a new image beside the old descriptor.
TEST(RawPair, ASignalBetweenTheTwoRenamesWaitsUntilThePairIsWhole)
{
    // Default keeps the signal's default action, RemoveTemporaries installs the program's own
    // handlers, and Ignore sets SIG_IGN; in the last case the write must simply finish.
    enum class TAction { Default, RemoveTemporaries, Ignore };
    struct TCase {
        int Signal;
        TAction Action;
        void (*Hook)();
    };
    const TCase cases[] = {
        {SIGTERM, TAction::Default, RaiseBetweenRenames},
        {SIGINT, TAction::RemoveTemporaries, RaiseBetweenRenames},
        {SIGHUP, TAction::RemoveTemporaries, RaiseBetweenRenames},
        {SIGTERM, TAction::Default, RaiseOnAnotherThread},
        {SIGINT, TAction::RemoveTemporaries, RaiseOnAnotherThread},
        {SIGHUP, TAction::Ignore, RaiseBetweenRenames},
    };
    // Each case runs in a forked child so that a signal ending the process ends only the child;
    // the parent then checks the exit status and the files.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.Signal)) + (c.Hook == RaiseOnAnotherThread ? " on another thread" : "") +
                     " action " + std::to_string(static_cast<int>(c.Action)));
        TTempDir dir;
        // The older image and descriptor are written before the fork, so any part of the older
        // pair that survives shows up in the checks after waitpid.
        const std::string image = dir.Write("n.raw", std::string("old image"));
        const std::string descriptor = dir.Write("n.txt", std::string("5\n5\n1\n0\n255\n"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.Action == TAction::RemoveTemporaries) RemoveTemporaryFilesOnSignals();
            if (c.Action == TAction::Ignore) std::signal(c.Signal, SIG_IGN);
            SignalBetweenRenames = c.Signal;
            // The hook runs between the image's rename and its descriptor's, which is the window
            // this test aims at.
            atomic_file_testing::SetBetweenPairRenames(c.Hook);
            // One line of three columns, so the new descriptor must read "1\n3\n..." and the new
            // image must hold the three bytes 1, 2, 3.
            TByteRaster raster(3, 1);
            raster[0][0] = 1;
            raster[0][1] = 2;
            raster[0][2] = 3;
            ::_exit(WriteRawPair(image, descriptor, raster).Ok ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // When the signal is ignored, the child finishes and exits 0 because WriteRawPair reported
        // success. Otherwise the child must die by that same signal, acted on once the pair was
        // whole.
        if (c.Action == TAction::Ignore) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) << status;
        }
        EXPECT_EQ(TTempDir::Read(image), std::string("\x01\x02\x03"));
        EXPECT_EQ(TTempDir::Read(descriptor), "1\n3\n1\n0\n255\n");
        // Only the two final names remain, so neither write left a temporary file.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"n.raw", "n.txt"}));
    }
}

}  // namespace
