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
};

std::vector<TInputFile> InputFiles(const std::vector<std::string>& bandPaths);
std::string FolderOf(const std::string& path);
void RefuseInputAsOutput(const std::string& path, const std::string& label, const std::vector<TInputFile>& inputs);
void CheckOutputPlace(const std::string& path);
// A single output file (a bitmap, a GeoTIFF or a histogram).
void CheckOutputFile(const std::string& path, const std::vector<TInputFile>& inputs);
// A raw image and the descriptor written beside it.
void CheckOutputPair(const std::string& path, const std::string& descriptor, const std::vector<TInputFile>& inputs);
void WriteTextFile(const std::string& path, const std::string& text);
void WriteRawOutput(const std::string& path, const std::string& descriptor, const TByteRaster& image);

}  // namespace cli
