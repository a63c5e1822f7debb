// veridan-cli index: one spectral index from the bands of one scene.
#include "Clicommands.h"

#include "Bands.h"
#include "Clibands.h"
#include "Clioutputs.h"
#include "Gdalband.h"
#include "Indexmath.h"
#include "Indexvalues.h"
#include "Indexsource.h"
#include "Rawband.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef VERIDAN_VERSION
#define VERIDAN_VERSION "unknown"
#endif

namespace cli {

namespace {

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
    {"oli", "Landsat 8/9 OLI", LandsatOli},
    {"s2", "Sentinel-2 MSI", Sentinel2},
};

// "(landsat, spot123, ... or s2)".
std::string FamilyChoices()
{
    std::string list = "(";
    const std::size_t count = std::size(FamilyNames);
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) list += k + 1 == count ? " or " : ", ";
        list += FamilyNames[k].Option;
    }
    return list + ")";
}

const TFamilyName& ParseFamily(const std::string& text)
{
    for (const TFamilyName& name : FamilyNames)
        if (Lower(text) == name.Option) return name;
    throw TUsageError{"unknown --family \"" + text + "\" " + FamilyChoices()};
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
    int32_t Number = 0;  // the band of a GDAL file, 0 when not named
    bool Gdal = false;   // read with GDAL
};

std::vector<TBandArg> ParseBands(const TParsed& parsed, const TFamilyName& family)
{
    std::vector<TBandArg> bands;
    const int count = FamilyBandCount(family.Family);
    // Sentinel-2 bands go by their own names (B8A, B11), which are not their
    // places in the set: "11" is B11, never the eleventh band (B12).
    const bool named = family.Family == Sentinel2;
    for (const auto& [name, value] : parsed.Options) {
        if (name != "--band") continue;
        const std::string::size_type eq = value.find('=');
        std::optional<int32_t> slot;
        if (eq != std::string::npos) {
            const std::string_view key = std::string_view(value).substr(0, eq);
            if (!named) {
                slot = WholeCount(key);
            } else if (!key.empty()) {
                slot = SlotOfBandName(family.Family, key);
                if (*slot == 0)
                    throw TUsageError{"--band " + value + ": " + family.Title + " has bands " +
                                      BandNameList(family.Family)};
            }
        }
        if (!slot || eq + 1 >= value.size())
            throw TUsageError{std::string("option --band needs K=FILE (band ") + (named ? "name" : "number") +
                              ", \"=\", file name), not \"" + value + "\""};
        if (*slot < 1 || *slot > count)
            throw TUsageError{"--band " + value + ": " + family.Title + " has bands 1 to " + std::to_string(count)};
        for (const TBandArg& band : bands)
            if (band.Slot == *slot)
                throw TUsageError{"band " + BandName(family.Family, *slot) + " is given twice"};
        const TBandName file = ParseBandName(value.substr(eq + 1));
        bands.push_back({*slot, file.Path, file.Number, file.Gdal});
    }
    if (bands.empty()) throw TUsageError{"missing --band K=FILE (at least one band)"};
    return bands;
}

const char* RoleName(TBandRole role)
{
    switch (role) {
    case roleBlue: return "blue";
    case roleGreen: return "green";
    case roleRed: return "red";
    case roleNearInfraRed: return "near infrared";
    case roleMidInfraRed: return "mid infrared";
    case roleFarInfraRed: return "far infrared";
    case roleThermic: return "thermal";
    default: return "another";
    }
}

// "a", "a and b", "a, b and c" (with `last` in place of " and ").
std::string Joined(const std::vector<std::string>& parts, const char* last = " and ")
{
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) text += k + 1 == parts.size() ? last : ", ";
        text += parts[k];
    }
    return text;
}

// What the band check's refusal adds after the desktop program's own words,
// so that a script's author sees which --band options the index wants:
// "(ndvi needs red in band 3 and near infrared in band 4 of Landsat TM;
// band 4 was not given)", or, for bands the family does not have,
// "(ndwi needs near infrared and mid infrared bands; IKONOS has no mid
// infrared band)".
std::string NeededBands(const TIndexInfo& index, const TFamilyName& family, TRoleSet present)
{
    std::vector<std::string> roles, needs, notGiven, lacking;
    for (int k = 0; k < index.RoleCount; ++k) {
        const TBandRole role = index.Roles[k];
        const int slot = SlotOfRole(family.Family, role);
        roles.push_back(RoleName(role));
        if (slot == 0) {
            lacking.push_back(RoleName(role));
            continue;
        }
        needs.push_back(std::string(RoleName(role)) + " in band " + BandName(family.Family, slot));
        if (!present.Has(role)) notGiven.push_back(BandName(family.Family, slot));
    }
    if (!lacking.empty())
        return "(" + std::string(index.Name) + " needs " + Joined(roles) + " bands; " + family.Title + " has no " +
               Joined(lacking, " or ") + " band)";
    std::string text = "(" + std::string(index.Name) + " needs " + Joined(needs) + " of " + family.Title;
    if (notGiven.size() == 1) text += "; band " + notGiven[0] + " was not given";
    if (notGiven.size() > 1) text += "; bands " + Joined(notGiven) + " were not given";
    return text + ")";
}

