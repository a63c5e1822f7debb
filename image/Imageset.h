// The image set: the bands of one scene, their order and spectral roles, and
// the index image. The main window derives from it (beside the file names and
// dialog answers it keeps for itself); pure code takes it without any widget.
#pragma once

#include "Band.h"
#include "Bands.h"
#include "Gdalband.h"
#include "Guitools.h"

#include <array>
#include <cstdint>
#include <memory>

struct TImageSet {
    // Slots 1..11, entry 0 unused. Shared so that whatever was computed from
    // a band (the index on show) can keep it after another set is opened.
    std::array<std::shared_ptr<TByteRaster>, MaxBandSlots> BandRaster;
    // The same bands in their own types (8-bit, 16-bit, 32-bit real) with
    // their nodata: what indices are computed from. An 8-bit band's raster is
    // shared with BandRaster; a band of another type has no BandRaster.
    std::array<TBand, MaxBandSlots> BandValues;
    std::array<int32_t, MaxBandSlots> BandOrder{};          // entries 1..BandCount
    int32_t CurrentBand = 0;
    std::array<std::unique_ptr<TGrayImage>, MaxBandSlots> BandImage;  // slots 1..11
    TByteRasterPtr IndexRaster;                             // carries its own size
    int32_t Lines = 0;
    int32_t Columns = 0;
    int32_t BandCount = 0;
    // Where the set lies on the map: that of the first band of the last
    // completed Open that had georeferencing; empty when none had.
    TGeoref Georef;
    bool HasBlue = false, HasGreen = false, HasRed = false, HasNearInfraRed = false,
         HasMidInfraRed = false, HasFarInfraRed = false, HasThermic = false;

    bool& RoleFlag(TBandRole role);
    bool RoleFlag(TBandRole role) const;
    void ClearRoleFlags();
};
