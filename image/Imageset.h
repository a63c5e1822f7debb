// The image set: the bands of one scene, their order and spectral roles, and
// the index image. The main window derives from it (beside the file names and
// dialog answers it keeps for itself); pure code takes it without any widget.
#pragma once

#include "Guitools.h"

#include <array>
#include <cstdint>
#include <memory>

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

struct TImageSet {
    std::array<TByteRasterPtr, 8> BandRaster;               // slots 1..7, entry 0 unused
    std::array<int32_t, 12> BandOrder{};                    // entries 1..BandCount
    int32_t CurrentBand = 0;
    std::array<std::unique_ptr<TGrayImage>, 8> BandImage;   // slots 1..7
    TByteRasterPtr IndexRaster;                             // carries its own size
    int32_t Lines = 0;
    int32_t Columns = 0;
    int32_t BandCount = 0;
    bool HasBlue = false, HasGreen = false, HasRed = false, HasNearInfraRed = false,
         HasMidInfraRed = false, HasFarInfraRed = false, HasThermic = false;

    bool& RoleFlag(TBandRole role);
    bool RoleFlag(TBandRole role) const;
    void ClearRoleFlags();
};
