// The band files of a veridan-cli command: looked at before any pixel is
// read, then read.
#pragma once

#include "Cliargs.h"
#include "Band.h"
#include "Guitools.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// What is known of a band before any of its pixels is read: enough to refuse
// a set (files that cannot be read, sizes that disagree, an image too large
// for its output) before a scene's worth of bytes is read for nothing.
struct TBandFile {
    std::string Path;
    bool Bitmap = false;
    bool Gdal = false;
    int32_t Number = 1;  // the band of a GDAL file
    TGeoref Georef;
    int32_t Lines = 0;
    int32_t Columns = 0;
    std::string Warning;  // one line for the error stream, or empty
    std::vector<std::string> Warnings;  // more such lines
    std::vector<std::string> Files;     // every file GDAL read for it
};

void RefuseContradictingSize(const std::string& path, const std::string& whose, const TRasterSize& own,
                             const std::optional<TRasterSize>& sizeOption);
TBandFile ProbeBand(const TBandName& name, const std::optional<TRasterSize>& sizeOption);
// How a band is named in messages: with its band number when it has one.
std::string BandLabel(const TBandFile& band);
void PrintWarnings(const std::vector<TBandFile>& bands, std::ostream& err);
// The band's values in their own type (8-bit for raw and bitmap bands).
TBand ReadValues(const TBandFile& band);
// Reads the bands side by side; a band whose `keep` is false is read only to
// be checked (a bitmap) or not at all.
std::vector<TBand> ReadBandFiles(const std::vector<TBandFile>& bands, const std::vector<bool>& keep);
// The one band of the histogram and gray-tone commands, checked and read.
TBand ReadSingleBand(const TBandName& name, const std::optional<TRasterSize>& size, std::ostream& err);

}  // namespace cli
