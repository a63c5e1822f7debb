// Where a veridan-cli command writes: checked before any band is read, never
// over an input, and written whole or not at all.
#pragma once

#include "Guitools.h"

#include <string>
#include <vector>

namespace cli {

// Every file a command reads: the bands, and for each raw band whatever
// stands at its descriptor path (a descriptor, or somebody's file that only
// carries the name).
struct TInputFile {
    std::string Path;
    std::string Band;  // the band it belongs to
    bool Sidecar = false;  // a file GDAL reads with the band, matched by name too
};

std::vector<TInputFile> InputFiles(const std::vector<std::string>& bandPaths);
std::string FolderOf(const std::string& path);
// Refuses an output that is one of `files`, the files GDAL read for `band`.
void RefuseReadFiles(const std::string& path, const std::string& label, const std::string& band,
                     const std::vector<std::string>& files);
void RefuseInputAsOutput(const std::string& path, const std::string& label, const std::vector<TInputFile>& inputs);
void CheckOutputPlace(const std::string& path);
// A single output file (a bitmap, a GeoTIFF or a histogram).
void CheckOutputFile(const std::string& path, const std::vector<TInputFile>& inputs);
// A raw image and the descriptor written beside it.
void CheckOutputPair(const std::string& path, const std::string& descriptor, const std::vector<TInputFile>& inputs);
// The image format an --output name's extension stands for when it is one
// Veridan does not write ("PNG" for ndvi.png, in any case); empty for the
// names it writes: .tif and .tiff (GeoTIFF), .bmp, and any other name, which
// gets a raw image. Without the check, ndvi.png would silently hold raw bytes.
std::string UnwrittenImageFormat(const std::string& path);
// What an index --output can be, for messages.
extern const char* const WrittenFormats;
void WriteTextFile(const std::string& path, const std::string& text);
void WriteRawOutput(const std::string& path, const std::string& descriptor, const TByteRaster& image);

}  // namespace cli
