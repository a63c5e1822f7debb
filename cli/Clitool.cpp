#include "Clitool.h"

#include "Atomicfile.h"
#include "Graycount.h"
#include "Guitools.h"
#include "Bands.h"
#include "Gdalband.h"
#include "Indexmath.h"
#include "Rawband.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifndef VERIDAN_VERSION
#define VERIDAN_VERSION "unknown"
#endif

namespace {

const char* const ProgramName = "veridan-cli";

// The index names come from the index table, so that the help never offers
// an index the tool does not know, nor leaves one out.
std::string HelpText()
{
    return std::string(
    "Usage:\n"
    "  veridan-cli index --family landsat|spot123|spot45|ikonos\n"
    "                    --band K=FILE [--band K=FILE ...]\n"
    "                    --index ") + IndexNameList("|", "|") + "\n"
    "                    [--coefficient C] [--L VALUE] [--size LINESxCOLUMNS]\n"
    "                    --output FILE [--float] [--compress deflate|none]\n"
    "  veridan-cli histogram FILE[:N] [--size LINESxCOLUMNS] [--output FILE]\n"
    "  veridan-cli graytones FILE[:N] [--size LINESxCOLUMNS]\n"
    "  veridan-cli --help | --version\n"
    "\n"
    "index      computes one spectral index from the bands of one scene, scaled\n"
    "           to gray tones 0 to 254, exactly as the desktop program does.\n"
    "  --family     the satellite family of the bands.\n"
    "  --band K=FILE  band K of the family: Landsat TM 1 to 7; SPOT 1/2/3 XS1 to\n"
    "               XS3 as 1 to 3; SPOT 4/5 bands 1 to 3 and the mid-infrared\n"
    "               band as 4; IKONOS MS1 to MS4 as 1 to 4.\n"
    "  --index      the index (any case).\n"
    "  --coefficient C  NDVI weighting of the red band (default 1: plain NDVI).\n"
    "  --L VALUE    SAVI soil factor (default 0.5).\n"
    "  --size LINESxCOLUMNS  size of raw bands that have no descriptor.\n"
    "  --output FILE  a name ending in .bmp gets an 8-bit gray bitmap; any other\n"
    "               name gets the raw image, and its descriptor beside it (the\n"
    "               name with its extension replaced by .txt).\n"
    "               A name ending in .tif or .tiff gets a GeoTIFF: the gray tones\n"
    "               with the offset and scale that turn them back into index\n"
    "               values, or with --float the index values themselves as\n"
    "               32-bit floats (NaN where the formula has no value); either\n"
    "               way it prints \"range MIN MAX\", the values it scaled from.\n"
    "  --compress deflate|none  how a GeoTIFF output stores its tiles: deflate\n"
    "               (the default) makes smaller files, none writes faster.\n"
    "histogram  prints the 256 counts of a band's gray tones, one a line, or\n"
    "           writes them to the --output file (name used as given).\n"
    "graytones  prints the number of distinct gray tones of a band.\n"
    "\n"
    "A band FILE ending in .bmp is read as an 8-bit bitmap; any other FILE as a\n"
    "raw band whose size (lines, then columns) stands in its descriptor, the\n"
    "FILE with its extension replaced by .txt (scene.b3.raw -> scene.b3.txt).\n"
    "--size must agree with a band's descriptor. Only regular files are read.\n"
    "A raw band shorter than its size is refused; one that is longer is read\n"
    "from its first byte, with a warning.\n"
    "A FILE ending in .tif or .tiff is read with GDAL (8-bit bands only);\n"
    "FILE:N takes its band N (1-based), and FILE alone must hold one band.\n"
    "Georeferenced bands of one set must share their georeferencing.\n"
    "\n"
    "An output never replaces an input band or its descriptor, nor anything but\n"
    "a regular file; a symbolic link is followed. A raw image and its descriptor\n"
    "are saved together or not at all.\n"
    "\n"
    "Exit status: 0 done (warnings aside), 1 a file that cannot be read, is\n"
    "refused or cannot be written, or bands that do not fit the index, 2 a\n"
    "command line that is not understood.\n";
}

// Each ends the command with one line on the error stream.
struct TUsageError {
    std::string Message;
};
struct TDataError {
    std::string Message;
};
// The band check's refusal, worded exactly as the desktop program shows it.
struct TBandRefusal {
    std::string Message;
};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EndsWithBmp(const std::string& path)
{
    return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".bmp";
}

std::string SizeText(int64_t lines, int64_t columns)
{
    return std::to_string(lines) + " lines x " + std::to_string(columns) + " columns";
}

// ---- Command-line scanning ----

struct TParsed {
    std::vector<std::pair<std::string, std::string>> Options;  // name, value, in command-line order
    std::vector<std::string> Operands;
    bool Help = false;
};

struct TOptionRule {
    const char* Name;
    bool Repeatable;
    bool Flag = false;  // takes no value
};

// Every option takes a value, as "--name value" or "--name=value"; "--"
// ends the options so that a file name may start with "-".
TParsed Scan(const std::string& command, int argc, const char* const* argv,
             std::initializer_list<TOptionRule> known)
{
    TParsed parsed;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string token = argv[i];
        if (optionsEnded || token.size() < 2 || token[0] != '-') {
            parsed.Operands.push_back(token);
            continue;
        }
        if (token == "--") {
            optionsEnded = true;
            continue;
        }
        if (token == "--help" || token == "-h") {
            parsed.Help = true;
            continue;
        }
        std::string name = token, value;
        bool inlineValue = false;
        const std::string::size_type eq = token.find('=');
        if (token.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = token.substr(0, eq);
            value = token.substr(eq + 1);
            inlineValue = true;
        }
        const TOptionRule* rule = nullptr;
        for (const TOptionRule& s : known)
            if (name == s.Name) rule = &s;
        if (!rule) throw TUsageError{"unknown option " + name + " for " + command};
        if (rule->Flag && inlineValue) throw TUsageError{"option " + name + " takes no value"};
        if (!inlineValue && !rule->Flag) {
            if (i + 1 >= argc) throw TUsageError{"option " + name + " needs a value"};
            value = argv[++i];
        }
        if (!rule->Repeatable)
            for (const auto& option : parsed.Options)
                if (option.first == name) throw TUsageError{"option " + name + " is given twice"};
        parsed.Options.emplace_back(name, value);
    }
    return parsed;
}

