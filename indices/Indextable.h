// The ten spectral indices, each described once: its code, command-line
// name, title, the spectral bands its formula reads, the formula itself, how
// its range is scaled and the parameter it takes. The band check, the slots a
// family keeps the bands in, the titles and the names of the command-line tool
// are all read from here. Pure code.
#pragma once

#include "Bands.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

enum TIndexCode : int {
    idxBI = 1, idxB = 2, idxSBI = 3, idxCI = 4, idxRVI = 5,
    idxNDVI = 6, idxSAVI = 7, idxDVI = 8, idxNDWI = 9, idxNDBI = 10,
};

struct TIndexParams {
    double Coefficient = 1.0;  // NDVI weighting c of the red band
    double LFactor = 0.5;      // SAVI soil factor L
};

// The spectral roles present in a band set, one bit per role; roleNone is
// never held.
class TRoleSet {
public:
    constexpr TRoleSet() = default;
    constexpr TRoleSet(std::initializer_list<TBandRole> roles)
    {
        for (TBandRole role : roles) Add(role);
    }
    constexpr void Add(TBandRole role)
    {
        if (role >= roleBlue && role < roleNone) FBits |= static_cast<uint8_t>(1u << role);
    }
    constexpr bool Has(TBandRole role) const
    {
        return role >= roleBlue && role < roleNone && (FBits >> role & 1u) != 0;
    }
    constexpr bool HasAll(TRoleSet needed) const { return (needed.FBits & ~FBits) == 0; }
    constexpr bool operator==(const TRoleSet&) const = default;

private:
    uint8_t FBits = 0;
};

// The unscaled value of one pixel from its band values (gray tones 0..255, or
// the values of 16-bit and real bands) as 8-byte reals, given in the order of
// the index's Roles.
using TIndexFormula = double (*)(const double v[6], const TIndexParams& params);

// How the value depends on the bands, which decides the fast pass that
// computes the image (every pass gives the gray tones of the plain one):
//   BytePair      any function of two bands: a table of the 65536 pairs.
//   SumOfTerms    the sum, in band order, of one term per band; a term is the
//                 formula's value with the other bands at 0.
//   SumOfSquares  a function, growing with it, of the sum of the bands' squares:
//                 ValueOfSumOfSquares gives it.
enum class TIndexPass { BytePair, SumOfTerms, SumOfSquares };

// Where a family keeps the bands of an index.
enum class TSlotRule {
    Family,     // the family's own slots for each role
    // The Landsat TM slots of the roles for the four families of old, whatever
    // the family; Landsat 8/9 OLI and Sentinel-2, whose band numbers mean
    // other bands, their own slots for each role.
    LandsatTM,
};

// ScaleRange of the gray-tone scaling.
enum class TRangeRule {
    Plain,          // RangeMax - RangeMin
    WidenedByMin,   // |RangeMin| + (RangeMax - RangeMin)
};

enum class TIndexParam { None, Coefficient, LFactor };

constexpr int MaxIndexBands = 6;

struct TIndexInfo {
    int Code;
    const char* Name;   // the command line's --index name, lower case
    const char* Title;  // IndexTitle once computed, exactly as shown
    TBandRole Roles[MaxIndexBands];  // the bands the formula reads, in its order
    int RoleCount;
    TSlotRule Slots;
    int MinBands;  // fewer bands opened than this is refused before the roles are looked at
    TIndexFormula Formula;
    // The formula's denominator, as the formula computes it; where it is 0
    // the formula puts a stand-in and the pixel has no value. nullptr for a
    // formula without one.
    TIndexFormula Denominator;
    // The index's own value where the formula puts a guard in place of a
    // value it has, so that the gray tones follow the original program (a
    // negative DVI is 0 in them): N - R itself. nullptr where the formula's
    // value is the index's own wherever it has one.
    TIndexFormula OwnValue;
    TIndexPass Pass;
    double (*ValueOfSumOfSquares)(int32_t sumOfSquares);  // for TIndexPass::SumOfSquares
    TRangeRule Range;
    TIndexParam Param;
};

// How many indices there are; their codes are 1..IndexCount.
constexpr int IndexCount = 10;

// Every index, by ascending code 1, 2, ...: the order the computation
// examines the choices in.
std::span<const TIndexInfo> Indices();
// The entry of a code; nullptr for a code no index has.
const TIndexInfo* IndexInfoOf(int code);
// The code of a command-line name, in any case; 0 for none.
int IndexCodeOfName(std::string_view name);
// The names in code order, joined: ("|", "|") gives "bi|b|...|ndbi",
// (", ", " or ") gives "bi, b, ... or ndbi".
std::string IndexNameList(std::string_view separator, std::string_view lastSeparator);
// The name of the index that takes `param` ("ndvi" for the coefficient).
const char* IndexNameTaking(TIndexParam param);

// " Normalized Difference Vegetation Index - " and its siblings; "" for a
// code no index has.
const char* IndexTitleOf(int code);

// The slot band `role` is in for a family, 0 when the family has no such
// band. Without a family, green, red and near infrared are where Landsat TM
// and IKONOS keep them.
int SlotOfRole(int32_t family, TBandRole role);

enum class TBandCheck { Ok, NotEnoughBands, WrongData };

// The band check of an index on the roles present and the number of bands
// opened. A code no index has is WrongData.
TBandCheck CheckBands(int code, TRoleSet present, int bandCount);
// "Not enough data_in (Bands < 6)" or "Wrong data_in "; "" for Ok.
const char* BandCheckMessage(TBandCheck check);

// The formula of an index over runs of pixels: out[i] is Formula of the
// band values v[0][i], v[1][i], ... (in the order of its Roles), for i below
// n. Written once per formula, with the formula inlined, so that a run is a
// plain loop the compiler can vectorise instead of a call per pixel.
using TIndexRows = void (*)(const double* const* v, int64_t n, const TIndexParams& params, double* out);
// The run form of an index's formula; nullptr for a code no index has.
TIndexRows IndexRowsOf(int code);

// The slots that feed an index for a family (0 = unused), in formula order:
//   BI                       B1, B2, B3, B4, B5, B7 (slots 1 2 3 4 5 7, any family of old)
//   B, RVI, NDVI, SAVI, DVI  red, NIR
//   SBI                      green, red, NIR
//   CI                       green, red
//   NDWI, NDBI               NIR, MIR
// Green, red and NIR are slots 1, 2, 3 for SPOT 1/2/3 and SPOT 4/5 and slots
// 2, 3, 4 for Landsat TM, IKONOS and no family. NIR and MIR are slots 3, 4 for
// SPOT 4/5 and 4, 5 for Landsat TM; IKONOS and SPOT 1/2/3 have none (Count 0),
// nor has a code no index has.
// Today's sensors, band numbers as their users write them (the slot in
// brackets where it differs), roles as Indextable.cpp explains:
//   index                    Landsat 8/9 OLI    Sentinel-2 MSI
//   BI                       2 3 4 5 6 7        B2 B3 B4 B8 B11 B12 [2 3 4 8 10 11]
//   B, RVI, NDVI, SAVI, DVI  4 5                B4 B8
//   SBI                      3 4 5              B3 B4 B8
//   CI                       3 4                B3 B4
//   NDWI, NDBI               5 6                B8 B11 [8 10]
struct TIndexBands {
    int Slot[MaxIndexBands] = {0, 0, 0, 0, 0, 0};
    int Count = 0;
};
TIndexBands BandsOf(int32_t family, int code);
