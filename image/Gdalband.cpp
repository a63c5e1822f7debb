#include "Gdalband.h"

#include "Atomicfile.h"
#include "Rawband.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_srs_api.h>

namespace {

// ---- Files GDAL opens for us ----
//
// GDAL opens more than the file it is given: the sidecars it looks for by
// name (x.tif.aux.xml, x.tfw, x.tif.ovr, x.tif.msk, x.aux, x.IMD, x_MTL.txt
// and more), and the sidecars of those. A FIFO at any of these names would
// block GDAL's open() until somebody writes to it, that is forever. Handing
// GDAL a checked list of the folder's files is not enough: some of its probes
// (the .aux.xml of a file with an .aux beside it, the sidecars of an
// overview) do not consult the list. So every file GDAL reads for us is
// named through this prefix, whose open() refuses whatever is not a regular
// file, atomically, and whose stat() and folder listing leave such entries
// out, so that GDAL takes them for absent. It opens for reading only: reading
// a band never writes anything beside it.
constexpr char GuardedPrefix[] = "/vsiveridan/";

std::string GuardedName(const std::string& path)
{
    return GuardedPrefix + path;
}

struct TGuardedFile {
    int Fd = -1;
    vsi_l_offset Offset = 0;
    bool AtEnd = false;
};

bool RegularOrFolder(mode_t mode)
{
    return S_ISREG(mode) || S_ISDIR(mode);
}

int GuardedStat(void*, const char* name, VSIStatBufL* out, int)
{
    struct stat st {};
    if (::stat(name, &st) != 0) return -1;
    if (!RegularOrFolder(st.st_mode)) {
        errno = ENOENT;
        return -1;
    }
    std::memset(out, 0, sizeof *out);
    out->st_dev = st.st_dev;
    out->st_ino = st.st_ino;
    out->st_mode = st.st_mode;
    out->st_nlink = st.st_nlink;
    out->st_size = st.st_size;
    out->st_mtime = st.st_mtime;
    return 0;
}

void* GuardedOpen(void*, const char* name, const char* access)
{
    if (!access || std::strpbrk(access, "wa+")) {
        errno = EACCES;
        return nullptr;
    }
    // Looked at before opening (opening some devices does something), opened
    // without waiting, and looked at again: the name may have been given to
    // something else in between.
    struct stat st {};
    if (::stat(name, &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = ENOENT;
        return nullptr;
    }
    int fd;
    do fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENOENT;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto* file = new (std::nothrow) TGuardedFile;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    file->Fd = fd;
    return file;
}

vsi_l_offset GuardedTell(void* handle)
{
    return static_cast<TGuardedFile*>(handle)->Offset;
}

int GuardedSeek(void* handle, vsi_l_offset offset, int whence)
{
    auto* file = static_cast<TGuardedFile*>(handle);
    struct stat st {};
    switch (whence) {
    case SEEK_SET: file->Offset = offset; break;
    case SEEK_CUR: file->Offset += offset; break;
    case SEEK_END:
        if (::fstat(file->Fd, &st) != 0) return -1;
        file->Offset = static_cast<vsi_l_offset>(st.st_size) + offset;
        break;
    default: return -1;
    }
    file->AtEnd = false;
    return 0;
}

// Positioned reads: an offset a forged file puts beyond any size the system
// takes simply reads nothing.
size_t GuardedRead(void* handle, void* buffer, size_t size, size_t count)
{
    auto* file = static_cast<TGuardedFile*>(handle);
    if (size == 0 || count == 0) return 0;
    if (count > std::numeric_limits<size_t>::max() / size) return 0;
    const size_t wanted = size * count;
    size_t done = 0;
    while (done < wanted) {
        const vsi_l_offset at = file->Offset + done;
        if (at > static_cast<vsi_l_offset>(std::numeric_limits<off_t>::max())) {
            file->AtEnd = true;
            break;
        }
        const size_t chunk = std::min<size_t>(wanted - done, size_t(1) << 30);
        const ssize_t n = ::pread(file->Fd, static_cast<char*>(buffer) + done, chunk, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) {
            file->AtEnd = true;
            break;
        }
        done += static_cast<size_t>(n);
    }
    file->Offset += done;
    return done / size;
}

int GuardedEof(void* handle)
{
    return static_cast<TGuardedFile*>(handle)->AtEnd ? 1 : 0;
}

int GuardedClose(void* handle)
{
    auto* file = static_cast<TGuardedFile*>(handle);
    const int result = ::close(file->Fd);
    delete file;
    return result;
}

// The folder as GDAL would list it, less what cannot be opened. Like GDAL's
// own listing, it stops one entry past `most`, which tells GDAL that the list
// is not whole.
char** GuardedReadDir(void*, const char* folder, int most)
{
    DIR* dir = ::opendir(folder);
    if (!dir) return nullptr;
    CPLStringList names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool keep = entry->d_type == DT_REG || entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            keep = ::stat((std::string(folder) + "/" + name).c_str(), &st) == 0 && RegularOrFolder(st.st_mode);
        }
        if (!keep) continue;
        names.AddString(name.c_str());
        if (most > 0 && names.Count() > most) break;
    }
    ::closedir(dir);
    return names.StealList();
}