std::optional<std::string> Single(const TParsed& parsed, const std::string& name)
{
    for (const auto& option : parsed.Options)
        if (option.first == name) return option.second;
    return std::nullopt;
}

std::string Required(const TParsed& parsed, const std::string& name, const std::string& what)
{
    std::optional<std::string> value = Single(parsed, name);
    if (!value) throw TUsageError{"missing " + name + " " + what};
    return *value;
}

// Strict numbers: the whole text must be the number, nothing around it.
std::optional<int32_t> WholeCount(std::string_view text)
{
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> WholeReal(std::string_view text)
{
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Infinities and NaNs parse but give no usable index.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

double RealOption(const TParsed& parsed, const std::string& name, double fallback)
{
    std::optional<std::string> text = Single(parsed, name);
    if (!text) return fallback;
    std::optional<double> value = WholeReal(*text);
    if (!value) throw TUsageError{"option " + name + " needs a number, not \"" + *text + "\""};
    return *value;
}

// One count of --size: digits only. A count too large even for 64 bits is
// kept as the largest one, so that it is refused as a size out of range like
// any other, not as a misspelling.
std::optional<int64_t> SizeCount(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return INT64_MAX;
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<TRasterSize> SizeOption(const TParsed& parsed)
{
    std::optional<std::string> text = Single(parsed, "--size");
    if (!text) return std::nullopt;
    const std::string::size_type x = text->find_first_of("xX");
    std::optional<int64_t> lines, columns;
    if (x != std::string::npos) {
        lines = SizeCount(std::string_view(*text).substr(0, x));
        columns = SizeCount(std::string_view(*text).substr(x + 1));
    }
    if (!lines || !columns)
        throw TUsageError{"option --size needs LINESxCOLUMNS (such as 300x400), not \"" + *text + "\""};
    std::string problem = BandSizeProblem(*lines, *columns);
    // Past 64 bits the number the check quotes is not the one typed.
    if (*lines == INT64_MAX || *columns == INT64_MAX)
        problem = "the size " + text->substr(0, x) + " lines x " + text->substr(x + 1) +
                  " columns is not a valid band size";
    if (!problem.empty()) throw TUsageError{"option --size " + *text + ": " + problem};
    return TRasterSize{*lines, *columns};
}

// How a GeoTIFF output is stored; given for any other output, it would be
// silently ignored, and more likely means a mistyped --output.
TGeoTiffCompression CompressionOption(const TParsed& parsed, bool tiffOutput)
{
    const std::optional<std::string> text = Single(parsed, "--compress");
    if (!text) return TGeoTiffCompression::Deflate;
    if (!tiffOutput) throw TUsageError{"option --compress applies to a GeoTIFF: --output must end in .tif or .tiff"};
    if (Lower(*text) == "deflate") return TGeoTiffCompression::Deflate;
    if (Lower(*text) == "none") return TGeoTiffCompression::None;
    throw TUsageError{"unknown --compress \"" + *text + "\" (deflate or none)"};
}

std::string OutputOption(const TParsed& parsed, bool required)
{
    std::optional<std::string> output = Single(parsed, "--output");
    if (!output) {
        if (required) throw TUsageError{"missing --output FILE"};
        return "";
    }
    if (output->empty()) throw TUsageError{"option --output needs a file name"};
    return *output;
}

void NoOperands(const TParsed& parsed, const std::string& command)
{
    if (!parsed.Operands.empty())
        throw TUsageError{"unexpected argument \"" + parsed.Operands.front() + "\" for " + command};
}

std::string OneFileOperand(const TParsed& parsed, const std::string& command)
{
    if (parsed.Operands.empty()) throw TUsageError{"missing the band FILE for " + command};
    if (parsed.Operands.size() > 1)
        throw TUsageError{"unexpected argument \"" + parsed.Operands[1] + "\" for " + command +
                          " (one band FILE only)"};
    if (parsed.Operands.front().empty()) throw TUsageError{"the band FILE for " + command + " is an empty name"};
    return parsed.Operands.front();
}

// A band named on the command line: a file, and for a GeoTIFF the band of
// it (0 when none was named). "FILE:N" names band N only when FILE ends in
// .tif or .tiff and N is all digits: any other name, colons and all, is the
// file's whole name, as it always was.
struct TBandName {
    std::string Path;
    int32_t Number = 0;
};

TBandName ParseBandName(const std::string& text)
{
    const std::string::size_type colon = text.rfind(':');
    if (colon == std::string::npos) return {text, 0};
    const std::string file = text.substr(0, colon);
    const std::string_view digits = std::string_view(text).substr(colon + 1);
    if (!IsGeoTiffName(file) || digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {text, 0};
    const std::optional<int32_t> number = WholeCount(digits);
    if (!number || *number < 1)
        throw TUsageError{text + ": band numbers of a file start at 1 (FILE:N)"};
    return {file, *number};
}

// ---- Families and indices ----

struct TFamilyName {
    const char* Option;
    const char* Title;
    TSatelliteFamily Family;
};
constexpr TFamilyName FamilyNames[] = {
    {"landsat", "Landsat TM", LandsatTM},
    {"spot123", "SPOT 1/2/3", Spot123},
    {"spot45", "SPOT 4/5", Spot45},
    {"ikonos", "IKONOS", Ikonos},
};

const TFamilyName& ParseFamily(const std::string& text)
{
    for (const TFamilyName& name : FamilyNames)
        if (Lower(text) == name.Option) return name;
    throw TUsageError{"unknown --family \"" + text + "\" (landsat, spot123, spot45 or ikonos)"};
}

std::string IndexChoices()
{
    return "(" + IndexNameList(", ", " or ") + ")";
}

const TIndexInfo& ParseIndex(const std::string& text)
{
    const TIndexInfo* index = IndexInfoOf(IndexCodeOfName(text));
    if (!index) throw TUsageError{"unknown --index \"" + text + "\" " + IndexChoices()};
    return *index;
}

// The option of each parameter an index can take.
struct TParamOption {
    TIndexParam Param;
    const char* Option;
};
constexpr TParamOption ParamOptions[] = {
    {TIndexParam::Coefficient, "--coefficient"},
    {TIndexParam::LFactor, "--L"},
};

struct TBandArg {
    int Slot;
    std::string Path;
    int32_t Number = 0;  // the band of a GeoTIFF, 0 when not named
};

std::vector<TBandArg> ParseBands(const TParsed& parsed, const TFamilyName& family)
{
    std::vector<TBandArg> bands;
    const int count = FamilyBandCount(family.Family);
    for (const auto& [name, value] : parsed.Options) {
        if (name != "--band") continue;
        const std::string::size_type eq = value.find('=');
        std::optional<int32_t> slot;
        if (eq != std::string::npos) slot = WholeCount(std::string_view(value).substr(0, eq));
        if (!slot || eq + 1 >= value.size())
            throw TUsageError{"option --band needs K=FILE (band number, \"=\", file name), not \"" + value + "\""};
        if (*slot < 1 || *slot > count)
            throw TUsageError{"--band " + value + ": " + family.Title + " has bands 1 to " + std::to_string(count)};
        for (const TBandArg& band : bands)
            if (band.Slot == *slot) throw TUsageError{"band " + std::to_string(*slot) + " is given twice"};
        const TBandName file = ParseBandName(value.substr(eq + 1));
        bands.push_back({*slot, file.Path, file.Number});
    }
    if (bands.empty()) throw TUsageError{"missing --band K=FILE (at least one band)"};
    return bands;
}

// ---- Band files ----

// What is known of a band before any of its pixels is read: enough to refuse
// a set (files that cannot be read, sizes that disagree, an image too large
// for its output) before a scene's worth of bytes is read for nothing.
struct TBandFile {
    std::string Path;
    bool Bitmap = false;
    bool Gdal = false;
    int32_t Number = 1;  // the band of a GDAL file
    TGeoref Georef;
    int32_t Lines = 0;
    int32_t Columns = 0;
    std::string Warning;  // one line for the error stream, or empty
};

void RefuseContradictingSize(const std::string& path, const std::string& whose, const TRasterSize& own,
                             const std::optional<TRasterSize>& sizeOption)
{
    if (sizeOption && (sizeOption->Lines != own.Lines || sizeOption->Columns != own.Columns))
        throw TDataError{path + ": " + whose + " gives " + SizeText(own.Lines, own.Columns) + ", but --size gives " +
                         SizeText(sizeOption->Lines, sizeOption->Columns)};
}

TBandFile ProbeBitmapBand(const std::string& path, const std::optional<TRasterSize>& sizeOption)
{
    TBitmapInfo info;
    std::string why;
    if (!ReadBitmapHeader(path, info, &why)) throw TDataError{path + ": " + why};
    if (info.BitsPerPixel != 8) throw TDataError{path + ": This program does not take into account RGB Bitmap"};
    // --size is there for raw bands; one that disagrees with a bitmap is a
    // slip all the same, and silently ignoring it would hide it.
    RefuseContradictingSize(path, "its bitmap header", {info.Lines, info.Columns}, sizeOption);
    TBandFile band;
    band.Path = path;
    band.Bitmap = true;
    band.Lines = info.Lines;
    band.Columns = info.Columns;
    return band;
}

TBandFile ProbeRawBand(const std::string& path, const std::optional<TRasterSize>& sizeOption)
{
    // The band file is looked at first: a missing file is the clearer message
    // when its descriptor is missing as well.
    std::string why;
    const int fd = OpenRegularFile(path, &why);
    if (fd < 0) throw TDataError{path + ": " + why};
    ::close(fd);

    const std::string descriptor = DescriptorPathFor(path);
    const TDescriptor found = ReadDescriptor(descriptor);
    TRasterSize size;
    switch (found.State) {
    case TDescriptorState::Valid: {
        const std::string problem = BandSizeProblem(found.Size.Lines, found.Size.Columns);
        if (!problem.empty()) throw TDataError{descriptor + ": " + problem};
        RefuseContradictingSize(path, "its descriptor " + descriptor, found.Size, sizeOption);
        size = found.Size;
        break;
    }
    case TDescriptorState::NotRegular:
        // Even with --size: whatever sits there is not this band's
        // descriptor, and the user had better know before it is used again.
        throw TDataError{descriptor + ": " + found.Why + " (the descriptor of " + path + ")"};
    case TDescriptorState::NotDescriptor:
        if (!sizeOption)
            throw TDataError{descriptor + ": " + found.Why + "; give the size of " + path +
                             " with --size LINESxCOLUMNS"};
        size = *sizeOption;
        break;
    case TDescriptorState::Missing:
        if (!sizeOption)
            throw TDataError{path + ": has no descriptor " + descriptor + "; give its size with --size LINESxCOLUMNS"};
        size = *sizeOption;
        break;
    }

    uint64_t length = 0;
    const std::string problem = RawBandProblem(path, size.Lines, size.Columns, &length);
    if (!problem.empty()) throw TDataError{path + ": " + problem};

    TBandFile band;
    band.Path = path;
    band.Lines = static_cast<int32_t>(size.Lines);
    band.Columns = static_cast<int32_t>(size.Columns);
    // A longer file is read from its first byte as it always was, but the
    // extra bytes usually mean a wrong size, so the user hears of it.
    const uint64_t needed = static_cast<uint64_t>(size.Lines) * static_cast<uint64_t>(size.Columns);
    if (length > needed)
        band.Warning = path + ": the file holds " + std::to_string(length) + " bytes, more than the " +
                       std::to_string(needed) + " bytes of " + SizeText(size.Lines, size.Columns) +
                       "; only its first " + std::to_string(needed) + " bytes are read";
    return band;
}

// Only the header is read: the band count, the type and the size are known
// before any pixel is.
TBandFile ProbeGdalBand(const std::string& path, int32_t number, const std::optional<TRasterSize>& sizeOption)
{
    std::string why;
    const std::optional<TGdalFileInfo> info = InspectRasterFile(path, &why);
    if (!info) throw TDataError{path + ": " + why};
    const int32_t count = static_cast<int32_t>(info->Bands.size());
    const std::string counted = std::to_string(count) + (count == 1 ? " band" : " bands");
    if (number == 0 && count != 1)
        throw TUsageError{path + ": holds " + counted + "; name one as " + path + ":N (N from 1 to " +
                          std::to_string(count) + ")"};
    if (number == 0) number = 1;
    if (number > count) throw TUsageError{path + ":" + std::to_string(number) + ": the file holds " + counted};
    const std::string& type = info->Bands[number - 1].DataType;
    if (type != "Byte") throw TDataError{path + ": " + type + " bands are not supported; Veridan reads 8-bit bands"};
    const std::string problem = BandSizeProblem(info->Lines, info->Columns);
    if (!problem.empty()) throw TDataError{path + ": " + problem};
    RefuseContradictingSize(path, "its header", {info->Lines, info->Columns}, sizeOption);
    TBandFile band;
    band.Path = path;
    band.Gdal = true;
    band.Number = number;
    band.Georef = info->Georef;
    band.Lines = info->Lines;
    band.Columns = info->Columns;
    return band;
}

TBandFile ProbeBand(const std::string& path, int32_t number, const std::optional<TRasterSize>& sizeOption)
{
    if (IsGeoTiffName(path)) return ProbeGdalBand(path, number, sizeOption);
    return EndsWithBmp(path) ? ProbeBitmapBand(path, sizeOption) : ProbeRawBand(path, sizeOption);
}

// How a band is named in messages: with its band number when it has one.
std::string BandLabel(const TBandFile& band)
{
    return band.Gdal ? band.Path + ":" + std::to_string(band.Number) : band.Path;
}

void PrintWarnings(const std::vector<TBandFile>& bands, std::ostream& err)
{
    for (const TBandFile& band : bands)
        if (!band.Warning.empty()) err << ProgramName << ": warning: " << band.Warning << "\n";
    err.flush();
}

TByteRasterPtr ReadPixels(const TBandFile& band)
{
    std::string why;
    if (band.Gdal) {
        TGdalBand read;
        if (!ReadRasterBand(band.Path, band.Number, read, &why)) throw TDataError{band.Path + ": " + why};
        if (read.Raster->Lines() != band.Lines || read.Raster->Columns() != band.Columns ||
            read.Georef != band.Georef)
            throw TDataError{band.Path + ": the file changed while it was being read"};
        return std::move(read.Raster);
    }
    if (band.Bitmap) {
        TBitmapInfo info;
        TByteRasterPtr raster = ReadBitmap(band.Path, info, &why);
        if (!raster) throw TDataError{band.Path + ": " + why};
        if (info.BitsPerPixel != 8 || info.Lines != band.Lines || info.Columns != band.Columns)
            throw TDataError{band.Path + ": the file changed while it was being read"};
        return raster;
    }
    TByteRasterPtr raster = ReadRawBand(band.Path, band.Lines, band.Columns, &why);
    if (!raster) throw TDataError{band.Path + ": " + why};
    return raster;
}

// Reads the bands side by side: reading a band is mostly copying it out of
// the system's file cache, which one core cannot do as fast as two. Errors
// are reported for the first band in command-line order that has one, as a
// one-by-one reading would. A band the index does not use is still read when
// it is a bitmap, so that a file the desktop program would refuse is refused
// here as well; a raw band was checked whole when its length was.
std::vector<TByteRasterPtr> ReadBandFiles(const std::vector<TBandFile>& bands, const std::vector<bool>& keep)
{
    std::vector<TByteRasterPtr> read(bands.size());
    std::vector<std::exception_ptr> failed(bands.size());
    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (keep[i] || bands[i].Bitmap) todo.push_back(i);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t t; (t = next++) < todo.size();) {
            const std::size_t i = todo[t];
            try {
                read[i] = ReadPixels(bands[i]);
                if (!keep[i]) read[i].reset();
            } catch (...) {
                failed[i] = std::current_exception();
            }
        }
    };
    const std::size_t workers =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), std::max<std::size_t>(todo.size(), 1));
    std::vector<std::thread> pool;
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the calling thread reads what no thread took
        }
    }
    work();
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& error : failed)
        if (error) std::rethrow_exception(error);
    return read;
}

