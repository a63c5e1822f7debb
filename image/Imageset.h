// The image set: the bands of one scene, their order and spectral roles, and
// the index image. The main window derives from it (beside the file names and
// dialog answers it keeps for itself); pure code takes it without any widget.
#pragma once

#include "Bands.h"
#include "Guitools.h"

#include <array>
#include <cstdint>
#include <memory>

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
