/*
 * Splits a command's arguments into options and operands, then reads them strictly, throwing
 * TUsageError on any malformed text. Scan must run first: every reader works on the TParsed it
 * returns, and each reader sees only the first occurrence of an option. ParseBandName decides
 * whether a band is read with GDAL, and which band a trailing ":N" names, from three things: a
 * "gdal:" prefix, the extension table, and the file's own first bytes.
 */
#include "Cliargs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

const char* const ProgramName = "veridan-cli";

// Only ASCII A to Z change, whatever the locale; every other byte, including non-ASCII ones, is
// kept as it is.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EndsWithBmp(const std::string& path)
{
    // Compares the last four characters without case, so "scene.BMP" matches, and a name shorter
    // than four characters never does.
    return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".bmp";
}

std::string SizeText(int64_t lines, int64_t columns)
{
    return std::to_string(lines) + " lines x " + std::to_string(columns) + " columns";
}

// ---- Command-line scanning ----



TParsed Scan(const std::string& command, int argc, const char* const* argv,
             std::initializer_list<TOptionRule> known)
{
    TParsed parsed;
    bool optionsEnded = false;
    // Starts at 2 because argv[0] is the program and argv[1] is the command's name.
    for (int i = 2; i < argc; ++i) {
        const std::string token = argv[i];
        // A lone "-" is too short to be an option, so it is kept as an operand.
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
        // Only a "--" option splits at its first '=': "--output=a=b" gives the value "a=b". A
        // short "-x=1" is looked up whole as a name and so is refused as unknown.
        if (token.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = token.substr(0, eq);
            value = token.substr(eq + 1);
            inlineValue = true;
        }
        // Names must match exactly; if two rules share a name, the last one wins.
        const TOptionRule* rule = nullptr;
        for (const TOptionRule& s : known)
            if (name == s.Name) rule = &s;
        if (!rule) throw TUsageError{"unknown option " + name + " for " + command};
        if (rule->Flag && inlineValue) throw TUsageError{"option " + name + " takes no value"};
        if (!inlineValue && !rule->Flag) {
            if (i + 1 >= argc) throw TUsageError{"option " + name + " needs a value"};
            // The next token is taken whatever it looks like, so "--output -h" gives "-h" as the
            // file name.
            value = argv[++i];
        }
        // This runs for flags too. A repeatable option keeps every occurrence, in order.
        if (!rule->Repeatable)
            for (const auto& option : parsed.Options)
                if (option.first == name) throw TUsageError{"option " + name + " is given twice"};
        parsed.Options.emplace_back(name, value);
    }
    return parsed;
}