// No callback reads several ranges at once: GDAL takes a file system that
// can for a network one and has libtiff fetch strip offsets one at a time,
// a path on which a forged strip array ends the process on an assertion of
// libtiff's. Without it, files here are read like local ones.
void InstallGuardedFiles()
{
    // GDAL keeps a copy of the callbacks for the life of the process.
    VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
    callbacks->stat = GuardedStat;
    callbacks->open = GuardedOpen;
    callbacks->tell = GuardedTell;
    callbacks->seek = GuardedSeek;
    callbacks->read = GuardedRead;
    callbacks->eof = GuardedEof;
    callbacks->close = GuardedClose;
    callbacks->read_dir = GuardedReadDir;
    VSIInstallPluginHandler(GuardedPrefix, callbacks);
    VSIFreeFilesystemPluginCallbacksStruct(callbacks);
}

// ---- Set-up ----

// libgeotiff asks PROJ for units and datums in a PROJ context of its own,
// made from PROJ's default context, whose logger prints every complaint on
// the standard error ("proj_uom_get_info_from_database: unit of measure not
// found"), past our collection of GDAL's messages. The default context's
// logger is pointed at GDAL's debug channel instead (shown with
// CPL_DEBUG=ON, as GDAL's own contexts do with theirs); GDAL itself reports
// what matters of the same failure as a warning we collect. PROJ is GDAL's
// library, not ours, so its function is looked up among those GDAL brought
// in; without it there is nothing to quiet.
using TProjLogger = void (*)(void* appData, int level, const char* message);
using TProjLogFunc = void (*)(void* context, void* appData, TProjLogger logger);

void ProjToGdalDebug(void*, int, const char* message)
{
    CPLDebug("PROJ", "%s", message ? message : "");
}

void QuietProjDefaultContext()
{
    if (auto setLogger = reinterpret_cast<TProjLogFunc>(::dlsym(RTLD_DEFAULT, "proj_log_func")))
        setLogger(nullptr, nullptr, ProjToGdalDebug);
}

// GDAL's block cache, unless the user sized it. Strips are read straight
// into the raster and tiles written past the cache (ReadPixels, WriteTiles);
// what still goes through it (tiles being read, the other bands of a file
// that stores pixels side by side) is used once, so blocks kept after their
// turn are only a second copy of the band in memory, which GDAL's default
// (5% of the machine's memory) lets it keep whole. Reading a 60000-column
// band, whose row of 256-line tiles is 15 MB, takes no longer with 4 MB than
// with 64 MB: GDAL walks a whole-band request block by block.
constexpr GIntBig BlockCacheBytes = GIntBig(4) << 20;