// ---- Output files ----

// Every file a command reads: the bands, and for each raw band whatever
// stands at its descriptor path (a descriptor, or somebody's file that only
// carries the name).
struct TInputFile {
    std::string Path;
    std::string Band;  // the band it belongs to
};

std::vector<TInputFile> InputFiles(const std::vector<std::string>& bandPaths)
{
    std::vector<TInputFile> inputs;
    for (const std::string& band : bandPaths) {
        inputs.push_back({band, band});
        if (!EndsWithBmp(band) && !IsGeoTiffName(band)) inputs.push_back({DescriptorPathFor(band), band});
    }
    return inputs;
}

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// `path` is an output file; `label` how the message names it. Compared by
// file, not by name: "./b3.raw", a hard link or a symbolic link to an input
// is that input all the same, and an output follows symbolic links.
void RefuseInputAsOutput(const std::string& path, const std::string& label, const std::vector<TInputFile>& inputs)
{
    for (const TInputFile& input : inputs) {
        if (!SameFile(path, input.Path)) continue;
        const std::string what =
            input.Path == input.Band ? "the band " + input.Band
                                     : input.Path + ", the descriptor of the band " + input.Band;
        throw TDataError{label + ": is the same file as " + what + "; an input is never written over"};
    }
}

// Checked before any band is read: a scene takes a while to read and compute,
// and a mistyped folder should not cost that.
void CheckOutputPlace(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw TDataError{path + ": is a folder, not a file name"};
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw TDataError{path + ": the folder " + folder + " does not exist"};
}

