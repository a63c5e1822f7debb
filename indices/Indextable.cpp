#include "Indextable.h"

#include <cmath>

namespace {

int ClampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// ---- The formulas, each as written: 8-byte reals, each named intermediate
// rounded, the singular cases decided here and nowhere else ----

// Tasseled Cap brightness weights of TM1, TM2, TM3, TM4, TM5 and TM7.
constexpr double BrightnessWeight[6] = {0.3037, 0.2793, 0.3279, 0.3406, 0.5082, 0.1863};

double Brightness(const int v[6], const TIndexParams&)
{
    int b[6];
    for (int k = 0; k < 6; ++k) b[k] = ClampByte(v[k]);
    // Summed from left to right, each partial sum rounded.
    return BrightnessWeight[0] * b[0] + BrightnessWeight[1] * b[1] + BrightnessWeight[2] * b[2] +
           BrightnessWeight[3] * b[3] + BrightnessWeight[4] * b[4] + BrightnessWeight[5] * b[5];
}

double BrightnessOfRedAndNir(const int v[6], const TIndexParams&)
{
    const int32_t r = ClampByte(v[0]), n = ClampByte(v[1]);
    const int32_t sum = r * r + n * n;
    return std::sqrt(static_cast<double>(sum));
}

// Both the division and the square root are correctly rounded, so the value
// never decreases as the sum grows: the extremes of an image are those of its
// smallest and largest sums.
double SoilBrightnessOfSum(int32_t sumOfSquares)
{
    return std::sqrt(sumOfSquares / 3.0);
}

double SoilBrightness(const int v[6], const TIndexParams&)
{
    const int32_t g = ClampByte(v[0]), r = ClampByte(v[1]), n = ClampByte(v[2]);
    return SoilBrightnessOfSum(g * g + r * r + n * n);
}

// The denominators, each as its formula writes it: the formula puts its
// stand-in where one is 0, and the same function tells that the pixel has no
// value (UndefinedValue), so the two can never disagree.
double SumOfBoth(const int v[6], const TIndexParams&)
{
    return static_cast<double>(ClampByte(v[0]) + ClampByte(v[1]));
}

double FirstBand(const int v[6], const TIndexParams&)
{
    return static_cast<double>(ClampByte(v[0]));
}

double WeightedRedAndNir(const int v[6], const TIndexParams& params)
{
    const int r = ClampByte(v[0]), n = ClampByte(v[1]);
    const double weightedRed = params.Coefficient * r;
    return n + weightedRed;
}

double RedNirAndSoil(const int v[6], const TIndexParams& params)
{
    const int r = ClampByte(v[0]), n = ClampByte(v[1]);
    return (n + r) + params.LFactor;
}

double Colour(const int v[6], const TIndexParams& params)
{
    const int g = ClampByte(v[0]), r = ClampByte(v[1]);
    const int numerator = r - g;
    const double denominator = SumOfBoth(v, params);
    // Red and green both 0 have no colour: 0 rather than a NaN.
    return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator;
}

double RatioVegetation(const int v[6], const TIndexParams& params)
{
    const int n = ClampByte(v[1]);
    const double r = FirstBand(v, params);
    return static_cast<double>(n) / (r == 0 ? 1.0 : r);
}

double NormalizedVegetation(const int v[6], const TIndexParams& params)
{
    const int r = ClampByte(v[0]), n = ClampByte(v[1]);
    const double weightedRed = params.Coefficient * r;
    const double numerator = n - weightedRed;
    const double denominator = WeightedRedAndNir(v, params);
    return denominator == 0.0 ? 0.0 : numerator / denominator;
}

double SoilAdjustedVegetation(const int v[6], const TIndexParams& params)
{
    const int r = ClampByte(v[0]), n = ClampByte(v[1]);
    const double denominator = RedNirAndSoil(v, params);
    const double ratio = denominator == 0.0 ? 0.0 : (n - r) / denominator;
    return ratio * (1 + params.LFactor);
}

double Difference(const int v[6], const TIndexParams&)
{
    const int r = ClampByte(v[0]), n = ClampByte(v[1]);
    return n - r;
}

double DifferenceVegetation(const int v[6], const TIndexParams& params)
{
    const double difference = Difference(v, params);
    return difference < 0 ? 0.0 : difference;
}

// Near and mid infrared both 0: 0.01 stands for the sum, and the value is 0.
double InfraRedSum(const int v[6], const TIndexParams& params)
{
    const double sum = SumOfBoth(v, params);
    return sum == 0 ? 0.01 : sum;
}

double NormalizedWater(const int v[6], const TIndexParams& params)
{
    const int n = ClampByte(v[0]), m = ClampByte(v[1]);
    return (n - m) / InfraRedSum(v, params);
}

double NormalizedBuiltUp(const int v[6], const TIndexParams& params)
{
    const int n = ClampByte(v[0]), m = ClampByte(v[1]);
    return (m - n) / InfraRedSum(v, params);
}

// ---- The table ----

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

TIndexBands BandsOf(int32_t family, int code)
{
    TIndexBands bands;
    const TIndexInfo* index = IndexInfoOf(code);
    if (!index) return bands;
    const int32_t slotsOf = index->Slots == TSlotRule::LandsatTM ? int32_t{LandsatTM} : family;
    for (int k = 0; k < index->RoleCount; ++k) {
        const int slot = SlotOfRole(slotsOf, index->Roles[k]);
        // A family without one of the bands offers none of them.
        if (slot == 0) return TIndexBands{};
        bands.Slot[bands.Count++] = slot;
    }
    return bands;
}
