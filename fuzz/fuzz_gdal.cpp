// Feeds arbitrary bytes to the GDAL band reader, through the very calls the
// program makes: InspectRasterFile, then ReadRasterBand for the bands it
// reports. The reader only opens regular files by name, so each input is
// written to a file in a private folder under /dev/shm (memory, no disk).
//
// Besides the sanitizers, it checks that every refusal comes with a reason,
// that an accepted band has the size the file was described with, that the
// band count and the band type agree between the two calls, and that no
// description accepted claims more pixel bytes than any compression packs
// into the file's size.
#include "Gdalband.h"
#include "Rawband.h"

#include <cpl_error.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "")
{
    std::fprintf(stderr, "fuzz_gdal: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// Bands up to this many pixels are read. The reader refuses a header that
// describes more pixel bytes than the file could hold, but a highly
// compressible file may rightly hold 65536 times its size: a 4 KB input
// could still be a band of 256 MB, which the reader may allocate and fill,
// slowly, under the sanitizers. Larger bands are still handed to
// ReadRasterBand when their size is one the reader must refuse before
// allocating.
constexpr int64_t MaxReadPixels = int64_t(1) << 24;

// The reader's most generous ceiling, for compressions without a limit of
// their own: no description it accepts claims more pixel bytes than this
// many times the file's size.
constexpr double MostPixelBytesPerFileByte = 65536;

// Every ReadRasterBand opens the file again, and opening costs time in
// proportion to the band count: a TIFF of a few hundred bytes can declare
// thousands of samples per pixel, and reading each of its bands in turn is
// quadratic. The first bands and the last one are read; all are described.
constexpr int ReadFirstBands = 4;

std::string Folder;
std::string Input;

void RemoveFolder()
{
    if (Folder.empty()) return;
    if (DIR* dir = ::opendir(Folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((Folder + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(Folder.c_str());
}

// Reading must leave nothing beside the file (no ".aux.xml", no overview);
// anything found is reported once and removed so that the next input starts
// from the same folder.
void CheckNothingWritten()
{
    static bool reported = false;
    DIR* dir = ::opendir(Folder.c_str());
    if (!dir) Fail("the input folder vanished", Folder);
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "input.tif") continue;
        if (!reported) {
            std::fprintf(stderr, "fuzz_gdal: reading left a file beside the input: %s\n", name.c_str());
            reported = true;
        }
        ::unlink((Folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

// The reader collects GDAL's messages while it works; one printed anyway
// would reach the user's terminal. Reported once.
void CPL_STDCALL StrayMessage(CPLErr, CPLErrorNum, const char* message)
{
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "fuzz_gdal: GDAL message outside the reader's collection: %s\n", message ? message : "");
}

void WriteInput(const uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(Input.c_str(), "wb");
    if (!file) Fail("cannot write the input file", Input);
    if (size && std::fwrite(data, 1, size, file) != size) Fail("cannot write the input file", Input);
    if (std::fclose(file) != 0) Fail("cannot write the input file", Input);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/dev/shm/veridan-fuzz-gdal-XXXXXX";
    if (!::mkdtemp(pattern)) Fail("cannot make a folder under /dev/shm");
    Folder = pattern;
    Input = Folder + "/input.tif";
    std::atexit(RemoveFolder);
    CPLSetErrorHandler(StrayMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    WriteInput(data, size);

    std::string why;
    const std::optional<TGdalFileInfo> info = InspectRasterFile(Input, &why);
    if (!info) {
        if (why.empty()) Fail("description refused without a reason");
        // What cannot be described cannot be read either.
        TGdalBand band;
        std::string readWhy;
        if (ReadRasterBand(Input, 1, band, &readWhy)) Fail("a file refused by the description is read");
        if (readWhy.empty()) Fail("band refused without a reason");
        if (band.Raster) Fail("a refused band left a raster");
        CheckNothingWritten();
        return 0;
    }
    if (info->Bands.empty()) Fail("a file without bands described");
    const int count = static_cast<int>(info->Bands.size());
    if (count > MaxGdalBands) Fail("more bands described than a file may hold");
    const int64_t pixels = int64_t(info->Columns) * int64_t(info->Lines);
    // At least a bit a pixel in every band, whatever its type; a TIFF may
    // rightly leave out the blocks it does not hold (written sparse), which
    // read as zeros.
    if (info->Driver != "GTiff" &&
        static_cast<double>(pixels) * count / 8 > static_cast<double>(size) * MostPixelBytesPerFileByte)
        Fail("a description claims more pixels than the file could hold",
             std::to_string(info->Columns) + " x " + std::to_string(info->Lines) + " x " + std::to_string(count));
    const bool refusedSize = !BandSizeProblem(info->Lines, info->Columns).empty();

    for (int number = 1; number <= count; ++number) {
        const TGdalBandInfo& described = info->Bands[number - 1];
        if (described.DataType.empty()) Fail("a band without a type name");
        if (number > ReadFirstBands && number < count) continue;
        if (!refusedSize && pixels > MaxReadPixels) continue;
        TGdalBand band;
        why.clear();
        if (!ReadRasterBand(Input, number, band, &why)) {
            if (why.empty()) Fail("band refused without a reason");
            if (band.Raster) Fail("a refused band left a raster");
            if (described.DataType != "Byte" && why.find("bands are not supported") == std::string::npos)
                Fail("a band that is not 8-bit refused for another reason", described.DataType + " / " + why);
            continue;
        }
        if (refusedSize) Fail("a band of a size that must be refused was read");
        if (described.DataType != "Byte") Fail("a band that is not 8-bit was read", described.DataType);
        if (!band.Raster) Fail("a band read without a raster");
        if (band.Raster->Columns() != info->Columns || band.Raster->Lines() != info->Lines)
            Fail("the band's size differs from the file's description");
        if (band.BandCount != count) Fail("the band count differs from the file's description");
        if (band.NoData.has_value() != described.NoData.has_value()) Fail("the nodata value differs");
        if (band.Description != described.Description) Fail("the band description differs");
    }

    // One past the last band is refused, naming the count.
    TGdalBand beyond;
    why.clear();
    if (ReadRasterBand(Input, count + 1, beyond, &why)) Fail("a band beyond the count was read");
    if (why.empty()) Fail("band beyond the count refused without a reason");
    CheckNothingWritten();
    return 0;
}