// A single output file (a bitmap or a histogram).
void CheckOutputFile(const std::string& path, const std::vector<TInputFile>& inputs)
{
    CheckOutputPlace(path);
    RefuseInputAsOutput(path, path, inputs);
    const std::string problem = ReplaceProblem(path);
    if (!problem.empty()) throw TDataError{path + ": " + problem + "; only regular files are replaced"};
}

// A raw image and the descriptor written beside it.
void CheckOutputPair(const std::string& path, const std::string& descriptor, const std::vector<TInputFile>& inputs)
{
    CheckOutputPlace(path);
    RefuseInputAsOutput(path, path, inputs);
    RefuseInputAsOutput(descriptor, descriptor + " (the descriptor of " + path + ")", inputs);
    const std::string problem = ReplaceProblem(path);
    if (!problem.empty()) throw TDataError{path + ": " + problem + "; only regular files are replaced"};
    const std::string pairProblem = RawPairProblem(path, descriptor);
    if (!pairProblem.empty()) throw TDataError{pairProblem};
}

std::string Reason(const std::string& why)
{
    return why.empty() ? std::string() : " (" + why + ")";
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    TAtomicFile file(path);
    if (!(file.Open() && file.Write(text) && file.Commit()))
        throw TDataError{path + ": cannot be written" + Reason(file.Error()) + "; nothing was saved under that name"};
}

