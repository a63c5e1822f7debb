#include "Indextable.h"

#include <cmath>

namespace {

// ---- The formulas, each as written: 8-byte reals, each named intermediate
// rounded, the singular cases decided here and nowhere else. They take the
// band values as 8-byte reals: gray tones 0..255 are exact there, and so is
// every sum, difference and square of them the formulas form, so an 8-bit
// band gives bit for bit what integer arithmetic gave; 16-bit and real bands
// go through the same lines ----

// Tasseled Cap brightness weights of TM1, TM2, TM3, TM4, TM5 and TM7.
constexpr double BrightnessWeight[6] = {0.3037, 0.2793, 0.3279, 0.3406, 0.5082, 0.1863};

double Brightness(const double v[6], const TIndexParams&)
{
    const double* b = v;
    // Summed from left to right, each partial sum rounded.
    return BrightnessWeight[0] * b[0] + BrightnessWeight[1] * b[1] + BrightnessWeight[2] * b[2] +
           BrightnessWeight[3] * b[3] + BrightnessWeight[4] * b[4] + BrightnessWeight[5] * b[5];
}

double BrightnessOfRedAndNir(const double v[6], const TIndexParams&)
{
    const double r = v[0], n = v[1];
    const double sum = r * r + n * n;
    return std::sqrt(sum);
}

// Both the division and the square root are correctly rounded, so the value
// never decreases as the sum grows: the extremes of an image are those of its
// smallest and largest sums.
double SoilBrightnessOfSum(int32_t sumOfSquares)
{
    return std::sqrt(sumOfSquares / 3.0);
}

double SoilBrightness(const double v[6], const TIndexParams&)
{
    const double g = v[0], r = v[1], n = v[2];
    const double sum = g * g + r * r + n * n;
    return std::sqrt(sum / 3.0);
}

// The denominators, each as its formula writes it: the formula puts its
// stand-in where one is 0, and the same function tells that the pixel has no
// value (UndefinedValue), so the two can never disagree.
double SumOfBoth(const double v[6], const TIndexParams&)
{
    return v[0] + v[1];
}

double FirstBand(const double v[6], const TIndexParams&)
{
    return v[0];
}

double WeightedRedAndNir(const double v[6], const TIndexParams& params)
{
    const double r = v[0], n = v[1];
    const double weightedRed = params.Coefficient * r;
    return n + weightedRed;
}

double RedNirAndSoil(const double v[6], const TIndexParams& params)
{
    const double r = v[0], n = v[1];
    return (n + r) + params.LFactor;
}

double Colour(const double v[6], const TIndexParams& params)
{
    const double g = v[0], r = v[1];
    const double numerator = r - g;
    const double denominator = SumOfBoth(v, params);
    // Red and green both 0 have no colour: 0 rather than a NaN.
    return denominator == 0 ? 0.0 : numerator / denominator;
}

double RatioVegetation(const double v[6], const TIndexParams& params)
{
    const double n = v[1];
    const double r = FirstBand(v, params);
    return n / (r == 0 ? 1.0 : r);
}

double NormalizedVegetation(const double v[6], const TIndexParams& params)
{
    const double r = v[0], n = v[1];
    const double weightedRed = params.Coefficient * r;
    const double numerator = n - weightedRed;
    const double denominator = WeightedRedAndNir(v, params);
    return denominator == 0.0 ? 0.0 : numerator / denominator;
}

double SoilAdjustedVegetation(const double v[6], const TIndexParams& params)
{
    const double r = v[0], n = v[1];
    const double denominator = RedNirAndSoil(v, params);
    const double ratio = denominator == 0.0 ? 0.0 : (n - r) / denominator;
    return ratio * (1 + params.LFactor);
}

double Difference(const double v[6], const TIndexParams&)
{
    const double r = v[0], n = v[1];
    return n - r;
}

double DifferenceVegetation(const double v[6], const TIndexParams& params)
{
    const double difference = Difference(v, params);
    return difference < 0 ? 0.0 : difference;
}

// Near and mid infrared both 0: 0.01 stands for the sum, and the value is 0.
double InfraRedSum(const double v[6], const TIndexParams& params)
{
    const double sum = SumOfBoth(v, params);
    return sum == 0 ? 0.01 : sum;
}

double NormalizedWater(const double v[6], const TIndexParams& params)
{
    const double n = v[0], m = v[1];
    return (n - m) / InfraRedSum(v, params);
}

double NormalizedBuiltUp(const double v[6], const TIndexParams& params)
{
    const double n = v[0], m = v[1];
    return (m - n) / InfraRedSum(v, params);
}

// ---- The formulas over runs of pixels ----

template <double (*Formula)(const double[6], const TIndexParams&), int Count>
void OverRows(const double* const* v, int64_t n, const TIndexParams& params, double* out)
{
    for (int64_t i = 0; i < n; ++i) {
        double w[6] = {0, 0, 0, 0, 0, 0};
        for (int k = 0; k < Count; ++k) w[k] = v[k][i];
        out[i] = Formula(w, params);
    }
}

// ---- The table ----

// The roles are the spectral bands of Landsat TM; a family reads each from its
// band of the same meaning (Bands.cpp). Today's sensors lack some of them by
// name, and a band of theirs stands in:
// - mid infrared (TM5, 1.55-1.75 µm): SWIR 1, OLI 6 and Sentinel-2 B11
//   (1.57-1.66 µm), which lies in the same window; NDWI, NDBI and BI read it.
// - far infrared (TM7, 2.08-2.35 µm): SWIR 2, OLI 7 and Sentinel-2 B12
//   (2.11-2.29 µm), in the same window; only BI reads it.
// - near infrared for Sentinel-2: B8 (10 m), the broad band as TM4 is, rather
//   than the narrow B8A (20 m), so that the vegetation indices take 10 m bands
//   only, at the size of red B4.
// BI weighs OLI 2, 3, 4, 5, 6, 7 and Sentinel-2 B2, B3, B4, B8, B11, B12 with
// the Landsat TM weights: TM weights applied to the nearest bands, an
// approximation, not the brightness coefficients derived for OLI or MSI.
// Coastal aerosol, the red edge bands and B8A play no role.

constexpr TBandRole B = roleBlue, G = roleGreen, R = roleRed, N = roleNearInfraRed, M = roleMidInfraRed,
                    F = roleFarInfraRed;

constexpr TIndexInfo Table[] = {
    {idxBI, "bi", " Tasseled Cap Transformation Brightness Index - ", {B, G, R, N, M, F}, 6, TSlotRule::LandsatTM, 6,
     Brightness, nullptr, nullptr, TIndexPass::SumOfTerms, nullptr, TRangeRule::Plain, TIndexParam::None},
    {idxB, "b", " Brightness Index - ", {R, N}, 2, TSlotRule::Family, 0, BrightnessOfRedAndNir, nullptr, nullptr,
     TIndexPass::BytePair, nullptr, TRangeRule::Plain, TIndexParam::None},
    {idxSBI, "sbi", "  Soil Brightness Index - ", {G, R, N}, 3, TSlotRule::Family, 0, SoilBrightness, nullptr, nullptr,
     TIndexPass::SumOfSquares, SoilBrightnessOfSum, TRangeRule::Plain, TIndexParam::None},
    {idxCI, "ci", " Color Index - ", {G, R}, 2, TSlotRule::Family, 0, Colour, SumOfBoth, nullptr, TIndexPass::BytePair, nullptr,
     TRangeRule::Plain, TIndexParam::None},
    {idxRVI, "rvi", " Ratio Vegetation Index - ", {R, N}, 2, TSlotRule::Family, 0, RatioVegetation, FirstBand, nullptr,
     TIndexPass::BytePair, nullptr, TRangeRule::Plain, TIndexParam::None},
    {idxNDVI, "ndvi", " Normalized Difference Vegetation Index - ", {R, N}, 2, TSlotRule::Family, 0,
     NormalizedVegetation, WeightedRedAndNir, nullptr, TIndexPass::BytePair, nullptr, TRangeRule::Plain, TIndexParam::Coefficient},
    {idxSAVI, "savi", " Soil Adjusted Vegetation Index - ", {R, N}, 2, TSlotRule::Family, 0, SoilAdjustedVegetation, RedNirAndSoil, nullptr,
     TIndexPass::BytePair, nullptr, TRangeRule::Plain, TIndexParam::LFactor},
    {idxDVI, "dvi", " Difference Vegetation Index - ", {R, N}, 2, TSlotRule::Family, 0, DifferenceVegetation, nullptr, Difference,
     TIndexPass::BytePair, nullptr, TRangeRule::Plain, TIndexParam::None},
    {idxNDWI, "ndwi", " Normalized Difference Water Index - ", {N, M}, 2, TSlotRule::Family, 0, NormalizedWater, SumOfBoth, nullptr,
     TIndexPass::BytePair, nullptr, TRangeRule::WidenedByMin, TIndexParam::None},
    {idxNDBI, "ndbi", " Normalized Difference Built-up Index - ", {N, M}, 2, TSlotRule::Family, 0, NormalizedBuiltUp, SumOfBoth, nullptr,
     TIndexPass::BytePair, nullptr, TRangeRule::Plain, TIndexParam::None},
};

// The codes are the entries' places: code k is entry k - 1.
constexpr bool CodesInOrder()
{
    for (int k = 0; k < static_cast<int>(std::size(Table)); ++k)
        if (Table[k].Code != k + 1) return false;
    return true;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

std::span<const TIndexInfo> Indices()
{
    static_assert(CodesInOrder());
    static_assert(std::size(Table) == IndexCount);
    return Table;
}

const TIndexInfo* IndexInfoOf(int code)
{
    return code >= 1 && code <= static_cast<int>(std::size(Table)) ? &Table[code - 1] : nullptr;
}

int IndexCodeOfName(std::string_view name)
{
    const std::string lower = Lower(name);
    for (const TIndexInfo& index : Table)
        if (lower == index.Name) return index.Code;
    return 0;
}

std::string IndexNameList(std::string_view separator, std::string_view lastSeparator)
{
    std::string list;
    const std::size_t count = std::size(Table);
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) list += k + 1 == count ? lastSeparator : separator;
        list += Table[k].Name;
    }
    return list;
}

