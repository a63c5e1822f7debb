// The satellite families and the spectral role each of their bands carries:
// what the band dialogs, the index table and the command-line tool agree on.
// Pure code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TSatelliteFamily : int32_t {
    NoFamily = 0,
    LandsatTM = 1,
    Spot123 = 2,
    Spot45 = 3,
    Ikonos = 4,
    LandsatOli = 5,  // Landsat 8/9 OLI
    Sentinel2 = 6,   // Sentinel-2 MSI
};

// How many entries an array by band slot has: slot 0 is never used, slots
// 1..MaxBandSlots-1 hold the bands. Sentinel-2 (11 bands) fills them all.
constexpr int MaxBandSlots = 12;

// Number of bands a family offers (slots 1..n); 0 for NoFamily.
int FamilyBandCount(int32_t family);

enum TBandRole { roleBlue, roleGreen, roleRed, roleNearInfraRed, roleMidInfraRed, roleFarInfraRed, roleThermic, roleNone };

// The spectral role that band `slot` of a family carries (slot table).
TBandRole RoleOfBand(int32_t family, int slot);

// A band as the family's users name it: "B8A" for slot 9 of Sentinel-2,
// whose slots are not its band numbers; the slot's number for every other
// family ("4" for TM4). "" for a slot no array by slot has, or that
// Sentinel-2 does not have.
std::string BandName(int32_t family, int slot);
// The slot of a Sentinel-2 band named "B8A", "8A", "b11" or "11" (any case,
// the B optional); 0 for a name the family has no band of. For the other
// families the name is the slot's number.
int SlotOfBandName(int32_t family, std::string_view name);
// The family's band names joined for a message: "B1, B2, ... B11 and B12".
std::string BandNameList(int32_t family);

// What a refusal of bands of different sizes adds for a family whose bands
// come in several sizes by nature (Sentinel-2: 10 m, 20 m and 60 m): which
// bands go together and how to bring the others onto their grid. "" for the
// other families.
const char* MixedSizeAdvice(int32_t family);