void WriteRawOutput(const std::string& path, const std::string& descriptor, const TByteRaster& image)
{
    const TPairWrite written = WriteRawPair(path, descriptor, image);
    if (written.Ok) return;
    if (written.FirstReplaced)
        throw TDataError{written.Failed + ": cannot be written" + Reason(written.Why) + "; the image was saved as " +
                         path + " but its descriptor was not"};
    throw TDataError{written.Failed + ": cannot be written" + Reason(written.Why) + "; nothing was saved, " + path +
                     " and " + descriptor + " are as they were"};
}

void FlushOrFail(std::ostream& out)
{
    out.flush();
    if (!out) throw TDataError{"the standard output cannot be written"};
}

// ---- Commands ----

int IndexCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const TParsed parsed = Scan("index", argc, argv,
                                {{"--family", false},
                                 {"--band", true},
                                 {"--index", false},
                                 {"--coefficient", false},
                                 {"--L", false},
                                 {"--size", false},
                                 {"--output", false},
                                 {"--float", false, true},
                                 {"--compress", false}});
    if (parsed.Help) {
        out << HelpText();
        FlushOrFail(out);
        return CliOk;
    }
    NoOperands(parsed, "index");
    const TFamilyName& family = ParseFamily(Required(parsed, "--family", "(landsat, spot123, spot45 or ikonos)"));
    const TIndexInfo& index = ParseIndex(Required(parsed, "--index", IndexChoices()));
    const int code = index.Code;
    const std::vector<TBandArg> bands = ParseBands(parsed, family);
    // A parameter the chosen index does not use would be silently ignored;
    // it is far more likely a mistaken --index.
    for (const TParamOption& option : ParamOptions)
        if (index.Param != option.Param && Single(parsed, option.Option))
            throw TUsageError{std::string("option ") + option.Option + " applies to --index " +
                              IndexNameTaking(option.Param) + " only"};
    TIndexParams params;
    params.Coefficient = RealOption(parsed, "--coefficient", params.Coefficient);
    params.LFactor = RealOption(parsed, "--L", params.LFactor);
    const std::optional<TRasterSize> size = SizeOption(parsed);
    const std::string output = OutputOption(parsed, true);
    const bool tiffOutput = IsGeoTiffName(output);
    const bool floatOutput = Single(parsed, "--float").has_value();
    if (floatOutput && !tiffOutput)
        throw TUsageError{"option --float writes a GeoTIFF: --output must end in .tif or .tiff"};
    const TGeoTiffCompression compression = CompressionOption(parsed, tiffOutput);
    const bool bitmapOutput = EndsWithBmp(output);
    const bool singleOutput = bitmapOutput || tiffOutput;
    const std::string descriptor = singleOutput ? std::string() : DescriptorPathFor(output);
    if (!singleOutput && descriptor == output)
        throw TUsageError{"--output " + output + ": a raw image cannot be named like its own descriptor (.txt)"};

    // The band check needs only the band numbers, so it refuses a set before
    // any file is read, with the desktop program's own words.
    TRoleSet present;
    for (const TBandArg& band : bands) present.Add(RoleOfBand(family.Family, band.Slot));
    const TBandCheck check = CheckBands(code, present, static_cast<int>(bands.size()));
    if (check != TBandCheck::Ok) throw TBandRefusal{BandCheckMessage(check)};

    std::vector<std::string> bandPaths;
    for (const TBandArg& band : bands) bandPaths.push_back(band.Path);
    const std::vector<TInputFile> inputs = InputFiles(bandPaths);
    if (singleOutput)
        CheckOutputFile(output, inputs);
    else
        CheckOutputPair(output, descriptor, inputs);

    std::vector<TBandFile> files;
    for (const TBandArg& band : bands) files.push_back(ProbeBand(band.Path, band.Number, size));
    for (const TBandFile& file : files)
        if (file.Lines != files[0].Lines || file.Columns != files[0].Columns)
            throw TDataError{file.Path + ": has " + SizeText(file.Lines, file.Columns) + ", but " + files[0].Path +
                             " has " + SizeText(files[0].Lines, files[0].Columns) + ": all bands must have one size"};
    // The set lies where its first georeferenced band lies; bands without
    // georeferencing (raw, bitmap) say nothing against it.
    const TBandFile* placed = nullptr;
    for (const TBandFile& file : files) {
        if (file.Georef.Empty()) continue;
        if (!placed) {
            placed = &file;
        } else if (file.Georef != placed->Georef) {
            throw TDataError{BandLabel(file) + ": lies at " + GeorefText(file.Georef) + ", but " +
                             BandLabel(*placed) + " lies at " + GeorefText(placed->Georef) +
                             ": all bands must lie on one grid"};
        }
    }
    const TGeoref georef = placed ? placed->Georef : TGeoref{};
    if (bitmapOutput) {
        const std::string problem = BitmapSizeProblem(files[0].Columns, files[0].Lines);
        if (!problem.empty()) throw TDataError{output + ": " + problem};
    }
    PrintWarnings(files, err);

    // Only the bands the index reads are kept in memory.
    const TIndexBands used = BandsOf(family.Family, code);
    std::vector<bool> keep;
    for (const TBandArg& arg : bands)
        keep.push_back(std::find(used.Slot, used.Slot + used.Count, arg.Slot) != used.Slot + used.Count);
    std::vector<TByteRasterPtr> read = ReadBandFiles(files, keep);
    TBandRasters rasters{};
    for (std::size_t i = 0; i < bands.size(); ++i) rasters[bands[i].Slot] = read[i].get();

    std::string why;
    TScale scale;
    TByteRasterPtr image = ComputeIndexImage(rasters, family.Family, code, params, &why, 0, &scale);
    if (!image) throw TDataError{std::string("the index cannot be computed: ") + why};
    TRealRasterPtr values;
    if (floatOutput) {
        image.reset();
        values = ComputeUnscaledImage(rasters, family.Family, code, params, &why);
        if (!values) throw TDataError{std::string("the index cannot be computed: ") + why};
    }
    rasters = {};
    read.clear();

    if (floatOutput) {
        if (!WriteFloatGeoTiff(output, *values, georef, compression, &why))
            throw TDataError{output + ": cannot be written" + Reason(why) + "; nothing was saved under that name"};
    } else if (tiffOutput) {
        // A gray tone t stands for the index values from offset + scale * t on.
        if (!WriteByteGeoTiff(output, *image, georef, scale.RangeMin, scale.ScaleRange / 254.0, compression, &why))
            throw TDataError{output + ": cannot be written" + Reason(why) + "; nothing was saved under that name"};
    } else if (bitmapOutput) {
        std::string why;
        if (WriteBitmap(output, *image, image->Columns(), image->Lines(), &why) != 0)
            throw TDataError{output + ": cannot be written" + Reason(why) + "; nothing was saved under that name"};
    } else {
        WriteRawOutput(output, descriptor, *image);
    }
    // Raw and bitmap runs have always kept standard output empty, and scripts
    // rely on it; a GeoTIFF run tells the range its values came from.
    if (tiffOutput) {
        char line[96];
        std::snprintf(line, sizeof line, "range %.17g %.17g\n", scale.RangeMin, scale.RangeMax);
        out << line;
        FlushOrFail(out);
    }
    return CliOk;
}

