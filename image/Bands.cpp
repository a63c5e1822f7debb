#include "Bands.h"

int FamilyBandCount(int32_t family)
{
    switch (family) {
    case LandsatTM: return 7;
    case Spot123: return 3;
    case Spot45: return 4;
    case Ikonos: return 4;
    default: return 0;
    }
}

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
    default: return roleNone;
    }
}