// Formats whose files are descriptions of other rasters or of servers (a
// VRT names its source files by any path, a WMS file a URL). What they lead
// GDAL to is out of our reach: a FIFO or a device named there would be opened
// past every check made on the file the user chose, and a server would be
// asked over the network. A band is read from a file that holds it.
constexpr const char* ReferringDrivers[] = {"VRT",      "GTI",    "WMS",     "WMTS",   "WCS",    "HTTP",
                                            "DAAS",     "EEDAI",  "PLMOSAIC", "OGCAPI", "STACIT", "STACTA",
                                            "ESRIC",    "NGW",    "Derived"};

void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QuietProjDefaultContext();
        GDALAllRegister();
        for (const char* name : ReferringDrivers)
            if (GDALDriverH driver = GDALGetDriverByName(name)) {
                GDALDeregisterDriver(driver);
                GDALDestroyDriver(driver);
            }
        if (!CPLGetConfigOption("GDAL_CACHEMAX", nullptr)) GDALSetCacheMax64(BlockCacheBytes);
        InstallGuardedFiles();
    });
}

// A configuration option of GDAL for this thread while the object lives.
class TThreadOption {
public:
    TThreadOption(const char* name, const char* value) : FName(name)
    {
        if (const char* old = CPLGetThreadLocalConfigOption(name, nullptr)) FOld = old;
        CPLSetThreadLocalConfigOption(name, value);
    }
    ~TThreadOption() { CPLSetThreadLocalConfigOption(FName, FOld ? FOld->c_str() : nullptr); }
    TThreadOption(const TThreadOption&) = delete;
    TThreadOption& operator=(const TThreadOption&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// GDAL's complaints while one operation runs, kept instead of printed.
// GDAL keeps its handler stack per thread, so the operation's own errors are
// all that land here.
class TGdalErrors {
public:
    TGdalErrors()
    {
        CPLErrorReset();
        CPLPushErrorHandlerEx(Collect, this);
    }
    ~TGdalErrors() { CPLPopErrorHandler(); }
    TGdalErrors(const TGdalErrors&) = delete;
    TGdalErrors& operator=(const TGdalErrors&) = delete;

    bool Failed() const { return !FFailure.empty(); }
    // GDAL's first failure (the most specific one: later ones tend to be
    // "... failed" summaries), with the file's own name taken out since
    // callers name the file themselves; `fallback` when GDAL said nothing.
    std::string Reason(const std::string& fallback, const std::string& path) const
    {
        std::string text = FFailure.empty() ? FWarning : FFailure;
        if (text.empty()) return fallback;
        // GDAL knows the file by the name we gave it, prefix and all.
        for (const std::string& name : {GuardedName(path), path}) {
            if (path.empty()) break;
            for (const std::string& quoted : {"`" + name + "'", "'" + name + "'", "\"" + name + "\"", name})
                for (std::string::size_type at; (at = text.find(quoted)) != std::string::npos;)
                    text.replace(at, quoted.size(), "the file");
        }
        while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return fallback + " (" + text + ")";
    }

private:
    static void CPL_STDCALL Collect(CPLErr kind, CPLErrorNum, const char* message)
    {
        auto* self = static_cast<TGdalErrors*>(CPLGetErrorHandlerUserData());
        if (!self || !message) return;
        if (kind >= CE_Failure) {
            if (self->FFailure.empty()) self->FFailure = message;
        } else if (kind == CE_Warning && self->FWarning.empty()) {
            self->FWarning = message;
        }
    }

    std::string FFailure;
    std::string FWarning;
};

bool Refuse(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

struct TDatasetCloser {
    void operator()(void* dataset) const
    {
        if (dataset) GDALClose(static_cast<GDALDatasetH>(dataset));
    }
};
using TDataset = std::unique_ptr<void, TDatasetCloser>;

// ---- How much a file can hold ----

// How many times its stored size a block of pixels can at most grow when it
// is decoded, by the compression a TIFF declares. These are the formats' own
// limits, not what encoders usually reach (GDAL packs a constant 8000 x 8000
// band about 680:1 with DEFLATE): uncompressed pixels are stored whole, a
// PackBits run of 2 bytes stands for at most 128, a DEFLATE match of 258
// bytes costs at least 2 bits, and a 12-bit LZW code stands for at most 4096
// bytes. The compressions without such a limit, and the formats other than
// TIFF, get one ceiling above what they reach in practice (ZSTD at most
// 32768:1, LZMA some thousands, JPEG and LERC of ordinary tiles less): only a
// forged header goes beyond it.
constexpr double AnyCompressionCeiling = 65536;

double ExpansionCeiling(bool tiff, const char* compression)
{
    if (!tiff) return AnyCompressionCeiling;
    if (!compression || EQUAL(compression, "NONE")) return 1;
    if (EQUAL(compression, "PACKBITS")) return 64;
    if (EQUAL(compression, "DEFLATE") || EQUAL(compression, "ADOBE_DEFLATE") || EQUAL(compression, "ZIP"))
        return 1032;
    if (EQUAL(compression, "LZW")) return 2730;
    return AnyCompressionCeiling;
}

std::string Count(double bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", bytes);
    return text;
}

// The bytes that hold the dataset's pixels: a TIFF holds its own; other
// formats may keep them beside their header (ENVI, EHdr), so every regular
// file GDAL names for the dataset counts.
double HeldBytes(GDALDatasetH dataset, const std::string& path, bool tiff)
{
    struct stat st {};
    const double own = ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
    if (tiff) return own;
    char** files = GDALGetFileList(dataset);
    double held = 0;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (char** file = files; file && *file; ++file) {
        VSIStatBufL found {};
        const std::string name = *file;
        if (VSIStatL(name.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) continue;
        const std::pair<dev_t, ino_t> id{static_cast<dev_t>(found.st_dev), static_cast<ino_t>(found.st_ino)};
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        held += static_cast<double>(found.st_size);
    }
    CSLDestroy(files);
    return std::max(held, own);
}

// Empty when the file can hold what its header describes; otherwise why not.
// Checked before any pixel is read: GDAL allocates a whole block (for pixels
// stored side by side, a block of every band) before it finds the block
// missing, and the reader a whole band, so a header of a few hundred bytes
// could otherwise have gigabytes allocated and filled. A file that leaves
// out most of its blocks (a sparse TIFF) is refused alike.
std::string CapacityProblem(GDALDatasetH dataset, const std::string& path)
{
    GDALDriverH driver = GDALGetDatasetDriver(dataset);
    const bool tiff = driver && EQUAL(GDALGetDriverShortName(driver), "GTiff");
    const char* compression = GDALGetMetadataItem(dataset, "COMPRESSION", "IMAGE_STRUCTURE");
    const char* interleave = GDALGetMetadataItem(dataset, "INTERLEAVE", "IMAGE_STRUCTURE");
    const bool sideBySide = interleave && EQUAL(interleave, "PIXEL");

    double pixels = 0, largestBlock = 0, blockOfAll = 0;
    const int count = GDALGetRasterCount(dataset);
    for (int i = 1; i <= count; ++i) {
        GDALRasterBandH band = GDALGetRasterBand(dataset, i);
        double bits = GDALGetDataTypeSizeBits(GDALGetRasterDataType(band));
        if (const char* nbits = GDALGetMetadataItem(band, "NBITS", "IMAGE_STRUCTURE")) {
            const int declared = std::atoi(nbits);
            if (declared > 0 && declared < bits) bits = declared;
        }
        pixels += static_cast<double>(GDALGetRasterBandXSize(band)) * GDALGetRasterBandYSize(band) * bits / 8;
        int blockColumns = 0, blockLines = 0;
        GDALGetBlockSize(band, &blockColumns, &blockLines);
        const double block = static_cast<double>(blockColumns) * blockLines * bits / 8;
        largestBlock = std::max(largestBlock, block);
        blockOfAll += block;
    }
    if (sideBySide) largestBlock = std::max(largestBlock, blockOfAll);

    const double held = HeldBytes(dataset, path, tiff);
    const double ceiling = ExpansionCeiling(tiff, compression);
    const double room = held * ceiling;
    if (pixels <= room && largestBlock <= room) return "";
    const std::string described =
        pixels > room ? Count(pixels) + " bytes of pixels" : "blocks of " + Count(largestBlock) + " bytes";
    std::string text = "the file holds " + Count(held) + " bytes, but its header describes " + described;
    if (ceiling > 1)
        text += ", more than " + (tiff && ceiling < AnyCompressionCeiling ? std::string(compression)
                                                                          : std::string("any compression")) +
                " packs into " + Count(held) + " bytes";
    return text;
}

// ---- Opening ----

// Opens a file read-only with GDAL, refusing before GDAL sees the name
// anything that is not a regular file: GDAL would open a FIFO and wait for a
// writer forever. Names GDAL would take for one of its virtual file systems
// ("/vsicurl/...") fail the same check, as no such file exists. A name
// ending in .tif or .tiff is opened as a TIFF only: the same bytes may
// otherwise be an XML description that has GDAL read other files or fetch
// from the network.
TDataset OpenDataset(const std::string& path, TGdalErrors& errors, std::string* why)
{
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    ::close(fd);
    RegisterDrivers();
    static const char* const tiffOnly[] = {"GTiff", nullptr};
    TDataset dataset(GDALOpenEx(GuardedName(path).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                IsGeoTiffName(path) ? tiffOnly : nullptr, nullptr, nullptr));
    if (!dataset) {
        if (why) *why = errors.Reason("is not a raster file that can be read", path);
        return nullptr;
    }
    const int count = GDALGetRasterCount(dataset.get());
    if (count < 1) {
        if (why) *why = "holds no raster band";
        return nullptr;
    }
    if (count > MaxGdalBands) {
        if (why)
            *why = "holds " + std::to_string(count) + " bands, more than the " + std::to_string(MaxGdalBands) +
                   " a file may hold";
        return nullptr;
    }
    const std::string problem = CapacityProblem(dataset.get(), path);
    if (!problem.empty()) {
        if (why) *why = problem;
        return nullptr;
    }
    return dataset;
}

// Fills the raster with the band's gray tones. Strips as wide as the band
// are decoded by GDAL straight into the raster's rows, which skips GDAL's
// block cache and the copy out of it: for an uncompressed band in strips of
// a line, the way most tools write GeoTIFFs, that is most of what reading
// costs beyond the file's bytes. Tiles, and a last strip reaching past the
// band's bottom, are left to GDAL to cut to size.
bool ReadPixels(GDALRasterBandH band, TByteRaster& raster)
{
    const int columns = raster.Columns(), lines = raster.Lines();
    int blockColumns = 0, blockLines = 0;
    GDALGetBlockSize(band, &blockColumns, &blockLines);
    int whole = 0;
    if (blockColumns == columns && blockLines > 0) {
        whole = lines / blockLines;
        for (int strip = 0; strip < whole; ++strip)
            if (GDALReadBlock(band, 0, strip, raster[strip * blockLines]) != CE_None) return false;
    }
    const int top = whole * blockLines;
    return top == lines || GDALRasterIO(band, GF_Read, 0, top, columns, lines - top, raster[top], columns, lines - top,
                                        GDT_Byte, 0, 0) == CE_None;
}

TGeoref GeorefOf(GDALDatasetH dataset)
{
    TGeoref georef;
    double transform[6];
    if (GDALGetGeoTransform(dataset, transform) == CE_None) {
        georef.HasTransform = true;
        std::copy(transform, transform + 6, georef.Transform.begin());
    }
    if (const char* wkt = GDALGetProjectionRef(dataset)) georef.Wkt = wkt;
    return georef;
}

// GDAL's name of a band's type. GDAL of this generation stores a signed
// 8-bit band as Byte with a marker; it is no more our gray tones than Int16.
std::string DataTypeOf(GDALRasterBandH band)
{
    const GDALDataType type = GDALGetRasterDataType(band);
    if (type == GDT_Byte) {
        const char* pixelType = GDALGetMetadataItem(band, "PIXELTYPE", "IMAGE_STRUCTURE");
        if (pixelType && EQUAL(pixelType, "SIGNEDBYTE")) return "Int8";
    }
    const char* name = GDALGetDataTypeName(type);
    return name ? name : "unknown";
}

TGdalBandInfo BandInfoOf(GDALRasterBandH band)
{
    TGdalBandInfo info;
    if (const char* description = GDALGetDescription(band)) info.Description = description;
    info.DataType = DataTypeOf(band);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    if (hasNoData) info.NoData = noData;
    return info;
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string CrsName(const std::string& wkt)
{
    TGdalErrors quiet;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    std::string name;
    if (OSRSetFromUserInput(srs, wkt.c_str()) == OGRERR_NONE) {
        if (const char* n = OSRGetName(srs)) name = n;
    }
    OSRDestroySpatialReference(srs);
    return name.empty() ? "an unnamed coordinate system" : name;
}

bool SameCrs(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    TGdalErrors quiet;
    OGRSpatialReferenceH first = OSRNewSpatialReference(nullptr);
    OGRSpatialReferenceH second = OSRNewSpatialReference(nullptr);
    // The axis order a file was written with is not part of the comparison:
    // both sides are read the same way.
    OSRSetAxisMappingStrategy(first, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(second, OAMS_TRADITIONAL_GIS_ORDER);
    const bool same = OSRSetFromUserInput(first, a.c_str()) == OGRERR_NONE &&
                      OSRSetFromUserInput(second, b.c_str()) == OGRERR_NONE && OSRIsSame(first, second);
    OSRDestroySpatialReference(first);
    OSRDestroySpatialReference(second);
    return same;
}

// Everything both GeoTIFF writers share: the atomic temporary file, the
// creation, the georeferencing, and the check that GDAL closed the file
// without error before it is renamed over the target. `fill` writes the
// pixels and sets the band's own properties.
template <typename Fill>
bool WriteGeoTiff(const std::string& path, int32_t columns, int32_t lines, GDALDataType type, const TGeoref& georef,
                  TGeoTiffCompression compression, std::string* why, Fill fill)
{
    const std::string sizeProblem = BandSizeProblem(lines, columns);
    if (!sizeProblem.empty()) return Refuse(why, sizeProblem);
    RegisterDrivers();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    if (!driver) return Refuse(why, "the GeoTIFF writer of GDAL is missing");

    TAtomicFile file(path);
    if (!file.OpenByName()) return Refuse(why, file.Error());
    TGdalErrors errors;
    // Everything we write is kept inside the TIFF itself; a side file
    // (".aux.xml") next to the temporary name would be left behind.
    TThreadOption noSideFile("GDAL_PAM_ENABLED", "NO");

    // Tiled so that a GIS opens a whole scene at once; BigTIFF only when the
    // classic 4 GiB limit could be crossed.
    CPLStringList options;
    options.AddString("TILED=YES");
    options.AddString("BLOCKXSIZE=256");
    options.AddString("BLOCKYSIZE=256");
    options.AddString("BIGTIFF=IF_SAFER");
    if (compression == TGeoTiffCompression::Deflate) {
        options.AddString("COMPRESS=DEFLATE");
        // Nearly all of DEFLATE's time goes into its search for repeats,
        // which level 1 keeps shortest. Measured on 8000 x 8000 images: gray
        // tones of a smooth index image write in 0.5 s instead of 1.1 s at
        // the default level 6, and with the horizontal predictor (each pixel
        // stored as the difference from its left neighbour, small numbers in
        // a smooth image) the file is 31 MB instead of 40 MB; on noise
        // neither matters. Float32 values write in 1.1 s instead of 15 s;
        // the predictors only made those files larger, their mantissas being
        // noise to them.
        options.AddString("ZLEVEL=1");
        if (type == GDT_Byte) options.AddString("PREDICTOR=2");
        // Tiles are compressed on every core at once while the next ones
        // are filled.
        options.AddString("NUM_THREADS=ALL_CPUS");
    }
    bool ok;
    {
        TDataset dataset(GDALCreate(driver, file.TempName().c_str(), columns, lines, 1, type, options.List()));
        ok = dataset != nullptr;
        if (ok && georef.HasTransform) {
            double transform[6];
            std::copy(georef.Transform.begin(), georef.Transform.end(), transform);
            ok = GDALSetGeoTransform(dataset.get(), transform) == CE_None;
        }
        if (ok && !georef.Wkt.empty()) ok = GDALSetProjection(dataset.get(), georef.Wkt.c_str()) == CE_None;
        if (ok) ok = fill(GDALGetRasterBand(dataset.get(), 1));
        // Closing writes the last tiles and the directory: its failures count.
    }
    if (!ok || errors.Failed()) return Refuse(why, errors.Reason("cannot be written", file.TempName()));
    if (!file.Commit()) return Refuse(why, file.Error());
    return true;
}

// Cuts the raster into the band's tiles and hands each to GDAL whole, past
// its block cache: the cache would only hold a copy of each tile until GDAL
// writes it, and one too small for a row of tiles has GDAL write tiles half
// filled and read them back. `convert(in, out, count)` turns a piece of a
// row into the tile's type. Tiles reaching past the band's right or bottom
// edge are padded with zeros.
template <typename In, typename Out, typename Convert>
bool WriteTiles(GDALRasterBandH band, const TRaster<In>& raster, Convert convert)
{
    int tileColumns = 0, tileLines = 0;
    GDALGetBlockSize(band, &tileColumns, &tileLines);
    if (tileColumns < 1 || tileLines < 1) return false;
    std::vector<Out> tile(static_cast<std::size_t>(tileColumns) * tileLines);
    for (int32_t top = 0, row = 0; top < raster.Lines(); top += tileLines, ++row) {
        const int32_t lines = std::min<int32_t>(tileLines, raster.Lines() - top);
        for (int32_t left = 0, column = 0; left < raster.Columns(); left += tileColumns, ++column) {
            const int32_t columns = std::min<int32_t>(tileColumns, raster.Columns() - left);
            if (lines < tileLines || columns < tileColumns) std::fill(tile.begin(), tile.end(), Out{});
            for (int32_t line = 0; line < lines; ++line)
                convert(raster[top + line] + left, tile.data() + static_cast<std::size_t>(line) * tileColumns, columns);
            if (GDALWriteBlock(band, column, row, tile.data()) != CE_None) return false;
        }
    }
    return true;
}

}  // namespace

bool IsGeoTiffName(const std::string& path)
{
    auto endsWith = [&path](const std::string& suffix) {
        if (path.size() < suffix.size()) return false;
        return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    return endsWith(".tif") || endsWith(".tiff");
}

bool TGeoref::operator==(const TGeoref& other) const
{
    if (HasTransform != other.HasTransform) return false;
    if (HasTransform && Transform != other.Transform) return false;
    return SameCrs(Wkt, other.Wkt);
}

std::string GeorefText(const TGeoref& georef)
{
    if (georef.Empty()) return "no georeferencing";
    std::string text = georef.Wkt.empty() ? "no coordinate system" : CrsName(georef.Wkt);
    if (georef.HasTransform) {
        const auto& t = georef.Transform;
        text += ", origin (" + Number(t[0]) + ", " + Number(t[3]) + "), pixel " + Number(t[1]) + " x " + Number(t[5]);
        if (t[2] != 0 || t[4] != 0) text += ", rotated (" + Number(t[2]) + ", " + Number(t[4]) + ")";
    } else {
        text += ", no geotransform";
    }
    return text;
}

std::array<double, 2> MapCoordinates(const TGeoref& georef, double column, double line)
{
    const auto& t = georef.Transform;
    return {t[0] + column * t[1] + line * t[2], t[3] + column * t[4] + line * t[5]};
}

std::optional<TGdalFileInfo> InspectRasterFile(const std::string& path, std::string* why)
{
    TGdalErrors errors;
    TDataset dataset = OpenDataset(path, errors, why);
    if (!dataset) return std::nullopt;
    TGdalFileInfo info;
    if (GDALDriverH driver = GDALGetDatasetDriver(dataset.get())) info.Driver = GDALGetDriverShortName(driver);
    info.Columns = GDALGetRasterXSize(dataset.get());
    info.Lines = GDALGetRasterYSize(dataset.get());
    info.Georef = GeorefOf(dataset.get());
    const int count = GDALGetRasterCount(dataset.get());
    for (int i = 1; i <= count; ++i) info.Bands.push_back(BandInfoOf(GDALGetRasterBand(dataset.get(), i)));
    return info;
}

bool ReadRasterBand(const std::string& path, int band, TGdalBand& result, std::string* why)
{
    result = TGdalBand{};
    TGdalErrors errors;
    TDataset dataset = OpenDataset(path, errors, why);
    if (!dataset) return false;
    const int count = GDALGetRasterCount(dataset.get());
    if (band < 1 || band > count) {
        return Refuse(why, "has no band " + std::to_string(band) + ": it holds " + std::to_string(count) +
                               (count == 1 ? " band" : " bands"));
    }
    GDALRasterBandH handle = GDALGetRasterBand(dataset.get(), band);
    TGdalBandInfo info = BandInfoOf(handle);
    if (info.DataType != "Byte") return Refuse(why, info.DataType + " bands are not supported; Veridan reads 8-bit bands");

    const int columns = GDALGetRasterBandXSize(handle);
    const int lines = GDALGetRasterBandYSize(handle);
    const std::string sizeProblem = BandSizeProblem(lines, columns);
    if (!sizeProblem.empty()) return Refuse(why, sizeProblem);
    TByteRasterPtr raster = AllocByteRaster(columns, lines);
    if (!raster) return Refuse(why, "there is not enough memory for the band");
    if (!ReadPixels(handle, *raster) || errors.Failed()) return Refuse(why, errors.Reason("cannot be read", path));

    result.Raster = std::move(raster);
    result.Georef = GeorefOf(dataset.get());
    result.NoData = info.NoData;
    result.Description = info.Description;
    result.BandCount = count;
    return true;
}

bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, std::string* why)
{
    return WriteByteGeoTiff(path, raster, georef, offset, scale, TGeoTiffCompression::Deflate, why);
}

bool WriteByteGeoTiff(const std::string& path, const TByteRaster& raster, const TGeoref& georef, double offset,
                      double scale, TGeoTiffCompression compression, std::string* why)
{
    return WriteGeoTiff(path, raster.Columns(), raster.Lines(), GDT_Byte, georef, compression, why,
                        [&](GDALRasterBandH band) {
        if (GDALSetRasterOffset(band, offset) != CE_None || GDALSetRasterScale(band, scale) != CE_None) return false;
        return WriteTiles<uint8_t, uint8_t>(band, raster, [](const uint8_t* in, uint8_t* out, int32_t count) {
            std::memcpy(out, in, static_cast<std::size_t>(count));
        });
    });
}

bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef, std::string* why)
{
    return WriteFloatGeoTiff(path, raster, georef, TGeoTiffCompression::Deflate, why);
}

bool WriteFloatGeoTiff(const std::string& path, const TRealRaster& raster, const TGeoref& georef,
                       TGeoTiffCompression compression, std::string* why)
{
    return WriteGeoTiff(path, raster.Columns(), raster.Lines(), GDT_Float32, georef, compression, why,
                        [&](GDALRasterBandH band) {
        if (GDALSetRasterNoDataValue(band, std::numeric_limits<double>::quiet_NaN()) != CE_None) return false;
        // NaN for every value without one, and finite values clamped to the
        // Float32 range (converting an out-of-range double to float is
        // undefined).
        return WriteTiles<double, float>(band, raster, [](const double* in, float* out, int32_t count) {
            constexpr double Largest = std::numeric_limits<float>::max();
            for (int32_t i = 0; i < count; ++i)
                out[i] = std::isfinite(in[i]) ? static_cast<float>(std::clamp(in[i], -Largest, Largest))
                                              : std::numeric_limits<float>::quiet_NaN();
        });
    });
}