// "FILE: cannot be written (why); ...". The GeoTIFF writers give GDAL's own
// failures as "cannot be written (...)" already: said once, not twice.
std::string CannotBeWritten(const std::string& output, const std::string& why)
{
    const std::string heading = "cannot be written";
    const std::string failure = why.rfind(heading, 0) == 0 ? why : heading + Reason(why);
    return output + ": " + failure + "; nothing was saved under that name";
}

// The smallest and largest value a float output holds, as stored (Float32),
// NaN aside; NaN for both when every pixel is NaN.
void StoredRange(const TRealRaster& values, double& low, double& high)
{
    low = high = std::numeric_limits<double>::quiet_NaN();
    const double* v = values.Data();
    bool any = false;
    for (std::size_t p = 0, n = values.Size(); p < n; ++p) {
        if (std::isnan(v[p])) continue;
        if (!any || v[p] < low) low = v[p];
        if (!any || v[p] > high) high = v[p];
        any = true;
    }
    // Rounding to the nearest Float32 keeps the order, so the bounds of the
    // stored values are the stored bounds.
    if (any) {
        low = Float32Of(low);
        high = Float32Of(high);
    }
}


}  // namespace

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
    const TFamilyName& family = ParseFamily(Required(parsed, "--family", FamilyChoices()));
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
    if (const std::string format = UnwrittenImageFormat(output); !format.empty())
        throw TUsageError{"--output " + output + ": Veridan does not write " + format + " images; " + WrittenFormats};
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
    if (check != TBandCheck::Ok) {
        const std::string words = BandCheckMessage(check);
        throw TBandRefusal{words + (words.back() == ' ' ? "" : " ") + NeededBands(index, family, present)};
    }

    std::vector<std::string> bandPaths;
    for (const TBandArg& band : bands) bandPaths.push_back(band.Path);
    const std::vector<TInputFile> inputs = InputFiles(bandPaths);
    if (singleOutput)
        CheckOutputFile(output, inputs);
    else
        CheckOutputPair(output, descriptor, inputs);

    std::vector<TBandFile> files;
    for (const TBandArg& band : bands) files.push_back(ProbeBand({band.Path, band.Number, band.Gdal}, size));
    // What GDAL read for a band is an input too, under whatever name it had.
    for (const TBandFile& file : files) {
        RefuseReadFiles(output, output, file.Path, file.Files);
        if (!singleOutput) RefuseReadFiles(descriptor, descriptor + " (the descriptor of " + output + ")", file.Path, file.Files);
    }
    for (const TBandFile& file : files)
        if (file.Lines != files[0].Lines || file.Columns != files[0].Columns) {
            const std::string advice = MixedSizeAdvice(family.Family);
            throw TDataError{file.Path + ": has " + SizeText(file.Lines, file.Columns) + ", but " + files[0].Path +
                             " has " + SizeText(files[0].Lines, files[0].Columns) + ": all bands must have one size" +
                             (advice.empty() ? "" : ". " + advice)};
        }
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
    std::vector<TBand> read = ReadBandFiles(files, keep);
    TBandSet rasters{};
    bool anyNoData = false;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        rasters[bands[i].Slot] = &read[i];
        anyNoData = anyNoData || (keep[i] && read[i].NoData().has_value()) ||
                    (keep[i] && read[i].Type() == TValueType::Float32);
    }

    std::string why;
    TScale scale;
    TByteRasterPtr image;
    TRealRasterPtr values;
    if (floatOutput) {
        values = ComputeValuesOfBands(rasters, family.Family, code, params, &why);
        if (!values) throw TDataError{std::string("the index cannot be computed: ") + why};
    } else {
        image = ComputeIndexOfBands(rasters, family.Family, code, params, &why, 0, &scale);
        if (!image) throw TDataError{std::string("the index cannot be computed: ") + why};
    }
    rasters = {};
    read.clear();

    TGeoTiffMetadata metadata;
    if (tiffOutput) {
        std::array<std::string, MaxBandSlots> bandFiles;
        for (const TBandArg& band : bands)
            bandFiles[band.Slot] = band.Number ? band.Path + ":" + std::to_string(band.Number) : band.Path;
        metadata = IndexMetadata(code, params, family.Family, bandFiles, VERIDAN_VERSION);
    }
    if (floatOutput) {
        if (!WriteFloatGeoTiff(output, *values, georef, compression, &why, metadata))
            throw TDataError{CannotBeWritten(output, why)};
    } else if (tiffOutput) {
        // A gray tone t stands for the index values from offset + scale * t on.
        if (!WriteByteGeoTiff(output, *image, georef, scale.RangeMin, scale.ScaleRange / 254.0, compression, &why,
                              metadata, anyNoData))
            throw TDataError{CannotBeWritten(output, why)};
    } else if (bitmapOutput) {
        if (WriteBitmap(output, *image, image->Columns(), image->Lines(), &why) != 0)
            throw TDataError{CannotBeWritten(output, why)};
    } else {
        WriteRawOutput(output, descriptor, *image);
    }
    // Every output tells the range of the values it stands for, so that a
    // script can always have them back: the range the gray tones were scaled
    // from, or that of the values a float output holds.
    double low = scale.RangeMin, high = scale.RangeMax;
    if (floatOutput) StoredRange(*values, low, high);
    char line[96];
    std::snprintf(line, sizeof line, "range %.17g %.17g\n", low, high);
    out << line;
    FlushOrFail(out);
    return CliOk;
}

}  // namespace cli