const char* IndexNameTaking(TIndexParam param)
{
    for (const TIndexInfo& index : Table)
        if (index.Param == param) return index.Name;
    return "";
}

const char* IndexTitleOf(int code)
{
    const TIndexInfo* index = IndexInfoOf(code);
    return index ? index->Title : "";
}

int SlotOfRole(int32_t family, TBandRole role)
{
    const int bands = FamilyBandCount(family);
    for (int slot = 1; slot <= bands; ++slot)
        if (RoleOfBand(family, slot) == role) return slot;
    // Before any family is chosen the indices still name green, red and near
    // infrared by their Landsat TM and IKONOS slots.
    if (bands == 0 && (role == roleGreen || role == roleRed || role == roleNearInfraRed))
        return SlotOfRole(LandsatTM, role);
    return 0;
}

TBandCheck CheckBands(int code, TRoleSet present, int bandCount)
{
    const TIndexInfo* index = IndexInfoOf(code);
    if (!index) return TBandCheck::WrongData;
    if (bandCount < index->MinBands) return TBandCheck::NotEnoughBands;
    for (int k = 0; k < index->RoleCount; ++k)
        if (!present.Has(index->Roles[k])) return TBandCheck::WrongData;
    return TBandCheck::Ok;
}

const char* BandCheckMessage(TBandCheck check)
{
    switch (check) {
    case TBandCheck::NotEnoughBands: return "Not enough data_in (Bands < 6)";
    case TBandCheck::WrongData: return "Wrong data_in ";
    default: return "";
    }
}

