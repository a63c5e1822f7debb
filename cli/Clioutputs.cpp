#include "Clioutputs.h"

#include "Atomicfile.h"
#include "Cliargs.h"
#include "Gdalband.h"
#include "Rawband.h"

#include <string>
#include <vector>

#include <sys/stat.h>

namespace cli {

// Whatever a band's name, its descriptor and the names GDAL would read as its
// sidecars are kept from outputs: which reader takes a file is decided by its
// bytes as well as its name, and a sidecar written over (a world file, an
// .aux.xml) silently changes the band.
std::vector<TInputFile> InputFiles(const std::vector<std::string>& bandPaths)
{
    std::vector<TInputFile> inputs;
    for (const std::string& band : bandPaths) {
        inputs.push_back({band, band});
        if (!EndsWithBmp(band)) inputs.push_back({DescriptorPathFor(band), band});
        for (const std::string& name : GdalCompanionNames(band)) inputs.push_back({name, band, true});
    }
    return inputs;
}

void RefuseReadFiles(const std::string& path, const std::string& label, const std::string& band,
                     const std::vector<std::string>& files)
{
    std::vector<TInputFile> inputs;
    for (const std::string& file : files) inputs.push_back({file, band, true});
    RefuseInputAsOutput(path, label, inputs);
}

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// `path` is an output file; `label` how the message names it. Compared by
// file, not by name: "./b3.raw", a hard link or a symbolic link to an input
// is that input all the same, and an output follows symbolic links.
void RefuseInputAsOutput(const std::string& path, const std::string& label, const std::vector<TInputFile>& inputs)
{
    for (const TInputFile& input : inputs) {
        if (!SameFile(path, input.Path) && !(input.Sidecar && SameName(path, input.Path))) continue;
        if (input.Sidecar) {
            throw TDataError{label + ": is " + input.Path + ", a file read as part of the band " + input.Band +
                             "; an input is never written over"};
        }
        const std::string what =
            input.Path == input.Band ? "the band " + input.Band
                                     : input.Path + ", the descriptor of the band " + input.Band;
        throw TDataError{label + ": is the same file as " + what + "; an input is never written over"};
    }
}

// Checked before any band is read: a scene takes a while to read and compute,
// and a mistyped folder should not cost that.
void CheckOutputPlace(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw TDataError{path + ": is a folder, not a file name"};
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw TDataError{path + ": the folder " + folder + " does not exist"};
}

void CheckOutputFile(const std::string& path, const std::vector<TInputFile>& inputs)
{
    CheckOutputPlace(path);
    RefuseInputAsOutput(path, path, inputs);
    const std::string problem = ReplaceProblem(path);
    if (!problem.empty()) throw TDataError{path + ": " + problem + "; only regular files are replaced"};
}

void CheckOutputPair(const std::string& path, const std::string& descriptor, const std::vector<TInputFile>& inputs)
{
    CheckOutputPlace(path);
    RefuseInputAsOutput(path, path, inputs);
    RefuseInputAsOutput(descriptor, descriptor + " (the descriptor of " + path + ")", inputs);
    const std::string problem = ReplaceProblem(path);
    if (!problem.empty()) throw TDataError{path + ": " + problem + "; only regular files are replaced"};
    const std::string pairProblem = RawPairProblem(path, descriptor);
    if (!pairProblem.empty()) throw TDataError{pairProblem};
}

namespace {

struct TImageExtension {
    const char* Extension;  // lower case, with its dot
    const char* Format;
};
// Image and raster formats of the field and of everyday pictures, none of
// which Veridan writes: a name with one of these extensions is a mistake,
// never meant for a raw image.
constexpr TImageExtension UnwrittenExtensions[] = {
    {".png", "PNG"},          {".jpg", "JPEG"},          {".jpeg", "JPEG"},         {".jpe", "JPEG"},
    {".jfif", "JPEG"},        {".jp2", "JPEG 2000"},     {".j2k", "JPEG 2000"},     {".j2c", "JPEG 2000"},
    {".jpx", "JPEG 2000"},    {".jpf", "JPEG 2000"},     {".gif", "GIF"},           {".webp", "WebP"},
    {".tga", "TGA"},          {".pcx", "PCX"},           {".ppm", "PPM"},           {".pgm", "PGM"},
    {".pbm", "PBM"},          {".pnm", "PNM"},           {".ico", "icon"},          {".heic", "HEIF"},
    {".heif", "HEIF"},        {".avif", "AVIF"},         {".jxl", "JPEG XL"},       {".exr", "OpenEXR"},
    {".psd", "Photoshop"},    {".xcf", "GIMP"},          {".svg", "SVG"},           {".pdf", "PDF"},
    {".img", "Erdas Imagine"}, {".hdr", "ENVI header"},  {".ecw", "ECW"},           {".sid", "MrSID"},
    {".ntf", "NITF"},         {".nitf", "NITF"},         {".vrt", "GDAL virtual raster"},
    {".kea", "KEA"},          {".nc", "netCDF"},         {".hdf", "HDF"},           {".h5", "HDF5"},
    {".he5", "HDF-EOS5"},     {".grib", "GRIB"},         {".grb", "GRIB"},          {".grb2", "GRIB"},
    {".asc", "ASCII grid"},   {".sdat", "SAGA grid"},    {".pix", "PCIDSK"},        {".rst", "Idrisi raster"},
    {".gpkg", "GeoPackage"},  {".mbtiles", "MBTiles"},
};

}  // namespace

const char* const WrittenFormats =
    "it writes a GeoTIFF (.tif or .tiff), an 8-bit bitmap (.bmp), and under any other name a raw image with its "
    ".txt descriptor";

std::string UnwrittenImageFormat(const std::string& path)
{
    // The extension as the descriptor rule sees it: from the last "." of the
    // last component.
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    const std::string extension = Lower(path.substr(dot));
    for (const TImageExtension& known : UnwrittenExtensions)
        if (extension == known.Extension) return known.Format;
    return "";
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    TAtomicFile file(path);
    if (!(file.Open() && file.Write(text) && file.Commit()))
        throw TDataError{path + ": cannot be written" + Reason(file.Error()) + "; nothing was saved under that name"};
}

void WriteRawOutput(const std::string& path, const std::string& descriptor, const TByteRaster& image)
{
    const TPairWrite written = WriteRawPair(path, descriptor, image);
    if (written.Ok) return;
    if (written.FirstReplaced)
        throw TDataError{written.Failed + ": cannot be written" + Reason(written.Why) + "; the image was saved as " +
                         path + " but its descriptor was not"};
    throw TDataError{written.Failed + ": cannot be written" + Reason(written.Why) + "; nothing was saved, " + path +
                     " and " + descriptor + " are as they were"};
}

}  // namespace cli