// The one band of the histogram and gray-tone commands, checked and read.
TByteRasterPtr ReadSingleBand(const TBandName& name, const std::optional<TRasterSize>& size, std::ostream& err)
{
    const std::vector<TBandFile> files = {ProbeBand(name.Path, name.Number, size)};
    PrintWarnings(files, err);
    return ReadPixels(files[0]);
}

int HistogramCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const TParsed parsed = Scan("histogram", argc, argv, {{"--output", false}, {"--size", false}});
    if (parsed.Help) {
        out << HelpText();
        FlushOrFail(out);
        return CliOk;
    }
    const TBandName name = ParseBandName(OneFileOperand(parsed, "histogram"));
    const std::optional<TRasterSize> size = SizeOption(parsed);
    const std::string output = OutputOption(parsed, false);
    if (!output.empty()) CheckOutputFile(output, InputFiles({name.Path}));

    const TByteRasterPtr band = ReadSingleBand(name, size, err);
    const std::string text = HistogramText(CountHistogram(band.get()));
    if (output.empty()) {
        out << text;
        FlushOrFail(out);
    } else {
        WriteTextFile(output, text);
    }
    return CliOk;
}

int GrayTonesCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const TParsed parsed = Scan("graytones", argc, argv, {{"--size", false}});
    if (parsed.Help) {
        out << HelpText();
        FlushOrFail(out);
        return CliOk;
    }
    const TBandName name = ParseBandName(OneFileOperand(parsed, "graytones"));
    const std::optional<TRasterSize> size = SizeOption(parsed);

    TByteRasterPtr band = ReadSingleBand(name, size, err);
    // The desktop program counts the band's gray image; so does this.
    const std::unique_ptr<TGrayImage> image = TGrayImage::FromRaster(*band);
    band.reset();
    out << " " << CountGrayTones(image.get()) << " gray tones in the Original Image \n";
    FlushOrFail(out);
    return CliOk;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    try {
        if (argc < 2) throw TUsageError{"no command given"};
        const std::string command = argv[1];
        if (command == "--help" || command == "-h") {
            if (argc > 2) throw TUsageError{"unexpected argument \"" + std::string(argv[2]) + "\" after --help"};
            out << HelpText();
            FlushOrFail(out);
            return CliOk;
        }
        if (command == "--version") {
            if (argc > 2) throw TUsageError{"unexpected argument \"" + std::string(argv[2]) + "\" after --version"};
            out << ProgramName << " " << VERIDAN_VERSION << "\n";
            FlushOrFail(out);
            return CliOk;
        }
        if (command == "index") return IndexCommand(argc, argv, out, err);
        if (command == "histogram") return HistogramCommand(argc, argv, out, err);
        if (command == "graytones") return GrayTonesCommand(argc, argv, out, err);
        throw TUsageError{"unknown command \"" + command + "\" (index, histogram or graytones)"};
    } catch (const TUsageError& e) {
        err << ProgramName << ": " << e.Message << "; see " << ProgramName << " --help\n";
        return CliUsageError;
    } catch (const TBandRefusal& e) {
        err << e.Message << "\n";
        return CliDataError;
    } catch (const TDataError& e) {
        err << ProgramName << ": " << e.Message << "\n";
        return CliDataError;
    } catch (const std::bad_alloc&) {
        err << ProgramName << ": not enough memory\n";
        return CliDataError;
    } catch (const std::exception& e) {
        err << ProgramName << ": " << e.what() << "\n";
        return CliDataError;
    }
}
