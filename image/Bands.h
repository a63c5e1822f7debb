// The satellite families and the spectral role each of their bands carries:
// what the band dialogs, the index table and the command-line tool agree on.
// Pure code.
#pragma once

#include <cstdint>

enum TSatelliteFamily : int32_t {
    NoFamily = 0,
    LandsatTM = 1,
    Spot123 = 2,
    Spot45 = 3,
    Ikonos = 4,
};

// Number of bands a family offers (slots 1..n); 0 for NoFamily.
int FamilyBandCount(int32_t family);

enum TBandRole { roleBlue, roleGreen, roleRed, roleNearInfraRed, roleMidInfraRed, roleFarInfraRed, roleThermic, roleNone };

// The spectral role that band `slot` of a family carries (slot table).
TBandRole RoleOfBand(int32_t family, int slot);
