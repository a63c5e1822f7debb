#include "Rawband.h"

#include "Atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string DescriptorPathFor(const std::string& bandPath)
{
    // Only the last component counts: a dot in a folder name ("/a.b/c") is
    // not an extension.
    const std::string::size_type slash = bandPath.rfind('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = bandPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return bandPath + ".txt";
    return bandPath.substr(0, dot) + ".txt";
}

namespace {

// White space as the C library's isspace() sees it in the "C" locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads an optionally signed decimal integer at text[pos] after skipping
// white space; values beyond 64 bits saturate. False (pos unchanged) when no
// digit follows.
bool ScanInt(const std::string& text, std::size_t& pos, int64_t& value)
{
    std::size_t p = pos;
    while (p < text.size() && IsSpace(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    if (p >= text.size() || !IsDigit(text[p])) return false;
    // Accumulated as a magnitude that stops growing once it is past any size
    // a band could have; what matters is only that it stays out of range.
    constexpr int64_t Cap = INT64_MAX / 10 - 10;
    int64_t magnitude = 0;
    for (; p < text.size() && IsDigit(text[p]); ++p)
        magnitude = magnitude >= Cap ? Cap : magnitude * 10 + (text[p] - '0');
    value = negative ? -magnitude : magnitude;
    pos = p;
    return true;
}

bool WriteWhole(const std::string& path, const void* data, std::size_t size)
{
    TAtomicFile file(path);
    return file.Open() && file.Write(data, size) && file.Commit();
}

std::string NumbersText(std::initializer_list<int32_t> numbers)
{
    std::string text;
    for (int32_t n : numbers) text += std::to_string(n) + "\n";
    return text;
}

}  // namespace

int64_t LenientInt(const std::string& text)
{
    std::size_t pos = 0;
    int64_t value = 0;
    return ScanInt(text, pos, value) ? value : 0;
}

double LenientReal(const std::string& text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // The mantissa, handed to from_chars, which knows no locale.
    std::string number;
    bool digits = false;
    long long magnitude = 0;   // decimal exponent of the first significant digit, before the exponent part
    bool significant = false;  // a non-zero digit has been seen
    for (; i < n && IsDigit(text[i]); ++i, digits = true) {
        number += text[i];
        if (!significant && text[i] != '0') significant = true;
        if (significant) ++magnitude;
    }
    if (significant) --magnitude;
    if (i < n && text[i] == '.') {
        number += '.';
        ++i;
        long long place = -1;
        for (; i < n && IsDigit(text[i]); ++i, digits = true, --place) {
            number += text[i];
            if (!significant && text[i] != '0') {
                significant = true;
                magnitude = place;
            }
        }
    }
    if (!digits) return 0;  // "", "abc", ".", "-", "+.e5"

    // An exponent counts only when at least one digit follows the letter
    // and its sign: "1e" and "1e+" are 1.
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            for (; j < n && IsDigit(text[j]); ++j)
                // Far beyond any double: more digits change nothing.
                if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
            if (negativeExponent) exponent = -exponent;
            number += 'e';
            number += std::to_string(exponent);
        }
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the number does not fit:
        // a large one becomes infinite, a tiny one zero.
        value = significant && magnitude + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

std::optional<TRasterSize> ParseDescriptor(const std::string& text)
{
    // "%d %d": each conversion skips white space itself, and the blank
    // between them matches any white space, none included.
    std::size_t pos = 0;
    TRasterSize size;
    if (!ScanInt(text, pos, size.Lines)) return std::nullopt;
    if (!ScanInt(text, pos, size.Columns)) return std::nullopt;
    return size;
}

int OpenRegularFile(const std::string& path, std::string* why, uint64_t* length)
{
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return -1;
    };
    // Looked at before opening: opening a FIFO for reading waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return refuse("is a device, a FIFO or a socket, not a regular file");
    // Non-blocking all the same, and checked again once open: the name may
    // have been given to something else in between.
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("is not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (length) *length = static_cast<uint64_t>(st.st_size);
    return fd;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

TDescriptor ReadDescriptor(const std::string& descriptorPath)
{
    TDescriptor result;
    struct stat st {};
    // A dangling symbolic link is something the user put there: not missing.
    if (::lstat(descriptorPath.c_str(), &st) != 0 && errno == ENOENT) return result;
    int fd = OpenRegularFile(descriptorPath, &result.Why);
    if (fd < 0) {
        const bool regular = ::stat(descriptorPath.c_str(), &st) != 0 || S_ISREG(st.st_mode);
        result.State = regular ? TDescriptorState::NotDescriptor : TDescriptorState::NotRegular;
        return result;
    }
    // A descriptor is a few bytes; reading at most 1 MB keeps a wrongly
    // chosen huge file from being read whole.
    constexpr std::size_t Limit = std::size_t(1) << 20;
    std::string text;
    char buffer[4096];
    while (text.size() < Limit) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // what was read so far still counts, as with fscanf
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::optional<TRasterSize> size = ParseDescriptor(text);
    if (!size) {
        result.State = TDescriptorState::NotDescriptor;
        result.Why = "does not start with two numbers (lines, then columns)";
        return result;
    }
    result.State = TDescriptorState::Valid;
    result.Size = *size;
    return result;
}

bool WriteDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns)
{
    const std::string text = NumbersText({lines, columns});
    return WriteWhole(descriptorPath, text.data(), text.size());
}

std::string FiveNumberDescriptorText(int32_t lines, int32_t columns)
{
    return NumbersText({lines, columns, 1, 0, 255});
}

bool WriteFiveNumberDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns)
{
    const std::string text = FiveNumberDescriptorText(lines, columns);
    return WriteWhole(descriptorPath, text.data(), text.size());
}

std::string BandSizeProblem(int64_t lines, int64_t columns)
{
    const std::string size = "the size " + std::to_string(lines) + " lines x " + std::to_string(columns) + " columns";
    // A count beyond 32 bits is a typing slip or a forged file, never a band.
    if (lines < 1 || columns < 1 || lines > INT32_MAX || columns > INT32_MAX)
        return size + " is not a valid band size";
    if (!RasterSizeOk(columns, lines)) return size + " is too large for a band";
    return "";
}

namespace {

std::string ShortFileProblem(uint64_t length, int64_t lines, int64_t columns)
{
    const uint64_t needed = static_cast<uint64_t>(lines) * static_cast<uint64_t>(columns);
    if (length >= needed) return "";
    return "the file holds " + std::to_string(length) + " bytes, but the size " + std::to_string(lines) +
           " lines x " + std::to_string(columns) + " columns needs " + std::to_string(needed) + " bytes";
}

}  // namespace

std::string RawBandProblem(const std::string& bandPath, int64_t lines, int64_t columns, uint64_t* length)
{
    std::string problem = BandSizeProblem(lines, columns);
    if (!problem.empty()) return problem;
    uint64_t got = 0;
    int fd = OpenRegularFile(bandPath, &problem, &got);
    if (fd < 0) return "the band file " + problem;
    ::close(fd);
    if (length) *length = got;
    return ShortFileProblem(got, lines, columns);
}

TByteRasterPtr ReadRawBand(const std::string& bandPath, int64_t lines, int64_t columns, std::string* why,
                           uint64_t* length)
{
    auto refuse = [why](const std::string& reason) -> TByteRasterPtr {
        if (why) *why = reason;
        return nullptr;
    };
    std::string problem = BandSizeProblem(lines, columns);
    if (!problem.empty()) return refuse(problem);

    uint64_t fileLength = 0;
    int fd = OpenRegularFile(bandPath, &problem, &fileLength);
    if (fd < 0) return refuse("the band file " + problem);
    struct FdCloser {
        int Fd;
        ~FdCloser() { ::close(Fd); }
    } closer{fd};
    if (length) *length = fileLength;
    // Checked before allocating: a 10-byte file with a forged size must not
    // make us ask for gigabytes.
    problem = ShortFileProblem(fileLength, lines, columns);
    if (!problem.empty()) return refuse(problem);

    TByteRasterPtr raster = AllocByteRaster(static_cast<int32_t>(columns), static_cast<int32_t>(lines));
    if (!raster)
        return refuse("not enough memory for a band of " + std::to_string(lines) + " lines x " +
                      std::to_string(columns) + " columns");

    // The raster is contiguous, so its lines are read in one go; bytes beyond
    // the band are never read.
    uint8_t* data = raster->Data();
    const std::size_t total = raster->Size();
    std::size_t got = 0;
    while (got < total) {
        ssize_t n = ::read(fd, data + got, std::min<std::size_t>(total - got, std::size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(std::string("the band file cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) return refuse("the band file became shorter while it was read");
        got += static_cast<std::size_t>(n);
    }
    return raster;
}

bool WriteRawImage(const std::string& rawPath, const TByteRaster& raster)
{
    return WriteWhole(rawPath, raster.Data(), raster.Size());
}

std::string RawPairProblem(const std::string& rawPath, const std::string& descriptorPath)
{
    if (SameFile(rawPath, descriptorPath) || rawPath == descriptorPath)
        return descriptorPath + " would be both the image and its descriptor";
    const TDescriptor existing = ReadDescriptor(descriptorPath);
    if (existing.State == TDescriptorState::NotDescriptor)
        return descriptorPath + " exists and is not a descriptor: it is left as it is";
    if (existing.State == TDescriptorState::NotRegular) return descriptorPath + " " + existing.Why;
    const std::string problem = ReplaceProblem(rawPath);
    if (!problem.empty()) return rawPath + " " + problem;
    return "";
}

TPairWrite WriteRawPair(const std::string& rawPath, const std::string& descriptorPath, const TByteRaster& raster)
{
    TPairWrite result;
    const std::string problem = RawPairProblem(rawPath, descriptorPath);
    if (!problem.empty()) {
        result.Failed = rawPath;
        result.Why = problem;
        return result;
    }
    return WritePair(rawPath, raster.Data(), raster.Size(), descriptorPath,
                     FiveNumberDescriptorText(raster.Lines(), raster.Columns()));
}