// Only the first occurrence is returned; later values of a repeatable option are invisible here.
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
    // A leading digit is required, so "-3", "+3" and " 3" are refused. A value past int32, such as
    // "3000000000", makes from_chars report out of range, which also gives nullopt.
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> WholeReal(std::string_view text)
{
    // from_chars takes a leading '-' but no '+', so one '+' is stripped here. "+-1" is refused so
    // only one sign is allowed, and a lone "+" becomes empty and is refused below.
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
    // Reached only on all-digit text, so "99999999999999999999" becomes INT64_MAX rather than
    // nullopt.
    if (ec == std::errc::result_out_of_range) return INT64_MAX;
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<TRasterSize> SizeOption(const TParsed& parsed)
{
    std::optional<std::string> text = Single(parsed, "--size");
    if (!text) return std::nullopt;
    // Splits at the first 'x' or 'X': "300x400" gives 300 lines and 400 columns. "300x400x5"
    // leaves "400x5" for the columns, which fails, and text with no 'x' leaves both counts empty.
    const std::string::size_type x = text->find_first_of("xX");
    std::optional<int64_t> lines, columns;
    if (x != std::string::npos) {
        lines = SizeCount(std::string_view(*text).substr(0, x));
        columns = SizeCount(std::string_view(*text).substr(x + 1));
    }
    if (!lines || !columns)
        throw TUsageError{"option --size needs LINESxCOLUMNS (such as 300x400), not \"" + *text + "\""};
    // A non-empty text from BandSizeProblem is the refusal; it is replaced just below when a count
    // was clamped.
    std::string problem = BandSizeProblem(*lines, *columns);
    // Past 64 bits the number the check quotes is not the one typed.
    if (*lines == INT64_MAX || *columns == INT64_MAX)
        problem = "the size " + text->substr(0, x) + " lines x " + text->substr(x + 1) +
                  " columns is not a valid band size";
    // The message quotes the text as typed, so a clamped count still appears with its own digits.
    if (!problem.empty()) throw TUsageError{"option --size " + *text + ": " + problem};
    return TRasterSize{*lines, *columns};
}

// How a GeoTIFF output is stored; given for any other output, it would be
// silently ignored, and more likely means a mistyped --output.
TGeoTiffCompression CompressionOption(const TParsed& parsed, bool tiffOutput)
{
    const std::optional<std::string> text = Single(parsed, "--compress");
    // Absent, the default is Deflate even for an output that is not a GeoTIFF; only giving the
    // option there is refused.
    if (!text) return TGeoTiffCompression::Deflate;
    if (!tiffOutput) throw TUsageError{"option --compress applies to a GeoTIFF: --output must end in .tif or .tiff"};
    // Compared without case, so "DEFLATE" and "None" are accepted.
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
    // "--output=" or an empty next argument gives an empty name. That is refused here because an
    // empty return means no --output was given.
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
    // An empty argument ("") passes Scan as an operand and is caught here.
    if (parsed.Operands.front().empty()) throw TUsageError{"the band FILE for " + command + " is an empty name"};
    return parsed.Operands.front();
}



namespace {

// Names of the formats GDAL reads here whose files carry no magic of their
// own (SAGA's .sdat is raw values, an ASCII grid text) or usually go by
// these names. ".img" is not among them: raw bands have long been named so,
// and an Erdas Imagine file shows itself by its first bytes.
constexpr const char* GdalExtensions[] = {".tif", ".tiff", ".jp2", ".j2k", ".png", ".jpg",  ".jpeg",
                                          ".pix", ".ntf",  ".nitf", ".sdat", ".asc", ".envi"};
constexpr char GdalPrefix[] = "gdal:";

bool HasGdalExtension(const std::string& path)
{
    const std::string lower = Lower(path);
    for (const char* extension : GdalExtensions) {
        const std::string e = extension;
        // The name must be strictly longer than the extension, so a file called just ".tif" does
        // not count; the match ignores case.
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

}  // namespace

std::string GdalExtensionList()
{
    std::string list;
    // Space-separated, in table order.
    for (const char* extension : GdalExtensions) list += (list.empty() ? "" : " ") + std::string(extension);
    return list;
}

TBandName ParseBandName(const std::string& text)
{
    TBandName name{text, 0, false};
    // The prefix match is case-sensitive, so "GDAL:x" keeps its full text as the path. sizeof
    // minus one leaves out the terminating null.
    if (text.compare(0, sizeof GdalPrefix - 1, GdalPrefix) == 0) {
        name.Path = text.substr(sizeof GdalPrefix - 1);
        name.Gdal = true;
        if (name.Path.empty()) throw TUsageError{"\"" + text + "\" names no file after gdal:"};
    }
    // The last colon is used, so "a:b.tif:2" gives the file "a:b.tif" and band 2. The split is
    // kept only when that file is read with GDAL: by the prefix, its extension, or a raster format
    // that RasterFormatOfBytes finds in its bytes. "data:7" for a raw file stays the whole path
    // "data:7".
    const std::string::size_type colon = name.Path.rfind(':');
    if (colon != std::string::npos) {
        const std::string file = name.Path.substr(0, colon);
        const std::string_view digits = std::string_view(name.Path).substr(colon + 1);
        const bool gdalFile = name.Gdal || HasGdalExtension(file) || !RasterFormatOfBytes(file).empty();
        if (gdalFile && !digits.empty() &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const std::optional<int32_t> number = WholeCount(digits);
            // All digits but past int32, such as "x.tif:9999999999"; a band of "0" is refused just
            // below instead.
            if (!number)
                throw TUsageError{text + ": band number " + std::string(digits) + " is too large (FILE:N, N from 1)"};
            if (*number < 1) throw TUsageError{text + ": band numbers of a file start at 1 (FILE:N)"};
            name.Path = file;
            name.Number = *number;
            name.Gdal = true;
        }
    }
    // Without a usable ":N", Number stays 0, which means no band was named.
    if (!name.Gdal) name.Gdal = HasGdalExtension(name.Path);
    return name;
}

std::string Reason(const std::string& why)
{
    // Reason("") gives "", and Reason("busy") gives " (busy)".
    return why.empty() ? std::string() : " (" + why + ")";
}

void FlushOrFail(std::ostream& out)
{
    // Flushing first surfaces a failed buffered write, such as a closed pipe, as a stream error
    // before the check.
    out.flush();
    if (!out) throw TDataError{"the standard output cannot be written"};
}

}  // namespace cli