TIndexRows IndexRowsOf(int code)
{
    switch (code) {
    case idxBI: return OverRows<Brightness, 6>;
    case idxB: return OverRows<BrightnessOfRedAndNir, 2>;
    case idxSBI: return OverRows<SoilBrightness, 3>;
    case idxCI: return OverRows<Colour, 2>;
    case idxRVI: return OverRows<RatioVegetation, 2>;
    case idxNDVI: return OverRows<NormalizedVegetation, 2>;
    case idxSAVI: return OverRows<SoilAdjustedVegetation, 2>;
    case idxDVI: return OverRows<DifferenceVegetation, 2>;
    case idxNDWI: return OverRows<NormalizedWater, 2>;
    case idxNDBI: return OverRows<NormalizedBuiltUp, 2>;
    default: return nullptr;
    }
}

TIndexBands BandsOf(int32_t family, int code)
{
    TIndexBands bands;
    const TIndexInfo* index = IndexInfoOf(code);
    if (!index) return bands;
    // OLI and Sentinel-2 number their bands otherwise: TM slot 5 is OLI's
    // near infrared and Sentinel-2's red edge.
    const bool ownSlots = family == LandsatOli || family == Sentinel2;
    const int32_t slotsOf = index->Slots == TSlotRule::LandsatTM && !ownSlots ? int32_t{LandsatTM} : family;
    for (int k = 0; k < index->RoleCount; ++k) {
        const int slot = SlotOfRole(slotsOf, index->Roles[k]);
        // A family without one of the bands offers none of them.
        if (slot == 0) return TIndexBands{};
        bands.Slot[bands.Count++] = slot;
    }
    return bands;
}
