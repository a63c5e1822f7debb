#include "Bands.h"

#include <array>

namespace {

// Sentinel-2 in slot order; B9 and B10 (water vapour, cirrus) are no bands of
// the family: no index reads them.
constexpr std::array<const char*, 12> Sentinel2Names = {"",   "B1", "B2", "B3",  "B4",  "B5",
                                                        "B6", "B7", "B8", "B8A", "B11", "B12"};

}  // namespace

int FamilyBandCount(int32_t family)
{
    switch (family) {
    case LandsatTM: return 7;
    case Spot123: return 3;
    case Spot45: return 4;
    case Ikonos: return 4;
    case LandsatOli: return 7;
    case Sentinel2: return 11;
    default: return 0;
    }
}

// Landsat 8/9 OLI and Sentinel-2 have no band called mid or far infrared:
// their SWIR 1 (OLI 6, S2 B11, about 1.6 µm) lies where TM5 lies and plays
// its mid-infrared role, their SWIR 2 (OLI 7, S2 B12, about 2.2 µm) where TM7
// lies and plays its far-infrared role. Sentinel-2's near infrared is B8 (10 m,
// as its blue, green and red are), not the narrow B8A (20 m). Coastal aerosol,
// the red edge bands and B8A play no role of the indices; neither family has a
// thermal band (OLI's come from another instrument, TIRS).
TBandRole RoleOfBand(int32_t family, int slot)
{
    switch (family) {
    case LandsatTM: {
        static const TBandRole tm[8] = {roleNone, roleBlue, roleGreen, roleRed, roleNearInfraRed,
                                        roleMidInfraRed, roleThermic, roleFarInfraRed};
        return slot >= 1 && slot <= 7 ? tm[slot] : roleNone;
    }
    case Spot123:
    case Spot45: {
        static const TBandRole spot[5] = {roleNone, roleGreen, roleRed, roleNearInfraRed, roleMidInfraRed};
        if (slot == 4 && family == Spot123) return roleNone;
        return slot >= 1 && slot <= 4 ? spot[slot] : roleNone;
    }
    case Ikonos: {
        static const TBandRole ik[5] = {roleNone, roleBlue, roleGreen, roleRed, roleNearInfraRed};
        return slot >= 1 && slot <= 4 ? ik[slot] : roleNone;
    }
    case LandsatOli: {
        // 1 coastal aerosol, 2 blue, 3 green, 4 red, 5 NIR, 6 SWIR 1, 7 SWIR 2.
        static const TBandRole oli[8] = {roleNone, roleNone,         roleBlue,        roleGreen,
                                         roleRed,  roleNearInfraRed, roleMidInfraRed, roleFarInfraRed};
        return slot >= 1 && slot <= 7 ? oli[slot] : roleNone;
    }
    case Sentinel2: {
        // B1, B2 blue, B3 green, B4 red, B5-B7 red edge, B8 NIR, B8A, B11 SWIR 1, B12 SWIR 2.
        static const TBandRole s2[12] = {roleNone, roleNone, roleBlue, roleGreen, roleRed,          roleNone,
                                         roleNone, roleNone, roleNearInfraRed, roleNone, roleMidInfraRed,
                                         roleFarInfraRed};
        return slot >= 1 && slot <= 11 ? s2[slot] : roleNone;
    }
    default: return roleNone;
    }
}

std::string BandName(int32_t family, int slot)
{
    if (family == Sentinel2) return slot >= 1 && slot <= 11 ? Sentinel2Names[slot] : "";
    return slot >= 1 && slot < MaxBandSlots ? std::to_string(slot) : "";
}

int SlotOfBandName(int32_t family, std::string_view name)
{
    if (family == Sentinel2 && !name.empty() && (name[0] == 'B' || name[0] == 'b')) name.remove_prefix(1);
    if (name.empty() || name.size() > 3) return 0;
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (int slot = 1; slot <= FamilyBandCount(family); ++slot) {
        const std::string own = BandName(family, slot);
        if (upper == (family == Sentinel2 ? own.substr(1) : own)) return slot;
    }
    return 0;
}

std::string BandNameList(int32_t family)
{
    std::string list;
    const int count = FamilyBandCount(family);
    for (int slot = 1; slot <= count; ++slot) {
        if (slot > 1) list += slot == count ? " and " : ", ";
        list += BandName(family, slot);
    }
    return list;
}

const char* MixedSizeAdvice(int32_t family)
{
    if (family != Sentinel2) return "";
    return "Sentinel-2 bands come at 10 m (B2, B3, B4, B8), 20 m (B5, B6, B7, B8A, B11, B12) and 60 m (B1): "
           "use the 10 m bands together, or resample to one grid first with gdalwarp "
           "(e.g. gdalwarp -tr 10 10 B11.jp2 B11_10m.tif)";
}
