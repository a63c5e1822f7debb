// What the desktop program keeps beside the bands of its image set: the file
// names last used, the captions, and the answers of the dialogs that let the
// user go back (the Return buttons). The main window derives from it.
#pragma once

#include "Bands.h"

#include <array>
#include <string>

struct TBookkeeping {
    std::string FileName;
    std::string DescriptorName;
    std::string HistoFileName;
    std::string BandCaption;
    std::string WorkDir;
    std::string BandPath;
    std::string IndexTitle;
    std::string SavePath;
    std::array<std::string, MaxBandSlots> BandFile;  // the file each slot was read from
    bool SatTypeCancelled = false, LandsatReturned = false, Spot1Returned = false, Spot5Returned = false,
         IkonosReturned = false, OliReturned = false, Sentinel2Returned = false;
    bool LandsatIndexCancelled = false, SpotIndexCancelled = false, IkonosIndexCancelled = false,
         OliIndexCancelled = false, Sentinel2IndexCancelled = false;
};
