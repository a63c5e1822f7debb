// What every command of veridan-cli shares: its errors, the scanning of the
// command line, and the few strict readers of numbers and names.
#pragma once

#include "Gdalband.h"
#include "Rawband.h"

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

extern const char* const ProgramName;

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

std::string Lower(std::string text);
bool EndsWithBmp(const std::string& path);
std::string SizeText(int64_t lines, int64_t columns);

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
TParsed Scan(const std::string& command, int argc, const char* const* argv, std::initializer_list<TOptionRule> known);
std::optional<std::string> Single(const TParsed& parsed, const std::string& name);
std::string Required(const TParsed& parsed, const std::string& name, const std::string& what);
// Strict numbers: the whole text must be the number, nothing around it.
std::optional<int32_t> WholeCount(std::string_view text);
std::optional<double> WholeReal(std::string_view text);
double RealOption(const TParsed& parsed, const std::string& name, double fallback);
std::optional<TRasterSize> SizeOption(const TParsed& parsed);
TGeoTiffCompression CompressionOption(const TParsed& parsed, bool tiffOutput);
std::string OutputOption(const TParsed& parsed, bool required);
void NoOperands(const TParsed& parsed, const std::string& command);
std::string OneFileOperand(const TParsed& parsed, const std::string& command);

// A band named on the command line: a file, whether it is read with GDAL,
// and for a GDAL file the band of it (0 when none was named).
//
// A FILE is read with GDAL when it is written "gdal:FILE" (the prefix is not
// part of the name), when its name ends in one of GdalExtensions, or when
// its first bytes show a raster format (a TIFF named .dat, say); any other
// FILE is a raw band or, ending in .bmp, a bitmap, as it always was.
// "FILE:N" names band N of a file read with GDAL when N is all digits; for
// any other file the name, colons and all, is the file's whole name.
struct TBandName {
    std::string Path;
    int32_t Number = 0;
    bool Gdal = false;
};

// The extensions read with GDAL by their name alone (".tif", ".jp2", ...),
// for the help.
std::string GdalExtensionList();

TBandName ParseBandName(const std::string& text);

// " (why)", or nothing when there is no reason to give.
std::string Reason(const std::string& why);
void FlushOrFail(std::ostream& out);

}  // namespace cli
