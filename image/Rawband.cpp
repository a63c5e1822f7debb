#include "Rawband.h"

#include "Atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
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
// white space; values beyond int32 saturate. False (pos unchanged) when no
// digit follows.
bool ScanInt(const std::string& text, std::size_t& pos, int32_t& value)
{
    std::size_t p = pos;
    while (p < text.size() && IsSpace(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    if (p >= text.size() || !IsDigit(text[p])) return false;
    // Accumulated as a magnitude that stops growing past int32's range.
    int64_t magnitude = 0;
    for (; p < text.size() && IsDigit(text[p]); ++p) {
        if (magnitude <= int64_t(INT32_MAX) + 1) magnitude = magnitude * 10 + (text[p] - '0');
    }
    if (negative)
        value = magnitude > int64_t(INT32_MAX) + 1 ? INT32_MIN : static_cast<int32_t>(-magnitude);
    else
        value = magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
    pos = p;
    return true;
}

// Opens for reading, retrying on signals; -1 with errno set on failure.
int OpenForReading(const std::string& path)
{
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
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

int32_t LenientInt(const std::string& text)
{
    std::size_t pos = 0;
    int32_t value = 0;
    return ScanInt(text, pos, value) ? value : 0;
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

std::optional<TRasterSize> ReadDescriptor(const std::string& descriptorPath)
{
    int fd = OpenForReading(descriptorPath);
    if (fd < 0) return std::nullopt;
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
    return ParseDescriptor(text);
}

bool WriteDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns)
{
    const std::string text = NumbersText({lines, columns});
    return WriteWhole(descriptorPath, text.data(), text.size());
}

bool WriteFiveNumberDescriptor(const std::string& descriptorPath, int32_t lines, int32_t columns)
{
    const std::string text = NumbersText({lines, columns, 1, 0, 255});
    return WriteWhole(descriptorPath, text.data(), text.size());
}

std::string BandSizeProblem(int64_t lines, int64_t columns)
{
    const std::string size = "the size " + std::to_string(lines) + " lines x " + std::to_string(columns) + " columns";
    if (lines < 1 || columns < 1) return size + " is not a valid band size";
    if (!RasterSizeOk(columns, lines)) return size + " is too large for a band";
    return "";
}

TByteRasterPtr ReadRawBand(const std::string& bandPath, int32_t lines, int32_t columns, std::string* why)
{
    auto refuse = [why](const std::string& reason) -> TByteRasterPtr {
        if (why) *why = reason;
        return nullptr;
    };
    std::string problem = BandSizeProblem(lines, columns);
    if (!problem.empty()) return refuse(problem);

    int fd = OpenForReading(bandPath);
    if (fd < 0) return refuse(std::string("the band file cannot be opened: ") + std::strerror(errno));
    struct FdCloser {
        int Fd;
        ~FdCloser() { ::close(Fd); }
    } closer{fd};

    TByteRasterPtr raster = AllocByteRaster(columns, lines);
    if (!raster)
        return refuse("not enough memory for a band of " + std::to_string(lines) + " lines x " +
                      std::to_string(columns) + " columns");

    // The raster is contiguous, so its lines are read in one go; a short file
    // leaves the rest at 0 and bytes beyond the band are never read.
    uint8_t* data = raster->Data();
    const std::size_t total = raster->Size();
    std::size_t got = 0;
    while (got < total) {
        ssize_t n = ::read(fd, data + got, std::min<std::size_t>(total - got, std::size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(std::string("the band file cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return raster;
}

bool WriteRawImage(const std::string& rawPath, const TByteRaster& raster)
{
    return WriteWhole(rawPath, raster.Data(), raster.Size());
}
